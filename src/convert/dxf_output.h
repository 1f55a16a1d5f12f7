// Where one drawing's DXF goes: standard output, or a temporary file in the DXF file's directory
// that takes the DXF file's name only once it is complete, so that no file under a DXF name is
// ever a partial one unless it is meant to be.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "convert/written_files.h"
#include "platform/file_bytes.h"
#include "platform/replacement_file.h"

namespace morvane {

class DxfOutput {
 public:
  // `dxfPath` "-" is standard output.
  explicit DxfOutput(std::string dxfPath);
  DxfOutput(const DxfOutput&) = delete;
  DxfOutput& operator=(const DxfOutput&) = delete;
  // A temporary file that has not been named is removed.
  ~DxfOutput();

  // Creates the DXF file's directory and the temporary file, with room on the disk for the DXF
  // of a large drawing of `drawingBytes` bytes. Throws TranslationStop.
  void open(std::int64_t drawingBytes = 0);
  std::FILE* file() const { return file_; }
  // Closes the temporary file and gives it the DXF file's name, replacing a file of that name
  // unless this batch wrote that file for another drawing (`written`) or it is the drawing
  // itself; `readBack`: the file is kept open for reading first (written(), reading()). Throws
  // TranslationStop; the temporary file is then removed.
  void complete(WrittenFiles& written, const std::string& drawingPath, bool readBack);
  // Closes and removes the temporary file.
  void discard();
  // The bytes of the DXF file that complete() named, read from that file itself: another
  // program (a second run into the same folder) may have put another file under its name since.
  FileBytes::Loaded written(int readers = 1) const;
  // That file, open for reading. Only after complete() with `readBack`.
  const OpenFile& reading() const { return *reading_; }

 private:
  [[noreturn]] void fail(const std::string& reason);

  std::string dxfPath_;
  std::optional<ReplacementFile> replacement_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<OpenFile> reading_;  // the DXF file named, open for reading where it is read back
};

}  // namespace morvane
