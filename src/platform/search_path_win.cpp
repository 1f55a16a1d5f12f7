#include <cstdlib>

#include "platform/search_path.h"
#include "platform/wide_names.h"

namespace morvane {

const char kPathListSeparator = ';';

std::optional<std::string> searchPath(std::string_view name) {
  const wchar_t* path = _wgetenv(L"PATH");
  return searchPath(name, path ? utf8Text(path) : std::string());
}

}  // namespace morvane
