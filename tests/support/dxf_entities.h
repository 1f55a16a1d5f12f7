// Reads the entities of a DXF text back as group lists, for comparing a translation with a DXF
// file that another program wrote.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::test {

struct DxfEntity {
  std::string type;                                 // the value of its group 0
  std::vector<std::pair<int, std::string>> groups;  // the groups after it, in order
};

// The entities of the section named `section` ("ENTITIES", "BLOCKS"), CR LF or LF line ends.
std::vector<DxfEntity> sectionEntities(std::string_view dxf, std::string_view section);

// The groups of a DXF text in order, one (code, value) pair each.
std::vector<std::pair<int, std::string>> pairsOf(std::string_view dxf);
// The kinds of the ENTITIES section of a DXF text, comma-separated.
std::string entityKinds(std::string_view dxf);
// The groups of `where` in a DXF text: a HEADER variable ("$NAME"), or the n-th entity of a kind
// of the ENTITIES section or the n-th entry of a table ("KIND#n").
std::vector<std::pair<int, std::string>> groupsAt(std::string_view dxf, const std::string& where);
// The groups of each HEADER variable of a DXF text, by name.
std::map<std::string, std::vector<std::pair<int, std::string>>> headerVariables(std::string_view dxf);
// Whether a DXF value agrees with an expected one: numbers to 1e-6 (relative beyond 1), texts
// exactly, the DXF's leading blanks aside.
bool sameValue(const std::string& ours, const std::string& expected);

}  // namespace morvane::test
