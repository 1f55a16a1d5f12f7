// The DXF files that a batch has written, known by their identity on the disk: two drawings
// whose DXF paths name the same file (names that differ only in case on a file system that
// ignores case, a link in the output tree) must not write over each other.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace morvane {

// The system's part (written_files_posix.cpp, written_files_win.cpp): the identity of the file
// at `path`, (device, inode) on POSIX, (volume serial number, file index) on Windows; false
// when there is no such file.
bool fileIdentity(const std::string& path, std::pair<std::uint64_t, std::uint64_t>& key);

class WrittenFiles {
 public:
  // Calls `write` unless `path` is a file that this batch wrote already, whose drawing it then
  // gives; `write` names the new file, and returns whether it did. Calls are taken one at a
  // time, so two drawings cannot both find the same file unwritten.
  std::string claim(const std::string& path, const std::string& drawingPath, const std::function<bool()>& write);

 private:
  std::mutex mutex_;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> drawings_;  // (device, inode): drawing
};

}  // namespace morvane
