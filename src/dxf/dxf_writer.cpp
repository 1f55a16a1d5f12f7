#include "dxf/dxf_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "base/translation_stop.h"
#include "platform/gathered_write.h"

namespace morvane {

namespace {

// The first buffer, which the writes of a small drawing never outgrow; it doubles as they need.
constexpr std::size_t kFirstCapacity = std::size_t{64} << 10;

}  // namespace

DxfWriter::DxfWriter(std::FILE* file, std::string fileName)
    : file_(file),
      fileName_(std::move(fileName)),
      buffer_(std::make_unique_for_overwrite<char[]>(kFirstCapacity)),
      cursor_(buffer_.get()),
      end_(buffer_.get() + kFirstCapacity) {}

void DxfWriter::writeFailed() {
  writeFailure_ = "cannot write " + fileName_ + ": " + std::strerror(errno);
  throw TranslationStop(TranslationStop::Kind::dxfNotWritten, "\nerror : " + writeFailure_, writeFailure_);
}

void DxfWriter::flush() {
  const std::size_t size = buffered();
  if (!file_ || size == 0) return;
  const std::size_t written = std::fwrite(buffer_.get(), 1, size, file_);
  flushed_ += static_cast<std::int64_t>(written);
  // What the file took leaves the buffer, even when it did not take everything.
  std::memmove(buffer_.get(), buffer_.get() + written, size - written);
  cursor_ -= written;
  if (written != size || std::fflush(file_) != 0) writeFailed();
  highBytesFlushed_ = highBytes_;
}

void DxfWriter::writeFormatted(std::span<const std::string_view> pieces, std::int64_t highBytes) {
  highBytes_ += highBytes;
  if (!file_) {
    for (const std::string_view piece : pieces) {
      std::memcpy(reserve(piece.size()), piece.data(), piece.size());
      cursor_ += piece.size();
    }
    return;
  }
  flush();
  std::size_t written = writeGathered(file_, pieces);
  flushed_ += static_cast<std::int64_t>(written);
  bool whole = true;
  for (const std::string_view piece : pieces) {
    const std::size_t taken = std::min(written, piece.size());
    whole = whole && taken == piece.size();
    written -= taken;
  }
  if (!whole) writeFailed();
  highBytesFlushed_ = highBytes_;
}

void DxfWriter::rollback(std::int64_t mark) {
  if (mark < flushed_ || mark > bytesWritten())
    throw std::logic_error("rollback to a mark outside the buffered DXF output");
  char* const back = buffer_.get() + (mark - flushed_);
  // The texts taken back no longer count: all that the buffer holds leaves the count of the
  // bytes handed to the file; a part (of a record cut short) is counted again.
  if (mark == flushed_)
    highBytes_ = highBytesFlushed_;
  else if (form_.codePage)
    highBytes_ -= CodePage::highBytes({back, static_cast<std::size_t>(cursor_ - back)});
  cursor_ = back;
}

void DxfWriter::makeRoom(std::size_t room) {
  if (file_ && buffered() >= kHardLimit) flush();
  const std::size_t size = buffered();
  const std::size_t capacity = static_cast<std::size_t>(end_ - buffer_.get());
  if (capacity - size >= room) return;
  // The buffer doubles; a file's stops at the hard limit and as much again as the first buffer,
  // past which write() hands it to the file.
  std::size_t grown = std::max(2 * capacity, size + room);
  if (file_) grown = std::max(std::min(grown, kHardLimit + kFirstCapacity), size + room);
  std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(grown);
  std::memcpy(buffer.get(), buffer_.get(), size);
  buffer_ = std::move(buffer);
  cursor_ = buffer_.get() + size;
  end_ = buffer_.get() + grown;
}

void DxfWriter::mismatch() { throw std::logic_error("format text and values do not match"); }

}  // namespace morvane
