#include "platform/native_path.h"
#include "platform/wide_names.h"

namespace morvane {

std::filesystem::path nativePath(std::string_view name) { return std::filesystem::path(wideText(name)); }

std::string nameOf(const std::filesystem::path& path) { return utf8Text(path.native()); }

}  // namespace morvane
