// What the TABLES section holds at the Release 12 level beyond the drawing's four tables: the
// VPORT table with the *ACTIVE viewport of the drawing's view, the empty UCS table, APPID ACAD
// and DIMSTYLE STANDARD; and the font and shape files of the STYLE entries.
#pragma once

#include <cstdint>
#include <string_view>

#include "run/translation_run.h"

namespace morvane {

// The VPORT table: the *ACTIVE viewport, from the header's view centre and size, view direction,
// snap, grid, circle zoom percent and fast zoom.
void writeVportTable(TranslationRun& run);
// The tables that a Release 12 reader expects after VIEW: UCS (empty where the drawing has none),
// APPID (ACAD first) and DIMSTYLE (STANDARD where the drawing has no such table, else its own,
// whose VX table's checksums are checked then).
void writeRelease12StandardTables(TranslationRun& run);
// The end of STYLE entry `index` at Release 12: its font and big-font files, each a bare name
// with ".shx" added, noted in run.release12.fontFiles as found or not; the shape names of the
// shape file that an entry with `flags` bit 0 describes, where it is found.
void writeRelease12Fonts(TranslationRun& run, int index, int flags, std::string_view font, std::string_view bigFont);

}  // namespace morvane
