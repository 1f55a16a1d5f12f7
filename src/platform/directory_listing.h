// Directory listing: the ordinary files that match a pattern, with size and modification time,
// and the free space of the file system that holds a pattern's directory. The wildcards '*'
// (any run of characters) and '?' (one character) apply to the pattern's last component, and
// letters match in either case, as on DOS: "*.dwg" lists ARC1.DWG too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// One file found: its name (or path) as listed, its size and its modification time (local).
struct DirectoryEntry {
  std::string name;
  std::uint64_t size = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
};

// Whether `name` matches `pattern`; an empty pattern matches nothing.
bool matchesPattern(std::string_view pattern, std::string_view name);

// The ordinary files of `directory` ("" is the current one) whose names match `namePattern`,
// sorted by name. Names beginning with '.' are hidden and left out; so are directories.
std::vector<DirectoryEntry> matchingFiles(const std::string& directory, std::string_view namePattern);

// matchingFiles for a whole pattern: "dwg/*.dwg" lists the folder dwg, "dwg*.dwg" the names
// of the current directory that begin with "dwg". A missing directory gives no entries.
std::vector<DirectoryEntry> listDirectory(std::string_view pattern);

// The name column of a listing: a longer name shows as its short name.
constexpr std::size_t kListingNameColumn = 13;

// The names that `entries` (files of `directory`) show in a listing: each one's own where it fits
// the name column, else its short name among all the folder's files (dosShortNames), so that a
// listing of any pattern shows a file by one short name, which findByShortName finds again.
std::vector<std::string> listedNames(const std::string& directory, const std::vector<DirectoryEntry>& entries);
// The full path of the ordinary file of `directory` whose short name in its listing is `name` (in
// either case), or nothing.
std::optional<std::string> findByShortName(const std::string& directory, const std::string& name);

// The directory part of a pattern, up to and including its last '/' (see endsDirectoryPart);
// "" for none.
std::string patternDirectory(std::string_view pattern);
// Whether `path` names an existing folder (or a link to one).
bool isFolder(const std::string& path);

// The paths of the subdirectories of `directory`, sorted, hidden ones and symbolic links left
// out.
std::vector<std::string> subdirectories(const std::string& directory);

// Bytes available to the user on the file system that holds the pattern's directory;
// 0 when that directory does not exist or cannot be queried.
std::uint64_t freeSpace(std::string_view pattern);

// The system's part of the listing (directory_listing_posix.cpp, directory_listing_win.cpp).

// Whether `c` ends a directory part: '/' on POSIX; '/', '\\' and a drive's ':' on Windows
// ("A:*.DWG", "C:\DWG\*.DWG").
bool endsDirectoryPart(char c);
// What the system writes between a folder and a name within it: '/' on POSIX, '\\' on Windows.
char directorySeparator();
// The names held by `directory` ("" is the current one), in no order, "." and ".." left out;
// hidden ones (a leading '.', or on Windows the hidden attribute) only with `hidden`.
std::vector<std::string> folderNames(const std::string& directory, bool hidden);
// `entry` filled with the size and the modification time of `path`; false when `path` is no
// ordinary file.
bool ordinaryFileFacts(const std::string& path, DirectoryEntry& entry);
// Whether `path` is a folder itself, not a link to one.
bool isFolderItself(const std::string& path);
// freeSpace for a directory ("" is the current one).
std::uint64_t freeSpaceIn(const std::string& directory);

}  // namespace morvane
