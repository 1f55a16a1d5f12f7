// A fresh folder for a test, removed with all it holds at the end; optionally the current
// directory while the test runs. And files of a chosen size and modification time in it.
#pragma once

#include <cstdint>
#include <string>

namespace morvane::test {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The folder's full path, symbolic links resolved.
  const std::string& path() const { return path_; }
  // The full path of `relative` inside the folder.
  std::string file(const std::string& relative) const { return path_ + '/' + relative; }
  // Makes the folder the current directory until the end of the test.
  void enter();

 private:
  std::string path_;
  std::string previous_;
};

// Creates (or empties) `path` and gives it `size` zero bytes, without writing them.
void makeFile(const std::string& path, std::uint64_t size = 0);
// Sets the modification time of `path` to the given local date and time.
void setModified(const std::string& path, int year, int month, int day, int hour, int minute);

}  // namespace morvane::test
