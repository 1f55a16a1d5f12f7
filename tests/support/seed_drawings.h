// Small sound drawings that together reach every part of the translation: one per entity kind
// (with every option bit that brings a field, and the optional common fields), block
// definitions, jumps into the extra entity section and back, filled tables, and a Release 10 and
// a Release 11 drawing. The fuzz target starts from them; the damage tests cut and corrupt the
// richest one.
#pragma once

#include <string>
#include <vector>

namespace morvane::test {

struct SeedDrawing {
  std::string name;  // a file name without its extension
  std::string bytes;
};

std::vector<SeedDrawing> seedDrawings();

// One drawing that holds all four tables, every entity kind, a named and an anonymous block
// definition, an insert with attributes, a deleted record and a jump there and back.
std::string richDrawing();

// A Release 10 drawing: records of the kinds with the fields that the release adds (handles, a Z
// for each point, extrusions, invisible edges, a mesh's counts), its VPORT and UCS tables.
std::string release10Drawing();

}  // namespace morvane::test
