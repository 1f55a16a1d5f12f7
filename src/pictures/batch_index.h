// The index of a batch: index.html in the output folder, one row per drawing of the manifest with
// its picture (loaded when it scrolls into view), name, release, outcome, entity counts, layers,
// size and links to the drawing, its DXF and its picture; drawings that failed or were refused in
// red with the reason. A few lines of plain JavaScript in the page filter the rows by a text and
// sort them by a column, from a file:// URL, with nothing fetched but the pictures.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// The name of the index in its folder.
inline constexpr std::string_view kIndexName = "index.html";

// Writes `outputDir`/index.html from the manifest at `manifestPath` (JSON Lines, as
// ManifestWriter writes them; lines of another record than "drawing" are passed over). The rows
// of an index that an earlier batch wrote there are kept, a drawing of this manifest replacing
// the row of the same drawing: a second batch into the same folder adds its drawings. The page
// takes its name only once it is complete. Throws std::runtime_error, saying why: the manifest
// cannot be read or holds a line that is no JSON object, an index.html there is not one that
// this function wrote (it is left as it is), or the page cannot be written.
void writeBatchIndex(const std::string& outputDir, const std::string& manifestPath);

}  // namespace morvane
