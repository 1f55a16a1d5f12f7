#include "support/drawing_builder.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace morvane::test {

Bytes& Bytes::u8(unsigned value) {
  data_.push_back(static_cast<char>(value & 0xff));
  return *this;
}

Bytes& Bytes::u16(unsigned value) { return u8(value).u8(value >> 8); }

Bytes& Bytes::u32(std::uint32_t value) { return u16(value & 0xffff).u16(value >> 16); }

Bytes& Bytes::f64(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) u8(static_cast<unsigned>(bits >> (8 * i)));
  return *this;
}

Bytes& Bytes::field(std::string_view text, std::size_t width) {
  std::string padded(text.substr(0, width));
  padded.resize(width, '\0');
  data_ += padded;
  return *this;
}

Bytes& Bytes::counted(std::string_view text) {
  u16(static_cast<unsigned>(text.size()));
  return raw(text);
}

Bytes& Bytes::raw(std::string_view bytes) {
  data_.append(bytes);
  return *this;
}

Bytes entityRecord(unsigned kind, unsigned layer, unsigned optionBits, const Bytes& payload, const Common& common,
                   unsigned length) {
  Bytes fields;
  unsigned flags = common.extraFlags;
  if (common.colour > -1000) {
    flags |= 1;
    fields.u8(static_cast<unsigned>(common.colour));
  }
  if (common.linetype >= 0) {
    flags |= 2;
    fields.u8(static_cast<unsigned>(common.linetype));
  }
  if (common.hasElevation) {
    flags |= 4;
    fields.f64(common.elevation);
  }
  if (common.hasThickness) {
    flags |= 8;
    fields.f64(common.thickness);
  }
  if (common.flat) flags |= 4;
  if (!common.handle.empty()) {
    flags |= 0x20;
    fields.u8(static_cast<unsigned>(common.handle.size())).raw(common.handle);
  }
  const unsigned trueLength = static_cast<unsigned>(8 + fields.size() + payload.size());
  Bytes record;
  record.u8(kind).u8(flags).u16(length ? length : trueLength).u16(layer).u16(optionBits);
  return record.raw(fields).raw(payload);
}

Bytes jumpRecord(std::uint32_t address) {
  Bytes record;
  return record.u8(18).u8(0).u16(8).u32(address);
}

namespace {

constexpr std::size_t kRelease10HeaderEnd = 1298;
constexpr std::size_t kRelease10UcsDescriptor = 1007;
constexpr std::size_t kRelease10VportDescriptor = 1280;
constexpr std::size_t kRelease10UcsName = 1296;
constexpr unsigned kRelease10HeaderFields = 158;

// What the CAD program writes for a release: where the header ends (the entity section follows
// at once) and the count of header variable fields at offset 17. A version not listed is laid
// out as Release 9, whose header the builder gives every version but Release 10.
struct CadRelease {
  std::string_view version;
  std::size_t headerEnd;
  unsigned headerFields;
};
constexpr CadRelease kCadReleases[] = {
    {"AC1003", 981, 122},
    {"AC1004", 1007, 129},
    {"AC1006", kRelease10HeaderEnd, kRelease10HeaderFields},
};

const CadRelease& cadRelease(std::string_view version) {
  for (const CadRelease& release : kCadReleases)
    if (release.version == version) return release;
  return kCadReleases[1];
}

std::size_t headerEnd(std::string_view version, DrawingLayout layout) {
  if (layout == DrawingLayout::cadProgram) return cadRelease(version).headerEnd;
  return version == "AC1006" ? kRelease10HeaderEnd : 1006;
}

}  // namespace

DrawingBuilder::DrawingBuilder(std::string_view version, DrawingLayout layout)
    : version_(version),
      release10_(version == "AC1006"),
      layout_(layout),
      header_(headerEnd(version, layout) - 120, '\0') {
  if (release10_) headerAt(kRelease10UcsName, Bytes().u16(0xffff));
}

DrawingBuilder& DrawingBuilder::headerAt(std::size_t offset, const Bytes& bytes) {
  if (offset < 120 || offset + bytes.size() > 120 + header_.size()) throw std::out_of_range("header offset");
  header_.replace(offset - 120, bytes.size(), bytes.str());
  return *this;
}

void DrawingBuilder::setTable(Table& table, unsigned entrySize, std::vector<Bytes> entries, int count) {
  table.entrySize = entrySize;
  table.count = count == -99999 ? static_cast<int>(entries.size()) : count;
  table.entries = std::move(entries);
}

DrawingBuilder& DrawingBuilder::linetypes(unsigned entrySize, std::vector<Bytes> entries, int count) {
  setTable(linetypes_, entrySize, std::move(entries), count);
  return *this;
}
DrawingBuilder& DrawingBuilder::layers(unsigned entrySize, std::vector<Bytes> entries, int count) {
  setTable(layers_, entrySize, std::move(entries), count);
  return *this;
}
DrawingBuilder& DrawingBuilder::styles(unsigned entrySize, std::vector<Bytes> entries, int count) {
  setTable(styles_, entrySize, std::move(entries), count);
  return *this;
}
DrawingBuilder& DrawingBuilder::views(unsigned entrySize, std::vector<Bytes> entries, int count) {
  setTable(views_, entrySize, std::move(entries), count);
  return *this;
}

DrawingBuilder& DrawingBuilder::ucs(unsigned entrySize, std::vector<Bytes> entries, int count) {
  setTable(ucs_, entrySize, std::move(entries), count);
  return *this;
}
DrawingBuilder& DrawingBuilder::vports(unsigned entrySize, std::vector<Bytes> entries, int count) {
  setTable(vports_, entrySize, std::move(entries), count);
  return *this;
}

DrawingBuilder& DrawingBuilder::block(unsigned flags, std::string_view name, const Bytes& records) {
  blocks_.push_back({flags, std::string(name), records});
  return *this;
}

DrawingBuilder& DrawingBuilder::patch(std::size_t offset, const Bytes& bytes) {
  patches_.emplace_back(offset, bytes);
  return *this;
}

std::string DrawingBuilder::build() {
  std::string file(120, '\0');
  file += header_;
  entitiesStart_ = file.size();
  file += entities_.str();
  const std::size_t entitiesEnd = file.size();
  // The block table.
  Bytes blockTable;
  blockOffsets_.clear();
  std::size_t offset = 0;
  for (const Block& block : blocks_) {
    Bytes entry;
    entry.u8(block.flags).field(block.name, 32).i16(static_cast<int>(offset)).u16(0);
    std::string bytes = entry.str();
    bytes.resize(blockEntrySize_, '\0');
    blockTable.raw(bytes);
    blockOffsets_.push_back(offset);
    offset += block.records.size();
  }
  file += blockTable.str();
  const auto placeBlocks = [&] {
    blockDefsStart_ = file.size();
    for (const Block& block : blocks_) file += block.records.str();
    extraStart_ = file.size();
    file += extra_.str();
  };
  if (layout_ == DrawingLayout::plain) placeBlocks();

  const auto placeTable = [&file](const Table& table) {
    const std::size_t start = file.size();
    for (const Bytes& entry : table.entries) {
      std::string bytes = entry.str();
      if (bytes.size() < table.entrySize) bytes.resize(table.entrySize, '\0');
      file += bytes;
    }
    return start;
  };
  const std::size_t layerStart = placeTable(layers_);
  const std::size_t styleStart = placeTable(styles_);
  const std::size_t linetypeStart = placeTable(linetypes_);
  const std::size_t viewStart = placeTable(views_);
  const std::size_t ucsStart = placeTable(ucs_);
  const std::size_t vportStart = placeTable(vports_);
  if (layout_ == DrawingLayout::cadProgram) placeBlocks();

  // The CAD program fills the size of the block definitions, with the flag 0x40 in its top byte,
  // and the block table's start; the plain layout leaves them at zero.
  const bool filled = layout_ == DrawingLayout::cadProgram;
  const auto blockDefsSize = static_cast<std::uint32_t>(extraStart_ - blockDefsStart_);
  Bytes prologue;
  prologue.field(version_, 20)
      .i32(static_cast<std::int32_t>(entitiesStart_))
      .i32(static_cast<std::int32_t>(entitiesEnd))
      .i32(static_cast<std::int32_t>(blockDefsStart_))
      .u32(filled ? 0x40000000u | blockDefsSize : 0)
      .u32(static_cast<std::uint32_t>(extraStart_))
      .u32(0x80000000u | static_cast<std::uint32_t>(extra_.size()))
      .u16(blockEntrySize_)
      .i16(static_cast<int>(blocks_.size()))
      .u16(0)
      .u32(filled ? static_cast<std::uint32_t>(entitiesEnd) : 0);
  const auto descriptor = [&prologue](const Table& table, std::size_t start) {
    prologue.u16(table.entrySize).i16(table.count).u16(0).u32(static_cast<std::uint32_t>(start));
  };
  descriptor(layers_, layerStart);
  descriptor(styles_, styleStart);
  descriptor(linetypes_, linetypeStart);
  descriptor(views_, viewStart);
  prologue.f64(insBaseX_).f64(insBaseY_).raw(std::string(8, '\0')).i16(entityCount_);
  file.replace(0, 120, prologue.str());
  if (release10_) {
    const auto place = [&file](std::size_t at, const Table& table, std::size_t start) {
      const Bytes bytes = Bytes().u16(table.entrySize).i16(table.count).u16(0).u32(static_cast<std::uint32_t>(start));
      file.replace(at, bytes.size(), bytes.str());
    };
    place(kRelease10UcsDescriptor, ucs_, ucsStart);
    place(kRelease10VportDescriptor, vports_, vportStart);
    file.replace(17, 2, Bytes().u16(kRelease10HeaderFields).str());  // the count of header variable fields
  }
  // The version block's last bytes as the CAD program writes them: a 1, the counts 3 and 5, the
  // count of header variable fields.
  if (filled) file.replace(12, 8, Bytes().u8(1).u16(3).u16(5).u16(cadRelease(version_).headerFields).u8(0).str());
  for (const auto& [at, bytes] : patches_) {
    if (at + bytes.size() > file.size()) file.resize(at + bytes.size(), '\0');
    file.replace(at, bytes.size(), bytes.str());
  }
  return file;
}

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace morvane::test
