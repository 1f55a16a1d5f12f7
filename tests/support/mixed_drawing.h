// A drawing with a realistic mix of every entity kind, of any size: linetype, layer, style and
// view tables, a block table whose blocks hold lines, circles and attribute definitions, and an
// entity section of lines, arcs, circles, texts, polylines with their vertices, inserts with
// their attributes, dimensions, points, shapes, traces, solids, 3D faces and lines, and deleted
// records. The same arguments give the same bytes. Of version "AC1006" a Release 10 drawing, whose
// records hold handles, some of them extrusions and points with their Z; of version "AC2.10" a
// Release 2.10 drawing, without 3D lines, 3D faces and dimensions, with REPEAT records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/drawing_builder.h"

namespace morvane::test {

struct MixedDrawing {
  std::string bytes;
  std::size_t records = 0;  // entity records in the ENTITIES section, deleted ones included
  std::size_t deleted = 0;
};

// `records` entity records (at least 1) in the ENTITIES section, the drawing laid out as `layout`.
MixedDrawing mixedDrawing(std::size_t records, std::string_view version = "AC1004", std::uint32_t seed = 1,
                          DrawingLayout layout = DrawingLayout::plain);

}  // namespace morvane::test
