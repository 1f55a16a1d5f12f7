// File names as the program holds them (the bytes as they are on POSIX, UTF-8 on Windows) made
// into std::filesystem paths and back, so that a name that is not ASCII keeps its characters.
// The system's part is in native_path_posix.cpp and native_path_win.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace morvane {

std::filesystem::path nativePath(std::string_view name);
std::string nameOf(const std::filesystem::path& path);

}  // namespace morvane
