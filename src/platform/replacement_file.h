// ReplacementFile: a new file that takes its target's name, replacing a file of that name, only
// once it is complete: no file under the target's name is ever a part-written one. It is
// written as a file of no name in the target's directory where the system offers one (Linux's
// O_TMPFILE), which nothing is left of when the program ends before it is complete; elsewhere
// under a hidden temporary name beside its target (".NAME.PID-N.tmp", NAME cut to keep the whole
// within 255 bytes). A replacement that is not completed is removed. The system's parts
// (creating, naming, writing out, renaming, removing a file) are in replacement_file_posix.cpp
// and replacement_file_win.cpp.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/open_file.h"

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

  // Creates the new file with the permission bits `mode` (less the umask); false, with errno
  // set, when it cannot be created.
  bool create(unsigned mode = 0666);
  std::FILE* file() const { return file_; }
  // Takes room on the disk for `bytes` bytes of the new file at once, where the system offers it
  // (Linux's fallocate): the file system then allocates its blocks in one step instead of as
  // each write comes, which makes writing a large file about a quarter faster. The file keeps
  // only what was written: complete() gives back the room not used. Nothing fails for want of
  // it: without the room the writes take theirs as usual.
  void reserve(std::int64_t bytes);
  // Writes out and closes the new file and gives it the target's name, replacing a file of that
  // name; false, with errno set, when any of it fails, and the new file is then removed.
  // Without `mayReplace`, a file under the name fails it with EEXIST and the new file is kept,
  // for another complete() to name it (or discard() to remove it).
  bool complete(bool mayReplace = true);
  // Closes and removes the new file.
  void discard();
  // Opens the new file for reading, before complete() names it, so that what is read is this
  // file's bytes whatever file another program puts under the target's name later. An invalid
  // handle (OpenFile's) where it cannot, with errno set.
  OpenFile::Handle openForReading() const;

 private:
  // The system's parts; each sets errno where it fails.
  // A new file at `path`, which must not exist, open for writing in binary mode; nullptr if none.
  static std::FILE* openNew(const std::string& path, unsigned mode);
  // A new file of no name in `directory` ("" for the working one), open for writing in binary
  // mode; nullptr if none, errno EOPNOTSUPP where the system or its file system offers none.
  static std::FILE* openUnnamed(const std::string& directory, unsigned mode);
  // Gives the file of no name `file` the name `path`, which no file may hold (EEXIST).
  static bool nameUnnamed(std::FILE* file, const std::string& path);
  // Waits until the bytes handed to `file` are on the disk.
  static bool writeOut(std::FILE* file);
  // Allocates `bytes` bytes of `file` from its start, making it that long; false where the
  // system or the disk does not.
  static bool allocate(std::FILE* file, std::int64_t bytes);
  // Makes `file` `bytes` long.
  static bool cutTo(std::FILE* file, std::int64_t bytes);
  // Gives the closed file `temporary` the name `target` in one step, replacing a file of that name
  // if `mayReplace`, else failing with EEXIST where one stands.
  static bool takeName(const std::string& temporary, const std::string& target, Durability durability, bool mayReplace);
  static void remove(const std::string& path);
  static int processId();

  std::string temporaryPath() const;

  std::string target_;
  Durability durability_;
  std::string temporary_;  // the new file's name while it has one other than the target's
  std::FILE* file_ = nullptr;
  bool unnamed_ = false;   // the new file has no name yet
  bool reserved_ = false;  // the new file was made longer than its bytes by reserve()
};

}  // namespace morvane
