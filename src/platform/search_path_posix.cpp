#include <cstdlib>

#include "platform/search_path.h"

namespace morvane {

const char kPathListSeparator = ':';

std::optional<std::string> searchPath(std::string_view name) {
  const char* path = std::getenv("PATH");
  return searchPath(name, path ? path : "");
}

}  // namespace morvane
