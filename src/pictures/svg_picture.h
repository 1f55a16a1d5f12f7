// The picture of a translated drawing: an SVG file drawn from the DXF file that the translation
// wrote, read back from its text. The drawing's model space seen from above, scaled to its stored
// extents with a margin, on a white background: the entities of the ENTITIES section, inserts
// with their blocks' entities transformed (nested blocks too), dimensions through their anonymous
// blocks; colours from the drawing's colour numbers, BYLAYER and BYBLOCK resolved; the entities of
// layers that are off or frozen left out, and those of paper space (group 67: viewports and what
// is drawn on the sheet around them); linetypes as dash patterns.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/open_file.h"

namespace morvane {

// The longest side of a picture and its margin, in the SVG's own units (pixels).
inline constexpr double kPictureSide = 1000;
inline constexpr double kPictureMargin = 20;
// The ENTITIES section is drawn in pieces of about this size, each cut where an entity begins:
// a section shorter than it is one piece, drawn as on one thread whatever the threads given.
inline constexpr std::size_t kPicturePieceBytes = 1 << 18;

// Draws the picture of the DXF text `dxf`, giving its text to `sink` piece by piece. `partial`:
// the DXF is the partial one of a translation that stopped; the picture says "partial" in its
// top left corner. A DXF text that breaks off (a partial one may end anywhere) is drawn up to
// where it breaks off. A large ENTITIES section is drawn on `threads` threads, into the text that
// one thread draws. The texts of a DXF whose HEADER names no code page of the Release 12 level
// are read in code page `textCodePage`, that of the drawing's texts (utf8FromDxf). Gives the
// number of arrays of INSERTs drawn as their block once and their outline (arraysNote).
std::int64_t drawSvgPicture(std::string_view dxf, bool partial, int textCodePage,
                            const std::function<void(std::string_view)>& sink, int threads = 1);

// The picture's and the report line's note of `arrays` arrays of INSERTs that would draw their
// block more than 10,000 times, drawn as the block once and the array's outline.
std::string arraysNote(std::int64_t arrays);

// The whole picture as one text.
std::string svgPicture(std::string_view dxf, bool partial, int textCodePage = 437);

// Writes the picture of the DXF file open as `dxf` to `svgPath`, under a temporary name that
// takes `svgPath` only once the picture is complete; gives drawSvgPicture's number of arrays.
// Throws std::runtime_error, saying which file and why.
std::int64_t writeSvgPicture(const OpenFile& dxf, const std::string& svgPath, bool partial, int textCodePage,
                             int threads = 1);

// `dxfPath` with its extension (".dxf") replaced by ".svg".
std::string svgPathOf(const std::string& dxfPath);

}  // namespace morvane
