// Find file: the files of a name, wildcards allowed and letters of either case alike, in the
// current directory and its subdirectories and then in each directory of PATH.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/directory_listing.h"

namespace morvane {

// Told the number of folders searched after each folder; gives false to stop the search there.
using SearchProgress = std::function<bool(std::size_t foldersSearched)>;

// The files found, each named by its full path: the current directory's tree in name order,
// then the PATH directories (entries separated by ':'), each directory searched once; those
// found before `progress` stopped the search.
std::vector<DirectoryEntry> findFiles(std::string_view name, std::string_view pathVariable,
                                      const SearchProgress& progress = nullptr);

// The screen: the folders searched counted on row 24 while the search runs, Esc stopping it;
// then the files found, paged like a listing, closed by their count and a key.
void findFile(Console& console, std::string_view name, std::string_view pathVariable);

}  // namespace morvane
