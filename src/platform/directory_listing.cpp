#include "platform/directory_listing.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "base/dos_short_name.h"
#include "base/letter_case.h"
#include "platform/native_path.h"

namespace morvane {

namespace {

std::string joinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return endsDirectoryPart(directory.back()) ? directory + name : directory + '/' + name;
}

}  // namespace

std::string patternDirectory(std::string_view pattern) {
  std::size_t end = pattern.size();
  while (end > 0 && !endsDirectoryPart(pattern[end - 1])) --end;
  return std::string(pattern.substr(0, end));
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return false;
  std::size_t p = 0, n = 0;
  // Where the last '*' stands in the pattern and how much of the name it has taken so far.
  std::size_t starAt = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<DirectoryEntry> matchingFiles(const std::string& directory, std::string_view namePattern) {
  std::vector<DirectoryEntry> entries;
  for (std::string& name : folderNames(directory, /*hidden=*/false)) {
    if (!matchesPattern(namePattern, name)) continue;
    DirectoryEntry entry;
    if (!ordinaryFileFacts(joinPath(directory, name), entry)) continue;
    entry.name = std::move(name);
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

std::vector<DirectoryEntry> listDirectory(std::string_view pattern) {
  const std::string directory = patternDirectory(pattern);
  return matchingFiles(directory, pattern.substr(directory.size()));
}

std::vector<std::string> subdirectories(const std::string& directory) {
  std::vector<std::string> paths;
  for (const std::string& name : folderNames(directory, /*hidden=*/false)) {
    std::string path = joinPath(directory, name);
    if (isFolderItself(path)) paths.push_back(std::move(path));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::uint64_t freeSpace(std::string_view pattern) { return freeSpaceIn(patternDirectory(pattern)); }

namespace {

// Each file of `directory` by its name, with the name it shows in a listing.
std::map<std::string, std::string> shownNamesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : matchingFiles(directory, "*")) names.push_back(entry.name);
  const std::vector<std::string> shown = dosShortNames(names, kListingNameColumn);
  std::map<std::string, std::string> byName;
  for (std::size_t i = 0; i < names.size(); ++i) byName.emplace(names[i], shown[i]);
  return byName;
}

}  // namespace

std::vector<std::string> listedNames(const std::string& directory, const std::vector<DirectoryEntry>& entries) {
  std::map<std::string, std::string> shown;
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : entries) {
    if (entry.name.size() > kListingNameColumn && shown.empty()) shown = shownNamesOf(directory);
    const auto found = shown.find(entry.name);
    names.push_back(found == shown.end() ? entry.name : found->second);
  }
  return names;
}

std::optional<std::string> findByShortName(const std::string& directory, const std::string& name) {
  if (name.find('~') == std::string::npos || name.size() > kListingNameColumn) return std::nullopt;
  for (const auto& [file, shown] : shownNamesOf(directory))
    if (file != shown && equalsIgnoringCase(shown, name)) {
      std::error_code error;
      const std::filesystem::path path = nativePath(joinPath(directory, file));
      const std::filesystem::path absolute = std::filesystem::absolute(path, error);
      return nameOf((error ? path : absolute).lexically_normal());
    }
  return std::nullopt;
}

}  // namespace morvane
