// Reads the entities of a DXF text back as group lists, for comparing a translation with a DXF
// file that another program wrote.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::test {

struct DxfEntity {
  std::string type;                               // the value of its group 0
  std::vector<std::pair<int, std::string>> groups;  // the groups after it, in order
};

// The entities of the section named `section` ("ENTITIES", "BLOCKS"), CR LF or LF line ends.
std::vector<DxfEntity> sectionEntities(std::string_view dxf, std::string_view section);

}  // namespace morvane::test
