// The File Utilities menu and its paged listings: the drawing files of a directory, the files
// of any pattern, and (for Find file) the files found, each with name, size, date and time.
#pragma once

#include <string_view>
#include <vector>

#include "base/format_text.h"
#include "platform/directory_listing.h"
#include "shell/main_menu.h"

namespace morvane {

enum class ListingKind { drawingFiles, userFiles };

// The menu loop; returns when the user chooses "Main Menu".
void fileUtilitiesMenu(Shell& shell);
void drawFileUtilitiesMenu(Console& console);

// The listing of the typed text: with "*.dwg" appended for drawing files, as typed for user
// files; closed by the count and the free space, then a key.
void listFiles(Console& console, std::string_view typed, ListingKind kind);

// A fresh screen with the title block and, from row 6, `titleFormat` filled with `subject`
// (shortened when it would take more than two rows) and the column heads.
void writeListingHead(Console& console, FormatFor<std::string_view> titleFormat, std::string_view subject);
// Writes one row per entry below the heads, showing `names` (one for each entry: a directory
// listing's listedNames, Find file's paths, a long one cut on its left), a page of rows 10 to 23
// at a time with "** MORE **" and a key between pages. Esc or q at "** MORE **" leaves the listing
// there.
void writeListingEntries(Console& console, const std::vector<DirectoryEntry>& entries,
                         const std::vector<std::string>& names);

}  // namespace morvane
