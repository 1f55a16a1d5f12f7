#include "platform/search_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/letter_case.h"
#include "platform/native_path.h"

namespace fs = std::filesystem;

namespace morvane {

namespace {

bool isOrdinaryFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::string fullPath(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return nameOf((error ? path : absolute).lexically_normal());
}

}  // namespace

std::optional<std::string> findInDirectory(const std::string& directory, const std::string& name) {
  const fs::path dir = directory.empty() ? fs::path(".") : nativePath(directory);
  if (const fs::path typed = dir / nativePath(name); isOrdinaryFile(typed))
    return fullPath(dir / nativePath(storedName(typed)));
  std::error_code error;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    const std::string entry = nameOf(it->path().filename());
    if (equalsIgnoringCase(entry, name) && isOrdinaryFile(it->path())) matches.push_back(entry);
  }
  if (matches.empty()) return std::nullopt;
  return fullPath(dir / nativePath(*std::min_element(matches.begin(), matches.end())));
}

std::optional<std::string> searchPath(std::string_view name, std::string_view pathVariable) {
  if (name.find_first_of("*?") != std::string_view::npos) return std::nullopt;
  const fs::path typed = nativePath(name);
  const std::string fileName = nameOf(typed.filename());
  // The file-name part is what stands before the extension: ".dwg" has none.
  if (fileName.empty() || fileName.front() == '.') return std::nullopt;

  if (auto hit = findInDirectory(nameOf(typed.parent_path()), fileName)) return hit;
  // An empty PATH names no directory; an empty entry within one is the current directory.
  if (pathVariable.empty()) return std::nullopt;
  std::size_t start = 0;
  while (start <= pathVariable.size()) {
    std::size_t end = pathVariable.find(kPathListSeparator, start);
    if (end == std::string_view::npos) end = pathVariable.size();
    const std::string directory(pathVariable.substr(start, end - start));
    if (auto hit = findInDirectory(directory, fileName)) return hit;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace morvane
