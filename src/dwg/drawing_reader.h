// DrawingReader: the drawing file held in memory, read by absolute seeks and checked
// little-endian reads. A read past the end of the file is a short read and throws
// TranslationStop naming the drawing and the offset; no earlier value ever stands in.
// A copy reads the same bytes from its own position.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_bytes.h"

namespace morvane {

class DrawingReader {
 public:
  // `name` is how messages name the drawing.
  DrawingReader(std::shared_ptr<const FileBytes> bytes, std::string name);
  DrawingReader(std::vector<std::uint8_t> bytes, std::string name);

  const std::string& name() const { return name_; }
  std::int64_t size() const { return size_; }
  std::int64_t position() const { return position_; }
  // Any position may be set; reads check it. The drawing's offsets are unsigned 32-bit values:
  // one whose top bit is set (negative when taken as signed) stands for 2 GB or more.
  void seek(std::int64_t offset) { position_ = offset < 0 ? fileOffset(offset) : offset; }
  // `offset` as the unsigned 32-bit file offset it stands for.
  static std::int64_t fileOffset(std::int64_t offset) { return offset & 0xffffffff; }
  void skip(std::int64_t count) { position_ += count; }
  // Bytes delivered by the reads so far; the walks that may meet the same bytes again compare
  // what they read with the size of the drawing.
  std::int64_t bytesRead() const { return bytesRead_; }
  // The position and the count of bytes read, restored after a lookup elsewhere in the drawing
  // (a table entry's name) that the walk of the records does not count as read.
  struct Place {
    std::int64_t position;
    std::int64_t bytesRead;
  };
  Place place() const { return {position_, bytesRead_}; }
  void restore(const Place& place) {
    position_ = place.position;
    bytesRead_ = place.bytesRead;
  }
  // Whether `count` bytes can be read from the current position.
  bool canRead(std::int64_t count) const {
    return position_ >= 0 && count >= 0 && position_ <= size() && count <= size() - position_;
  }

  std::uint8_t u8() { return *take(1); }
  std::int8_t i8() { return static_cast<std::int8_t>(*take(1)); }
  std::uint16_t u16() {
    const std::uint8_t* p = take(2);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
  }
  std::int16_t i16() { return static_cast<std::int16_t>(u16()); }
  std::uint32_t u32() {
    const std::uint8_t* p = take(4);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  double f64() {
    const std::uint8_t* p = take(8);
    double value;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&value, p, sizeof value);
    } else {
      std::uint64_t bits = 0;
      for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
      std::memcpy(&value, &bits, sizeof value);
    }
    return value;
  }
  // `count` bytes as they stand in the file.
  std::string_view bytes(std::int64_t count) {
    return {reinterpret_cast<const char*>(take(count)), static_cast<std::size_t>(count)};
  }
  // A NUL-padded text field of `width` bytes: its text up to the first NUL, or all of it. Its
  // control bytes are counted (controlBytes).
  // The `count` bytes from `offset`, which must lie inside the drawing, without moving or counting
  // them as read.
  std::string_view bytesAt(std::int64_t offset, std::int64_t count) const {
    return {reinterpret_cast<const char*>(data_ + offset), static_cast<std::size_t>(count)};
  }
  std::string_view textField(std::int64_t width);
  // A counted text: a 16-bit length n and n bytes; its value is the bytes up to the first zero
  // byte. All n bytes are consumed; its control bytes are counted.
  std::string_view countedText();

  // The control bytes (1 to 31) of the names and texts read so far, which a DXF line cannot hold
  // as they stand, and the drawing offset of the first text that holds one (-1: none).
  struct ControlBytes {
    std::int64_t count = 0;
    std::int64_t firstOffset = -1;
    // Adds the control bytes met after these.
    void add(const ControlBytes& later) {
      if (firstOffset < 0) firstOffset = later.firstOffset;
      count += later.count;
    }
  };
  ControlBytes& controlBytes() { return controlBytes_; }
  const ControlBytes& controlBytes() const { return controlBytes_; }

  // Throws the short-read stop for a read of `count` bytes at the current position.
  [[noreturn]] void shortRead(std::int64_t count) const;

 private:
  const std::uint8_t* take(std::int64_t count) {
    if (!canRead(count)) shortRead(count);
    const std::uint8_t* p = data_ + position_;
    position_ += count;
    bytesRead_ += count;
    return p;
  }

  std::shared_ptr<const FileBytes> bytes_;
  const std::uint8_t* data_;
  std::int64_t size_;
  std::string name_;
  std::int64_t position_ = 0;
  std::int64_t bytesRead_ = 0;
  ControlBytes controlBytes_;
};

}  // namespace morvane
