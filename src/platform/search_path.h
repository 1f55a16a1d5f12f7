// searchPath: finds a drawing by name, first at the place the name designates, then in each
// directory of PATH (entries separated by ':' on POSIX, by ';' on Windows, as on DOS). A name that
// does not exist as typed is also matched case-insensitively in its directory, so "arc1.dwg"
// finds ARC1.DWG of a DOS archive, and a short name that a listing shows (HEADER~1.DWG) finds the
// file it stands for.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace morvane {

// The full path of the file found, or nothing: also for a name that holds '*' or '?' or has
// no file-name part before its extension (".dwg").
std::optional<std::string> searchPath(std::string_view name, std::string_view pathVariable);

// searchPath with the process's own PATH (search_path_posix.cpp, search_path_win.cpp).
std::optional<std::string> searchPath(std::string_view name);

// The name of the existing file `file` as its folder holds it: on POSIX its own last part, since
// names that differ in case are different files there; on Windows the folder's spelling, so that
// "arc1.dwg" finds and shows ARC1.DWG as on POSIX.
std::string storedName(const std::filesystem::path& file);

// What stands between two of PATH's entries.
extern const char kPathListSeparator;

}  // namespace morvane
