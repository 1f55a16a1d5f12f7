// DrawingBuilder: writes small synthetic drawings for tests: the prologue, the header
// variables, the four tables, the entity section, the block table and block definitions.
// Expectations in tests are literal DXF text; the builder only lays out bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::test {

// Little-endian bytes, appended field by field.
class Bytes {
 public:
  Bytes& u8(unsigned value);
  Bytes& u16(unsigned value);
  Bytes& i16(int value) { return u16(static_cast<unsigned>(value) & 0xffff); }
  Bytes& u32(std::uint32_t value);
  Bytes& i32(std::int32_t value) { return u32(static_cast<std::uint32_t>(value)); }
  Bytes& f64(double value);
  // `text` in a NUL-padded field of `width` bytes (cut to the width).
  Bytes& field(std::string_view text, std::size_t width);
  // A counted text: 16-bit length, then the bytes.
  Bytes& counted(std::string_view text);
  Bytes& raw(std::string_view bytes);
  Bytes& raw(const Bytes& other) { return raw(std::string_view(other.data_)); }
  std::size_t size() const { return data_.size(); }
  const std::string& str() const { return data_; }

 private:
  std::string data_;
};

// Optional common fields of an entity record; each is written when set.
struct Common {
  int colour = -1000;  // signed byte when > -1000
  int linetype = -1;   // byte when >= 0
  bool hasElevation = false;
  double elevation = 0;
  bool hasThickness = false;
  double thickness = 0;
  unsigned extraFlags = 0;  // further bits of the flags byte (bit 7 of INSERT)
  // Release 10: the flag of a two-dimensional LINE, POINT or 3DFACE (bit 2 without an elevation
  // field), and a handle (bit 5, its length byte and bytes behind the thickness) when not empty.
  bool flat = false;
  std::string handle = {};
  // Release 11 and 12: a 16-bit linetype index, the thickness before the elevation and, behind
  // the record's fields, the CRC16 of its bytes; the extra flag byte of mode bit 0x40 where the record has extended
  // entity data (the items' bytes, written behind the flag byte with their 16-bit length) or a viewport index (when >=
  // 0, 16 bits behind the handle).
  bool release11 = false;
  std::string extendedData = {};
  int viewport = -1;
};

// The CRC16 of a Release 11 or 12 drawing's header, table entries and records: the reflected
// polynomial 0xA001 started from 0xC0C1.
std::uint16_t release11Checksum(std::string_view bytes);

// One entity record: head (kind, flags, length, layer, option bits), common fields, payload.
// `length` 0 computes the true record length.
Bytes entityRecord(unsigned kind, unsigned layer, unsigned optionBits, const Bytes& payload, const Common& common = {},
                   unsigned length = 0);
// A kind-18 jump record to `address`.
Bytes jumpRecord(std::uint32_t address);

// How a built drawing's parts lie. `plain`: the header to offset 1006 (1298 at Release 10),
// the entity section, the block table, the block definitions, the extra entity section, then
// the tables, and the prologue's fields that the translation does not read left at zero: the
// small drawings of the tests. `cadProgram`: as the CAD program writes its drawings (as in the
// corpus's drawings), the header to its release's full length (981 for 2.6x, 1007 for Release 9,
// 1298 for Release 10) and the entity section right behind it, the block table, the tables,
// the block definitions and the extra entity section, and every field of the prologue filled:
// the drawings of the benchmarks, which other programs read too.
enum class DrawingLayout { plain, cadProgram };

class DrawingBuilder {
 public:
  // A drawing of the release of `version`: "AC1006" gives a Release 10 drawing, whose header runs
  // to offset 1298 with the descriptors of its UCS and VPORT tables and no current UCS. "AC1009"
  // a Release 11 or 12 drawing: its header runs to offset 1743, with the descriptors of the APPID,
  // DIMSTYLE and VX tables too, no current UCS and no current dimension style, and ends with its
  // CRC16; its block table lies where the prologue says, its entries (those of every table too)
  // end with their CRC16, the block table's entries hold a 32-bit offset behind the name, and the
  // auxiliary header ends the file.
  explicit DrawingBuilder(std::string_view version = "AC1004", DrawingLayout layout = DrawingLayout::plain);

  // Header variable bytes from file offset `offset` (120 to the header's end: 1006, or 1298).
  DrawingBuilder& headerAt(std::size_t offset, const Bytes& bytes);
  DrawingBuilder& entityCount(int count) {
    entityCount_ = count;
    return *this;
  }
  DrawingBuilder& insBase(double x, double y) {
    insBaseX_ = x;
    insBaseY_ = y;
    return *this;
  }

  // Table entries, each padded to `entrySize`; `count` overrides the number written to the
  // prologue (the entries given stay in the file).
  DrawingBuilder& linetypes(unsigned entrySize, std::vector<Bytes> entries, int count = -99999);
  DrawingBuilder& layers(unsigned entrySize, std::vector<Bytes> entries, int count = -99999);
  DrawingBuilder& styles(unsigned entrySize, std::vector<Bytes> entries, int count = -99999);
  DrawingBuilder& views(unsigned entrySize, std::vector<Bytes> entries, int count = -99999);
  // Release 10: the UCS and VPORT tables, whose descriptors lie in the header.
  DrawingBuilder& ucs(unsigned entrySize, std::vector<Bytes> entries, int count = -99999);
  DrawingBuilder& vports(unsigned entrySize, std::vector<Bytes> entries, int count = -99999);
  // Release 11 and 12: the APPID, DIMSTYLE and VX tables, whose descriptors lie in the header.
  DrawingBuilder& appids(unsigned entrySize, std::vector<Bytes> entries, int count = -99999);
  DrawingBuilder& dimstyles(unsigned entrySize, std::vector<Bytes> entries, int count = -99999);
  DrawingBuilder& vxs(unsigned entrySize, std::vector<Bytes> entries, int count = -99999);

  // The entity section's records, in order.
  DrawingBuilder& entities(const Bytes& records) {
    entities_ = records;
    return *this;
  }
  // One block: its table entry (flags, name) and its definition's records (BLOCK ... ENDBLK).
  DrawingBuilder& block(unsigned flags, std::string_view name, const Bytes& records);
  DrawingBuilder& blockEntrySize(unsigned size) {
    blockEntrySize_ = size;
    return *this;
  }
  // Records of the extra entity section, where kind-18 jumps with top byte 0x80 lead.
  DrawingBuilder& extraEntities(const Bytes& records) {
    extra_ = records;
    return *this;
  }

  // Bytes written over the built file at `offset` after layout (for damaged drawings).
  DrawingBuilder& patch(std::size_t offset, const Bytes& bytes);

  // The drawing's bytes; offsets of its parts are known after this call.
  std::string build();
  std::size_t entitiesStart() const { return entitiesStart_; }
  std::size_t blockDefsStart() const { return blockDefsStart_; }
  std::size_t extraStart() const { return extraStart_; }
  // Offset of block i's first record relative to blockDefsStart.
  std::size_t blockOffset(std::size_t i) const { return blockOffsets_.at(i); }

 private:
  struct Table {
    unsigned entrySize = 0;
    std::vector<Bytes> entries;
    int count = 0;
  };
  void setTable(Table& table, unsigned entrySize, std::vector<Bytes> entries, int count);

  std::string version_;
  bool release10_;
  bool release11_;
  DrawingLayout layout_;
  std::string header_;  // bytes 120 to the header's end
  int entityCount_ = 0;
  double insBaseX_ = 0, insBaseY_ = 0;
  Table linetypes_, layers_, styles_, views_, ucs_, vports_, appids_, dimstyles_, vxs_;
  Bytes entities_, extra_;
  struct Block {
    unsigned flags;
    std::string name;
    Bytes records;
  };
  std::vector<Block> blocks_;
  unsigned blockEntrySize_ = 37;
  std::vector<std::pair<std::size_t, Bytes>> patches_;
  std::size_t entitiesStart_ = 0, blockDefsStart_ = 0, extraStart_ = 0;
  std::vector<std::size_t> blockOffsets_;
};

// Writes `bytes` to `path`.
void writeFile(const std::string& path, std::string_view bytes);
std::string readFile(const std::string& path);

}  // namespace morvane::test
