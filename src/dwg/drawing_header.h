// DrawingHeader: the drawing's 120-byte prologue (20-byte version block, 100-byte fixed header),
// held as read and decoded by its accessors. Table descriptors and offsets come from here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace morvane {

// Where one of the drawing's tables lies: entry size, entry count, start offset.
struct TableDescriptor {
  std::uint16_t entrySize;
  std::int16_t count;
  std::int32_t start;
};

class DrawingHeader {
 public:
  static constexpr std::size_t kVersionBlockSize = 20;
  static constexpr std::size_t kSize = 120;

  DrawingHeader() { bytes_.fill(0); }
  // The prologue's bytes; a drawing reader fills them in two steps.
  std::array<std::uint8_t, kSize>& bytes() { return bytes_; }

  // The version block's text up to its first NUL byte (at most 20 characters): $ACADVER.
  std::string_view versionText() const;
  // The first six characters of the version block.
  std::string_view signature() const { return {reinterpret_cast<const char*>(bytes_.data()), 6}; }

  std::int32_t entitiesStart() const { return i32(20); }
  std::int32_t entitiesEnd() const { return i32(24); }
  std::int32_t blockDefsStart() const { return i32(28); }
  // The bytes of the block definitions (the low 24 bits; the top byte holds flags).
  std::int32_t blockDefsSize() const { return i32(32) & 0xffffff; }
  // The extra entity section, where changed records live behind kind-18 jumps.
  std::int32_t extraEntitiesStart() const { return i32(36); }
  std::int32_t extraEntitiesSize() const { return i32(40) & 0xffffff; }
  std::uint16_t blockEntrySize() const { return u16(44); }
  // Where the block table's descriptor places it (the earlier releases' lies at entitiesEnd()).
  std::int32_t blockTableStart() const { return i32(50); }
  std::int16_t blockCount() const { return static_cast<std::int16_t>(u16(46)); }
  TableDescriptor layerTable() const { return table(54); }
  TableDescriptor styleTable() const { return table(64); }
  TableDescriptor linetypeTable() const { return table(74); }
  TableDescriptor viewTable() const { return table(84); }
  double insBaseX() const { return f64(94); }
  double insBaseY() const { return f64(102); }
  std::int16_t entityCount() const { return static_cast<std::int16_t>(u16(118)); }
  // The count of header variable fields, which tells a release's shorter header from its longer.
  int headerVarCount() const { return u16(17); }

 private:
  std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }
  std::int32_t i32(std::size_t at) const {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
        static_cast<std::uint32_t>(bytes_[at + 2]) << 16 | static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
  }
  double f64(std::size_t at) const;
  TableDescriptor table(std::size_t at) const { return {u16(at), static_cast<std::int16_t>(u16(at + 2)), i32(at + 6)}; }

  std::array<std::uint8_t, kSize> bytes_;
};

// File offset of entry `index` of a table: start + index * entry size, in 32-bit arithmetic.
inline std::int32_t tableEntryOffset(std::int32_t start, std::uint16_t index, std::uint16_t entrySize) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(start) +
                                   static_cast<std::uint32_t>(index) * static_cast<std::uint32_t>(entrySize));
}

}  // namespace morvane
