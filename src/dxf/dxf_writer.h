// DxfWriter: the DXF file of one translation run. Buffered; every "\n" is written as CR LF;
// each piece of output is one format text with its values.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "dxf/format_text.h"

namespace morvane {

class DxfWriter {
 public:
  // Writes to `file` (not owned; nullptr keeps everything in memory, see text()).
  explicit DxfWriter(std::FILE* file = nullptr);
  DxfWriter(const DxfWriter&) = delete;
  DxfWriter& operator=(const DxfWriter&) = delete;

  template <typename... Args>
  void write(std::string_view format, const Args&... args) {
    formatInto(buffer_, format, {FormatArg(args)...}, /*crlf=*/true);
    if (file_ && buffer_.size() >= kFlushSize) flush();
  }

  // Hands the buffered bytes to the file; throws TranslationStop when the file does not take them.
  void flush();

  // Bytes written so far (the whole output when there is no file).
  long long bytesWritten() const { return flushed_ + static_cast<long long>(buffer_.size()); }
  // The output held in memory: all of it without a file, the unflushed rest with one.
  const std::string& text() const { return buffer_; }

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;
  std::FILE* file_;
  std::string buffer_;
  long long flushed_ = 0;
};

}  // namespace morvane
