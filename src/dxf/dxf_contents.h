// What an ASCII DXF file holds, read back from its text: the HEADER's $ACADVER, $DWGCODEPAGE,
// extents and limits, the names of the entries of each table, the block definitions' names, the entities
// of the ENTITIES section by kind, and the texts of TEXT, ATTRIB and ATTDEF entities (and
// the texts of any entity's extended data, group 1000, under "<KIND> 1000"). The
// converter checks its own DXF files with it and describes drawings by it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dxf/dxf_groups.h"
#include "dxf/dxf_text.h"

namespace morvane {

struct DxfPoint {
  double x = 0;
  double y = 0;
  bool operator==(const DxfPoint&) const = default;
};

// The value (group 1) of a TEXT, ATTRIB or ATTDEF entity, in the ENTITIES section or in a block
// definition, as the DXF holds it.
struct DxfText {
  std::string kind;
  std::string value;
  bool operator==(const DxfText&) const = default;
};

// Entities by their DXF name (group 0: "LINE", "VERTEX", "SEQEND").
using EntityCounts = std::map<std::string, std::int64_t, std::less<>>;

struct DxfContents {
  std::string acadver;   // $ACADVER; empty when the HEADER has none
  std::string codePage;  // $DWGCODEPAGE ("ANSI_1252"); empty when the HEADER has none
  std::optional<DxfPoint> extmin, extmax, limmin, limmax;
  // The entries' names (group 2) of each table by its name ("LTYPE", "LAYER", "STYLE", "VIEW"),
  // in the file's order.
  std::map<std::string, std::vector<std::string>, std::less<>> tableEntries;
  std::vector<std::string> blockNames;  // the BLOCKS section's BLOCK entities' names, in order
  EntityCounts entities;                // the ENTITIES section's
  std::vector<DxfText> texts;           // in the file's order
  // The code page of the drawing's texts, in which a DXF whose HEADER names none of the Release
  // 12 level's code pages holds them (the converter's --codepage): not read from the file.
  int textCodePage = 437;

  // The names of `table`'s entries; empty when the DXF has no such table.
  const std::vector<std::string>& entriesOf(std::string_view table) const;
  // A text or name of the DXF as UTF-8 (utf8FromDxf).
  std::string utf8Of(std::string_view bytes) const { return utf8FromDxf(bytes, codePage, textCodePage); }
  // A TEXT's, ATTRIB's, ATTDEF's or DIMENSION's value of the DXF as UTF-8 (utf8FromDxfText).
  std::string utf8OfText(std::string_view bytes) const { return utf8FromDxfText(bytes, codePage, textCodePage); }
};

// Reads a whole DXF text (CR LF or LF line ends). Throws DxfFormatError, naming the line, for a
// group code that is no number, a code line without its value, a section that opens inside
// another, an ENDSEC outside one, a text that ends without "EOF", and anything but blanks and
// line ends after "EOF".
DxfContents readDxfContents(std::string_view text);

}  // namespace morvane
