// The entity records of an ASCII DXF text, read one at a time with the records that belong to
// them (a POLYLINE's VERTEX records, an INSERT's ATTRIB records), and the places where an
// ENTITIES section can be cut into parts read apart. The converter's pictures are drawn from them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "dxf/dxf_contents.h"
#include "dxf/dxf_groups.h"

namespace morvane {

// A real number of a group's value (blanks before it allowed), or `otherwise` for a value that
// is none, or is not finite.
double dxfReal(std::string_view value, double otherwise);

// One record of the DXF: its kind (group 0), its other groups, and the VERTEX or ATTRIB records
// that follow it up to their SEQEND. The values stand in the DXF text.
struct DxfRecord {
  std::string_view kind;
  std::vector<DxfGroup> groups;
  std::vector<DxfRecord> children;

  // The first group of `code`, or none.
  const DxfGroup* find(int code) const;
  // The first group of `code` as a real, an integer or a text; `otherwise` when there is none.
  double real(int code, double otherwise = 0) const;
  int integer(int code, int otherwise = 0) const;
  std::string_view text(int code, std::string_view otherwise = {}) const;
  // The point of groups `code` (X) and `code` + 10 (Y), 0 for each that is missing.
  DxfPoint point(int code) const { return {real(code), real(code + 10)}; }
};

// The groups of a DXF text with one group of lookahead. A text that breaks off, or whose next
// group cannot be read (a partial DXF may end anywhere), ends there.
class DxfRecordStream {
 public:
  // Reads `text`, which must outlive the stream and the records it gives.
  explicit DxfRecordStream(std::string_view text) : reader_(text) { advance(); }
  bool more() const { return more_; }
  const DxfGroup& current() const { return current_; }
  bool is(int code, std::string_view value) const { return more_ && current_.code == code && current_.value == value; }
  void advance();
  // The record whose group 0 is the current group, and the records that follow it up to their
  // SEQEND when it has any (a POLYLINE, an INSERT whose group 66 is 1). `record`'s storage is
  // used again.
  void readEntity(DxfRecord& record);
  // The section's next record (readEntity's), passing over groups that begin none; false at the
  // section's ENDSEC or the text's end.
  bool nextInSection(DxfRecord& record);

 private:
  void readRecord(DxfRecord& record);

  DxfGroupReader reader_;
  DxfGroup current_;
  bool more_ = false;
};

// The first place after the line at `from` of the ENTITIES section's text `entities` where it
// can be cut into parts read apart: the code line of an entity that begins a record of its own
// (a line "0" whose next line is an entity's name, neither VERTEX, ATTRIB nor SEQEND: a value
// line "0" is followed by a code line, which is no name), or of the ENDSEC or EOF that ends the
// section first (`sectionEnds` then set); npos where the text ends before either (a piece of a
// DXF file read so far).
std::size_t dxfEntityCut(std::string_view entities, std::size_t from, bool& sectionEnds);

}  // namespace morvane
