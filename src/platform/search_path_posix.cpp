#include <cstdlib>

#include "platform/native_path.h"
#include "platform/search_path.h"

namespace morvane {

const char kPathListSeparator = ':';

std::string storedName(const std::filesystem::path& file) { return nameOf(file.filename()); }

std::optional<std::string> searchPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  return searchPath(name, path ? path : "");
}

}  // namespace morvane
