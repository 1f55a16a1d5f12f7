#include "support/drawing_builder.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "dwg/section_sentinels.h"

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

std::uint16_t release11Checksum(std::string_view bytes) {
  unsigned crc = 0xC0C1;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return static_cast<std::uint16_t>(crc);
}

Bytes entityRecord(unsigned kind, unsigned layer, unsigned optionBits, const Bytes& payload, const Common& common,
                   unsigned length) {
  Bytes fields;
  unsigned flags = common.extraFlags;
  if (!common.extendedData.empty() || common.viewport >= 0) {
    flags |= 0x40;
    fields.u8((common.extendedData.empty() ? 0 : 0x02) | (common.viewport >= 0 ? 0x04 : 0));
    if (!common.extendedData.empty())
      fields.u16(static_cast<unsigned>(common.extendedData.size())).raw(common.extendedData);
  }
  if (common.colour > -1000) {
    flags |= 1;
    fields.u8(static_cast<unsigned>(common.colour));
  }
  if (common.linetype >= 0 && common.release11) {
    flags |= 2;
    fields.u16(static_cast<unsigned>(common.linetype));
  } else if (common.linetype >= 0) {
    flags |= 2;
    fields.u8(static_cast<unsigned>(common.linetype));
  }
  const auto elevation = [&] {
    if (!common.hasElevation) return;
    flags |= 4;
    fields.f64(common.elevation);
  };
  const auto thickness = [&] {
    if (!common.hasThickness) return;
    flags |= 8;
    fields.f64(common.thickness);
  };
  // Release 11 and 12 store the thickness before the elevation.
  if (common.release11) thickness();
  elevation();
  if (!common.release11) thickness();
  if (common.flat) flags |= 4;
  if (!common.handle.empty()) {
    flags |= 0x20;
    fields.u8(static_cast<unsigned>(common.handle.size())).raw(common.handle);
  }
  if (common.viewport >= 0) fields.u16(static_cast<unsigned>(common.viewport));
  const std::size_t checksumSize = common.release11 ? 2 : 0;
  const unsigned trueLength = static_cast<unsigned>(8 + fields.size() + payload.size() + checksumSize);
  Bytes record;
  record.u8(kind).u8(flags).u16(length ? length : trueLength).u16(layer).u16(optionBits);
  record.raw(fields).raw(payload);
  if (common.release11) record.u16(release11Checksum(record.str()));
  return record;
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
// Release 11 and 12: where the header ends (with its CRC16 at 1725) and what lies in it.
constexpr std::size_t kRelease11HeaderEnd = 1743;
constexpr std::size_t kRelease11ChecksumOffset = 1725;
constexpr std::size_t kRelease11AppidDescriptor = 1298;
constexpr std::size_t kRelease11DimstyleDescriptor = 1314;
constexpr std::size_t kRelease11Dimstyle = 1324;
constexpr std::size_t kRelease11PaperUcsName = 1583;
constexpr std::size_t kRelease11VxDescriptor = 1695;
constexpr unsigned kRelease11HeaderFields = 205;
constexpr unsigned kRelease11BlockEntrySize = 45;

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
    {"AC1009", kRelease11HeaderEnd, kRelease11HeaderFields},
    {"AC2.10", 741, 83},
};

const CadRelease& cadRelease(std::string_view version) {
  for (const CadRelease& release : kCadReleases)
    if (release.version == version) return release;
  return kCadReleases[1];
}

std::size_t headerEnd(std::string_view version, DrawingLayout layout) {
  if (layout == DrawingLayout::cadProgram || version == "AC1009") return cadRelease(version).headerEnd;
  return version == "AC1006" ? kRelease10HeaderEnd : 1006;
}

}  // namespace

DrawingBuilder::DrawingBuilder(std::string_view version, DrawingLayout layout)
    : version_(version),
      release10_(version == "AC1006"),
      release11_(version == "AC1009"),
      layout_(layout),
      header_(headerEnd(version, layout) - 120, '\0') {
  if (release10_ || release11_) headerAt(kRelease10UcsName, Bytes().u16(0xffff));
  if (release11_) {
    headerAt(kRelease11PaperUcsName, Bytes().u16(0xffff));
    headerAt(kRelease11Dimstyle, Bytes().u16(0xffff));
    headerAt(kRelease11HeaderEnd - kSentinelSize,
             Bytes().raw(std::string_view(
                 reinterpret_cast<const char*>(sentinelBefore(SentinelArea::entitySection).data()), kSentinelSize)));
    blockEntrySize_ = kRelease11BlockEntrySize;
  }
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

DrawingBuilder& DrawingBuilder::appids(unsigned entrySize, std::vector<Bytes> entries, int count) {
  setTable(appids_, entrySize, std::move(entries), count);
  return *this;
}
DrawingBuilder& DrawingBuilder::dimstyles(unsigned entrySize, std::vector<Bytes> entries, int count) {
  setTable(dimstyles_, entrySize, std::move(entries), count);
  return *this;
}
DrawingBuilder& DrawingBuilder::vxs(unsigned entrySize, std::vector<Bytes> entries, int count) {
  setTable(vxs_, entrySize, std::move(entries), count);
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
  // Release 11 and 12: the sentinels around each area (the one before the entity section ends the
  // header).
  const auto before = [&](SentinelArea area) {
    if (release11_) file.append(reinterpret_cast<const char*>(sentinelBefore(area).data()), kSentinelSize);
  };
  const auto behind = [&](SentinelArea area) {
    if (release11_) file.append(reinterpret_cast<const char*>(sentinelBehind(area).data()), kSentinelSize);
  };
  behind(SentinelArea::entitySection);
  // The block table.
  Bytes blockTable;
  blockOffsets_.clear();
  std::size_t offset = 0;
  // Release 11 and 12 entries end with their CRC16.
  const std::size_t checksumSize = release11_ ? 2 : 0;
  const auto entryBytes = [&](const Bytes& entry, std::size_t size) {
    std::string bytes = entry.str();
    bytes.resize(size - checksumSize, '\0');
    if (release11_) bytes += Bytes().u16(release11Checksum(bytes)).str();
    return bytes;
  };
  for (const Block& block : blocks_) {
    Bytes entry;
    entry.u8(block.flags).field(block.name, 32);
    if (release11_)
      entry.u16(0).u32(static_cast<std::uint32_t>(offset));
    else
      entry.i16(static_cast<int>(offset)).u16(0);
    blockTable.raw(entryBytes(entry, blockEntrySize_));
    blockOffsets_.push_back(offset);
    offset += block.records.size();
  }
  before(SentinelArea::blockTable);
  const std::size_t blockTableStart = file.size();
  file += blockTable.str();
  behind(SentinelArea::blockTable);
  const auto placeBlocks = [&] {
    before(SentinelArea::blockDefinitions);
    blockDefsStart_ = file.size();
    for (const Block& block : blocks_) file += block.records.str();
    const std::size_t blockDefsEnd = file.size();
    behind(SentinelArea::blockDefinitions);
    before(SentinelArea::extraEntitySection);
    extraStart_ = file.size();
    file += extra_.str();
    behind(SentinelArea::extraEntitySection);
    return blockDefsEnd;
  };
  std::size_t blockDefsEnd = 0;
  if (layout_ == DrawingLayout::plain) blockDefsEnd = placeBlocks();

  const auto placeTable = [&](const Table& table, SentinelArea area) {
    before(area);
    const std::size_t start = file.size();
    for (const Bytes& entry : table.entries) {
      if (release11_) {
        file += entryBytes(entry, table.entrySize);
        continue;
      }
      std::string bytes = entry.str();
      if (bytes.size() < table.entrySize) bytes.resize(table.entrySize, '\0');
      file += bytes;
    }
    behind(area);
    return start;
  };
  const std::size_t layerStart = placeTable(layers_, SentinelArea::layerTable);
  const std::size_t styleStart = placeTable(styles_, SentinelArea::styleTable);
  const std::size_t linetypeStart = placeTable(linetypes_, SentinelArea::linetypeTable);
  const std::size_t viewStart = placeTable(views_, SentinelArea::viewTable);
  const std::size_t ucsStart = placeTable(ucs_, SentinelArea::ucsTable);
  const std::size_t vportStart = placeTable(vports_, SentinelArea::vportTable);
  const std::size_t appidStart = placeTable(appids_, SentinelArea::appidTable);
  const std::size_t dimstyleStart = placeTable(dimstyles_, SentinelArea::dimstyleTable);
  const std::size_t vxStart = placeTable(vxs_, SentinelArea::vxTable);
  if (layout_ == DrawingLayout::cadProgram) blockDefsEnd = placeBlocks();

  // The CAD program fills the size of the block definitions, with the flag 0x40 in its top byte,
  // and the block table's start; the plain layout leaves them at zero.
  const bool filled = layout_ == DrawingLayout::cadProgram;
  const auto blockDefsSize = static_cast<std::uint32_t>(blockDefsEnd - blockDefsStart_);
  Bytes prologue;
  prologue.field(version_, 20)
      .i32(static_cast<std::int32_t>(entitiesStart_))
      .i32(static_cast<std::int32_t>(entitiesEnd))
      .i32(static_cast<std::int32_t>(blockDefsStart_))
      .u32(filled || release11_ ? 0x40000000u | blockDefsSize : 0)
      .u32(static_cast<std::uint32_t>(extraStart_))
      .u32(0x80000000u | static_cast<std::uint32_t>(extra_.size()))
      .u16(blockEntrySize_)
      .i16(static_cast<int>(blocks_.size()))
      .u16(0)
      .u32(filled || release11_ ? static_cast<std::uint32_t>(blockTableStart) : 0);
  const auto descriptor = [&prologue](const Table& table, std::size_t start) {
    prologue.u16(table.entrySize).i16(table.count).u16(0).u32(static_cast<std::uint32_t>(start));
  };
  descriptor(layers_, layerStart);
  descriptor(styles_, styleStart);
  descriptor(linetypes_, linetypeStart);
  descriptor(views_, viewStart);
  prologue.f64(insBaseX_).f64(insBaseY_).raw(std::string(8, '\0')).i16(entityCount_);
  file.replace(0, 120, prologue.str());
  const auto place = [&file](std::size_t at, const Table& table, std::size_t start) {
    const Bytes bytes = Bytes().u16(table.entrySize).i16(table.count).u16(0).u32(static_cast<std::uint32_t>(start));
    file.replace(at, bytes.size(), bytes.str());
  };
  if (release10_ || release11_) {
    place(kRelease10UcsDescriptor, ucs_, ucsStart);
    place(kRelease10VportDescriptor, vports_, vportStart);
    // The count of header variable fields.
    file.replace(17, 2, Bytes().u16(release11_ ? kRelease11HeaderFields : kRelease10HeaderFields).str());
  }
  if (release11_) {
    place(kRelease11AppidDescriptor, appids_, appidStart);
    place(kRelease11DimstyleDescriptor, dimstyles_, dimstyleStart);
    place(kRelease11VxDescriptor, vxs_, vxStart);
  }
  // The version block's last bytes as the CAD program writes them: a 1, the counts 3 and 5, the
  // count of header variable fields.
  if (filled) file.replace(12, 8, Bytes().u8(1).u16(3).u16(5).u16(cadRelease(version_).headerFields).u8(0).str());
  if (release11_) {
    // The auxiliary header ends the drawing: the places of the entity sections and of the tables
    // again, its own offset, its CRC16 of the bytes behind its first sentinel, between sentinels.
    const std::size_t at = file.size();
    Bytes auxiliary;
    auxiliary.raw(std::string_view(reinterpret_cast<const char*>(sentinelBefore(SentinelArea::auxiliaryHeader).data()),
                                   kSentinelSize));
    auxiliary.i16(16)
        .i16(138)
        .u32(static_cast<std::uint32_t>(entitiesStart_))
        .u32(static_cast<std::uint32_t>(entitiesEnd));
    auxiliary.u32(static_cast<std::uint32_t>(blockDefsStart_)).u32(static_cast<std::uint32_t>(extraStart_));
    auxiliary.u16(0).raw(std::string(8, '\0')).u16(10);
    const auto table = [&auxiliary](unsigned number, const Table& t, std::size_t start) {
      auxiliary.u16(number).u16(t.entrySize).i16(t.count).u32(static_cast<std::uint32_t>(start));
    };
    auxiliary.u16(1)
        .u16(blockEntrySize_)
        .i16(static_cast<int>(blocks_.size()))
        .u32(static_cast<std::uint32_t>(blockTableStart));
    table(2, layers_, layerStart);
    table(3, styles_, styleStart);
    table(5, linetypes_, linetypeStart);
    table(6, views_, viewStart);
    table(7, ucs_, ucsStart);
    table(8, vports_, vportStart);
    table(9, appids_, appidStart);
    table(10, dimstyles_, dimstyleStart);
    table(11, vxs_, vxStart);
    auxiliary.u32(static_cast<std::uint32_t>(at));
    auxiliary.u16(release11Checksum(std::string_view(auxiliary.str()).substr(16)));
    file += auxiliary.str();
    behind(SentinelArea::auxiliaryHeader);
    file.replace(kRelease11ChecksumOffset, 2,
                 Bytes().u16(release11Checksum(std::string_view(file).substr(0, kRelease11ChecksumOffset))).str());
  }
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
