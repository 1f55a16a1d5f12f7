// FolderEntries: the names that one folder holds, listed once, among which a file is found by
// its name as typed or in either case. FolderListings: the folders of a batch, each listed at
// its first look-up only and shared by the batch's threads, so that finding the font files of
// each of N drawings in one folder lists that folder once, not N times.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace morvane {

class FolderEntries {
 public:
  // Lists `directory` ("" is the current one); a folder that cannot be listed holds nothing.
  explicit FolderEntries(const std::string& directory);

  // The full path of the ordinary file `name` (a name without folders) of the folder: the
  // entry of that very name, else the first in name order of those that differ from it only
  // in the case of their letters.
  std::optional<std::string> find(const std::string& name) const;

 private:
  std::string directory_;
  // The entries' names in the order of their letters without their case, those that differ only
  // in case in name order.
  std::vector<std::string> names_;
};

class FolderListings {
 public:
  // FolderEntries(directory).find(name), the folder listed at its first look-up of the batch
  // only. Safe to call from several threads; a folder's listing is made by one of them.
  std::optional<std::string> find(const std::string& directory, const std::string& name);

 private:
  // One folder's entries, listed by the first look-up that needs them.
  struct Listing {
    std::once_flag listed;
    std::unique_ptr<const FolderEntries> entries;
  };

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Listing>> folders_;
};

}  // namespace morvane
