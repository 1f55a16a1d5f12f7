#include "platform/native_path.h"

namespace morvane {

std::filesystem::path nativePath(std::string_view name) { return std::filesystem::path(std::string(name)); }

std::string nameOf(const std::filesystem::path& path) { return path.string(); }

}  // namespace morvane
