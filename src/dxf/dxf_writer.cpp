#include "dxf/dxf_writer.h"

#include <cerrno>
#include <cstring>

#include "platform/translation_stop.h"

namespace morvane {

DxfWriter::DxfWriter(std::FILE* file) : file_(file) { buffer_.reserve(kFlushSize + 4096); }

void DxfWriter::flush() {
  if (!file_ || buffer_.empty()) return;
  const std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  flushed_ += static_cast<long long>(written);
  if (written != buffer_.size() || std::fflush(file_) != 0)
  {
    const std::string reason = std::string("cannot write the DXF file: ") + std::strerror(errno);
    throw TranslationStop("\nerror : " + reason, reason);
  }
  buffer_.clear();
}

}  // namespace morvane
