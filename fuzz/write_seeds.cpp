// Writes the fuzz target's seed drawings into the folder named by the one argument, one
// ".dwg" file per seed.
#include <cstdio>
#include <filesystem>

#include "support/drawing_builder.h"
#include "support/seed_drawings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);
  for (const morvane::test::SeedDrawing& seed : morvane::test::seedDrawings())
    morvane::test::writeFile((folder / (seed.name + ".dwg")).string(), seed.bytes);
  return 0;
}
