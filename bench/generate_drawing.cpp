// generate_drawing: writes a large drawing with a realistic mix of every entity kind, for the
// benchmarks, laid out as the CAD program lays out its drawings (the prologue's offsets and
// fields as in the corpus's), so that other programs read it too.
// Usage: generate_drawing RECORDS OUT.DWG [SIGNATURE [SEED]]; SIGNATURE "AC1006"
// writes a Release 10 drawing, with handles and extrusions; "AC1009" a Release 11 or 12 one, its
// records with their CRC16 and every tenth with extended entity data; "AC2.10" a Release 2.10
// drawing, with REPEAT records and without 3D lines, 3D faces and dimensions.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/drawing_builder.h"
#include "support/mixed_drawing.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 5) {
    std::fprintf(stderr, "usage: generate_drawing RECORDS OUT.DWG [SIGNATURE [SEED]]\n");
    return 2;
  }
  const std::size_t records = std::strtoull(argv[1], nullptr, 10);
  const std::string signature = argc > 3 ? argv[3] : "AC1004";
  const auto seed = static_cast<std::uint32_t>(argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 1);
  const morvane::test::MixedDrawing drawing =
      morvane::test::mixedDrawing(records, signature, seed, morvane::test::DrawingLayout::cadProgram);
  morvane::test::writeFile(argv[2], drawing.bytes);
  std::printf("%s: %zu entity records (%zu deleted), %zu bytes\n", argv[2], drawing.records, drawing.deleted,
              drawing.bytes.size());
  return 0;
}
