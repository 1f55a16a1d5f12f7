#include <windows.h>

#include <cstdlib>

#include "platform/native_path.h"
#include "platform/search_path.h"
#include "platform/wide_names.h"

namespace morvane {

const char kPathListSeparator = ';';

std::string storedName(const std::filesystem::path& file) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(file.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return nameOf(file.filename());
  FindClose(search);
  return utf8Text(found.cFileName);
}

std::optional<std::string> searchPath(std::string_view name) {
  const wchar_t* path = _wgetenv(L"PATH");
  return searchPath(name, path ? utf8Text(path) : std::string());
}

}  // namespace morvane
