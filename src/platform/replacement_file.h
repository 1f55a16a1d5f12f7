// ReplacementFile: a new file written under a hidden temporary name beside its target
// (".NAME.PID-N.tmp", NAME cut to keep the whole within 255 bytes), which takes the target's
// name, replacing a file of that name, only once it is complete: no file under the target's name
// is ever a part-written one. A replacement that is not completed is removed. The system's parts
// (creating, writing out, renaming, removing a file) are in replacement_file_posix.cpp and
// replacement_file_win.cpp.
#pragma once

#include <cstdio>
#include <string>

namespace morvane {

class ReplacementFile {
 public:
  // Whether complete() waits until the new file's bytes are on the disk before it renames it.
  // A copy of the user's file does: after a crash the target is then the old file or the whole
  // new one. A DXF file does not: it can be written again from its drawing, and a batch of
  // thousands would otherwise wait on the disk once for each; while the system runs, a reader
  // still sees the old file or the new one, never a part.
  enum class Durability { renamed, synced };

  ReplacementFile(std::string target, Durability durability);
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;
  ~ReplacementFile() { discard(); }

  // Creates the temporary file with the permission bits `mode` (less the umask); false, with
  // errno set, when it cannot be created.
  bool create(unsigned mode = 0666);
  std::FILE* file() const { return file_; }
  // Writes out, closes and renames the temporary file to the target's name; false, with errno
  // set, when any of it fails, and the temporary file is then removed.
  bool complete();
  // Closes and removes the temporary file.
  void discard();

 private:
  // The system's parts; each sets errno where it fails.
  // A new file at `path`, which must not exist, open for writing in binary mode; nullptr if none.
  static std::FILE* openNew(const std::string& path, unsigned mode);
  // Waits until the bytes handed to `file` are on the disk.
  static bool writeOut(std::FILE* file);
  // Gives the closed file `temporary` the name `target` in one step, replacing a file of that name.
  static bool takeName(const std::string& temporary, const std::string& target, Durability durability);
  static void remove(const std::string& path);
  static int processId();

  std::string temporaryPath() const;

  std::string target_;
  Durability durability_;
  std::string temporary_;
  std::FILE* file_ = nullptr;
};

}  // namespace morvane
