#include "platform/search_path.h"

#include <filesystem>

#include "platform/directory_listing.h"
#include "platform/folder_entries.h"
#include "platform/native_path.h"

namespace fs = std::filesystem;

namespace morvane {

std::optional<std::string> searchPath(std::string_view name, std::string_view pathVariable) {
  if (name.find_first_of("*?") != std::string_view::npos) return std::nullopt;
  const fs::path typed = nativePath(name);
  const std::string fileName = nameOf(typed.filename());
  // The file-name part is what stands before the extension: ".dwg" has none.
  if (fileName.empty() || fileName.front() == '.') return std::nullopt;

  // A name as the listings show it, in the DOS manner ("HEADER~1.DWG"), finds the file it stands for.
  const auto findIn = [&](const std::string& directory) -> std::optional<std::string> {
    if (auto hit = FolderEntries(directory).find(fileName)) return hit;
    return findByShortName(directory, fileName);
  };
  if (auto hit = findIn(nameOf(typed.parent_path()))) return hit;
  // An empty PATH names no directory; an empty entry within one is the current directory.
  if (pathVariable.empty()) return std::nullopt;
  std::size_t start = 0;
  while (start <= pathVariable.size()) {
    std::size_t end = pathVariable.find(kPathListSeparator, start);
    if (end == std::string_view::npos) end = pathVariable.size();
    const std::string directory(pathVariable.substr(start, end - start));
    if (auto hit = findIn(directory)) return hit;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace morvane
