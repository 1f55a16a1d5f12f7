// The checks that the drawings of every release read from its description pass, shared by the
// tests of each release.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "run/translation_run.h"

namespace morvane::test {

// Runs the converter `program` with --svg, --verify and --catalog over `paths` (drawings and
// folders) at `level` (-l), which must all translate, and gives the count of pictures that it drew.
std::size_t picturesOfVerifiedCatalogue(const std::string& program, const std::vector<std::filesystem::path>& paths,
                                        const std::string& level = "12");

// Translates each drawing of `drawings` at `level` and expects ezdxf to load each DXF without a
// record outside its polyline or insert and without an audit finding of the file's own.
void expectEzdxfLoads(const std::vector<std::filesystem::path>& drawings, OutputLevel level);
// The same at Release 12.
void expectEzdxfLoadsAtRelease12(const std::vector<std::filesystem::path>& drawings);

}  // namespace morvane::test
