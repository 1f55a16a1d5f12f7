// The DXF files that a batch has written, known by their identity on the disk: two drawings
// whose DXF paths name the same file (names that differ only in case on a file system that
// ignores case, a link in the output tree) must not write over each other.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace morvane {

// A file's identity: (device, inode) on POSIX, (volume serial number, file index) on Windows.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

// The system's part (written_files_posix.cpp, written_files_win.cpp): the identity of the file
// at `path`, false when there is no such file; and that of the open file `file`.
bool fileIdentity(const std::string& path, FileIdentity& key);
bool fileIdentity(std::FILE* file, FileIdentity& key);
// The identity of the file at `path` where `path` is its one name: false also where the name is
// a link (a file renamed over it replaces the link, not the file it leads to) or the file has
// other names (hard links, which keep it). Two paths that give one such identity name one
// directory entry: names that differ only in case on a file system that ignores case.
bool entryIdentity(const std::string& path, FileIdentity& key);

class WrittenFiles {
 public:
  // Calls `write` unless `path` names a file that this batch wrote, or is writing, for another
  // drawing (and that drawing's DXF path still names), whose path it then gives, or the drawing `drawingPath` itself (a
  // name that differs from the drawing's only in case on a file system that ignores case, a link to it), whose path it
  // then gives. `written` is the identity of the new file, which `write` names `path`: write(true) replaces a file that
  // stands under the name, write(false) fails with EEXIST where one does (one that came after the name was looked at);
  // `write` returns whether it named the file, errno set where it did not. Only the look-ups are taken one at a time:
  // the writes of several drawings go on side by side.
  std::string claim(const std::string& path, const std::string& drawingPath, FileIdentity written,
                    const std::function<bool(bool mayReplace)>& write);

 private:
  std::mutex mutex_;
  // A file written, or being replaced: its drawing, and the name that the file was given.
  struct Owner {
    std::string drawing;
    std::string path;
  };
  std::map<FileIdentity, Owner> drawings_;  // by the file's identity
};

}  // namespace morvane
