#include "dwg/release140_drawing.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "base/format_text.h"
#include "dwg/drawing_format.h"
#include "dwg/drawing_header.h"
#include "dwg/drawing_reader.h"
#include "dwg/header_var_table.h"

namespace morvane {

namespace {

// Where the header holds what is not one of kRelease140Header's variables.
constexpr std::int64_t kInsBaseOffset = 0x0c;
constexpr std::int64_t kRecordsEndOffset = 0x24;
constexpr std::int64_t kRecordCountOffset = 0x28;
constexpr std::int64_t kViewCentreOffset = 0x7a;
constexpr std::int64_t kViewSizeOffset = 0x92;
constexpr std::int64_t kSnapOffset = 0x9a;  // the mode, then one spacing for X and Y
constexpr std::int64_t kGridOffset = 0xa4;  // the same
constexpr std::int64_t kTextSizeOffset = 0xb4;
constexpr std::int64_t kCurrentLayerOffset = 0xc4;
constexpr std::int64_t kCurrentColourOffset = 0xc6;
constexpr std::int64_t kLayerColoursOffset = 0xc8;
constexpr std::int64_t kAspectRatioOffset = 0x1d0;

// The 128 numbered layers: the colour of one not in use, the bit of one turned off.
constexpr int kLayers = 128;
constexpr int kUnusedLayer = 255;
constexpr int kLayerOff = 0x80;
// The colour that a layer of colour 0 is written with: white, layer 0's colour in the later releases.
constexpr int kWhite = 7;
constexpr int kByLayer = 256;

// Where the header holds each variable of kRelease140Header; `single`: one real that stands for
// both X and Y.
struct VariablePlace {
  std::string_view name;
  std::int64_t offset;
  bool single = false;
};
constexpr VariablePlace kPlaces[] = {
    {"$EXTMIN", 0x2a},     {"$EXTMAX", 0x42},         {"$LIMMIN", 0x5a},    {"$LIMMAX", 0x6a},
    {"$VIEWCTR", 0x7a},    {"$VIEWSIZE", 0x92},       {"$SNAPMODE", 0x9a},  {"$SNAPUNIT", 0x9c, true},
    {"$GRIDMODE", 0xa4},   {"$GRIDUNIT", 0xa6, true}, {"$ORTHOMODE", 0xae}, {"$REGENMODE", 0xb0},
    {"$FILLMODE", 0xb2},   {"$TEXTSIZE", 0xb4},       {"$TRACEWID", 0xbc},  {"$CLAYER", kCurrentLayerOffset},
    {"$CECOLOR", 0xc6},    {"$DIMASZ", 0x1c8},        {"$LUNITS", 0x1d8},   {"$LUPREC", 0x1da},
    {"$DIMTIH", 0x1dc},    {"$DIMTOH", 0x1de},        {"$AXISMODE", 0x1e0}, {"$AXISUNIT", 0x1e2},
    {"$SKETCHINC", 0x1f2}, {"$FILLETRAD", 0x1fa},
};

// The entity kinds of the release.
enum Kind : unsigned {
  kLine = 1,
  kPoint = 2,
  kCircle = 3,
  kShape = 4,
  kRepeat = 5,
  kEndrep = 6,
  kText = 7,
  kArc = 8,
  kTrace = 9,
  kLoad = 10,
  kSolid = 11,
  kBlock = 12,
  kEndblk = 13,
  kInsert = 14,
};
constexpr unsigned kDeletedBit = 0x80;
// An ENDREP's copies may take this many bytes of DXF per byte of the drawing; a DXF entity takes
// at most 12 bytes for each byte of its record.
constexpr std::int64_t kMostRepeatedBytesPerDrawingByte = 32;
constexpr std::int64_t kMostDxfPerRecordByte = 12;
// A block is named by a byte of an INSERT record, a shape file by a byte of a SHAPE record.
constexpr std::size_t kMostBlocks = 256;
constexpr std::size_t kMostShapeFiles = 255;
constexpr std::int64_t kMostNameBytes = 32;
// The block table's 24 bits of a definition's offset.
constexpr std::int64_t kMostDefinitionBytes = 0xffffff;
// The fields of each entry, as the 2.6x family's tables hold them.
constexpr std::uint16_t kVportEntrySize = 1 + 32 + 18 * 8 + 8 * 2 + 7 * 8;
constexpr std::uint16_t kLtypeEntrySize = 1 + 32 + 48 + 1 + 1 + 8;
constexpr std::uint16_t kLayerEntrySize = 1 + 32 + 2 + 2;
constexpr std::uint16_t kBlockEntrySize = 1 + 32 + 2 + 4;

// Little-endian bytes, appended or written over.
class Bytes {
 public:
  std::vector<std::uint8_t>& data() { return data_; }
  std::string_view view() const { return {reinterpret_cast<const char*>(data_.data()), data_.size()}; }
  std::int64_t size() const { return static_cast<std::int64_t>(data_.size()); }
  Bytes& u8(unsigned value) {
    data_.push_back(static_cast<std::uint8_t>(value));
    return *this;
  }
  Bytes& u16(unsigned value) { return u8(value & 0xff).u8(value >> 8 & 0xff); }
  Bytes& u32(std::uint32_t value) { return u16(value & 0xffff).u16(value >> 16); }
  Bytes& f64(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) u8(static_cast<unsigned>(bits >> (8 * i) & 0xff));
    return *this;
  }
  Bytes& raw(std::string_view bytes) {
    data_.insert(data_.end(), bytes.begin(), bytes.end());
    return *this;
  }
  // `text` in a NUL-padded field of `width` bytes.
  Bytes& field(std::string_view text, std::int64_t width) {
    const std::size_t size = data_.size() + static_cast<std::size_t>(width);
    raw(text.substr(0, static_cast<std::size_t>(width)));
    data_.resize(size, 0);
    return *this;
  }
  // A table's descriptor: entry size, count, two bytes, start.
  Bytes& descriptor(std::uint16_t entrySize, std::size_t count, std::int64_t start) {
    return u16(entrySize).u16(static_cast<unsigned>(count)).u16(0).u32(static_cast<std::uint32_t>(start));
  }
  void writeAt(std::int64_t offset, const Bytes& bytes) {
    std::copy(bytes.data_.begin(), bytes.data_.end(), data_.begin() + offset);
  }

 private:
  std::vector<std::uint8_t> data_;
};

// An entity record as the 2.6x family holds it: its kind (kDeletedBit set for an erased one), the
// drawing's layer number, its option bits and the fields behind its head.
struct Record {
  unsigned kind;
  int layer;
  std::uint16_t options = 0;
  Bytes fields;
};

struct Block {
  std::string name;
  std::vector<Record> records;  // its BLOCK record first, its ENDBLK record last
};

// The REPEAT record whose entities are being read, in the entity list or in a block definition.
struct OpenRepeat {
  std::int64_t offset = -1;
  bool open() const { return offset >= 0; }
};

class Reader {
 public:
  Reader(std::span<const std::uint8_t> drawing, const std::string& name)
      : drawing_(std::vector<std::uint8_t>(drawing.begin(), drawing.end()), name), drawingName_(name) {}

  Release140Drawing read() {
    readHeader();
    try {
      readRecords();
    } catch (const TranslationStop& stop) {
      result_.stop = stop;
      if (openBlock_) blocks_[*openBlock_].records.push_back({kEndblk, 0, 0, {}});
    }
    layOut();
    return std::move(result_);
  }

 private:
  // Stops at damage; among the entity records, the DXF of the records before it is written first.
  [[noreturn]] void damage(const std::string& what, std::int64_t offset) const {
    throw stopAt(drawingName_ + ": " + what, offset);
  }
  TranslationStop stopAt(const std::string& reason, std::int64_t offset) const {
    const char* partial = readingRecords_ ? "\n\n\nPartial dxf written" : "";
    return TranslationStop(TranslationStop::Kind::damagedDrawing, "\n\n\nerror : " + reason + partial, reason, offset);
  }

  std::int16_t headerI16(std::int64_t offset) {
    drawing_.seek(offset);
    return drawing_.i16();
  }

  void readHeader() {
    if (drawing_.size() < kRelease140HeaderSize) {
      const std::string reason = formatText(
          "%s ends at offset %ld, inside its Release 1.40 header of %ld bytes, before any entity record", drawingName_,
          static_cast<long long>(drawing_.size()), static_cast<long long>(kRelease140HeaderSize));
      TranslationStop stop(TranslationStop::Kind::damagedDrawing, "\n\n\nerror : " + reason, reason, drawing_.size());
      stop.setCutShort(drawing_.size());
      throw stop;
    }
    drawing_.seek(kRecordsEndOffset);
    recordsEnd_ = drawing_.i32();
    recordCount_ = drawing_.u16();
    if (recordsEnd_ < kRelease140HeaderSize)
      damage(formatText("the header at offset %ld gives the entity records' end at offset %ld, before their start at "
                        "offset %ld",
                        static_cast<long long>(kRecordsEndOffset), static_cast<long long>(recordsEnd_),
                        static_cast<long long>(kRelease140HeaderSize)),
             kRecordsEndOffset);
    currentLayer_ = headerI16(kCurrentLayerOffset);
    if (currentLayer_ < 0 || currentLayer_ >= kLayers)
      damage(formatText("the header at offset %ld gives the current layer %d, none of the layers 0 to 127",
                        static_cast<long long>(kCurrentLayerOffset), currentLayer_),
             kCurrentLayerOffset);
    for (int layer = 0; layer < kLayers; ++layer) {
      const int colour = headerI16(kLayerColoursOffset + 2 * layer);
      if (colour < 0 || colour > kUnusedLayer)
        damage(formatText("the header at offset %ld gives layer %d the colour %d, none of 0 to 255",
                          static_cast<long long>(kLayerColoursOffset + 2 * layer), layer, colour),
               kLayerColoursOffset + 2 * layer);
      colours_[layer] = colour;
    }
  }

  void readRecords() {
    readingRecords_ = true;
    drawing_.seek(kRelease140HeaderSize);
    int count = 0;
    while (drawing_.position() < recordsEnd_) {
      const std::int64_t offset = drawing_.position();
      try {
        readRecord(offset);
      } catch (const TranslationStop& stop) {
        if (stop.fileEnd() < 0) throw;
        // Cut short by the file's end.
        TranslationStop cut = stopAt(
            stop.reason() + formatText(", inside the entity record at offset %ld", static_cast<long long>(offset)),
            stop.offset());
        cut.setCutShort(stop.fileEnd());
        throw cut;
      }
      ++count;
    }
    if (openBlock_)
      damage(formatText("the block definition from offset %ld has no ENDBLK record", blockOffset_), blockOffset_);
    for (const OpenRepeat* repeat : {&entitiesRepeat_, &blockRepeat_})
      if (repeat->open())
        damage(
            formatText("the REPEAT record at offset %ld has no ENDREP record", static_cast<long long>(repeat->offset)),
            repeat->offset);
    if (count != recordCount_)
      damage(formatText("the header at offset %ld counts %d entity records, and the records from offset %ld to their "
                        "end at offset %ld are %d",
                        static_cast<long long>(kRecordCountOffset), recordCount_,
                        static_cast<long long>(kRelease140HeaderSize), static_cast<long long>(recordsEnd_), count),
             kRecordCountOffset);
  }

  // A counted name or text: a 16-bit length and that many bytes; the name ends at a NUL byte.
  std::string_view countedBytes(const char* what, std::int64_t offset) {
    const int length = drawing_.i16();
    if (length < 0)
      damage(
          formatText("the %s record at offset %ld gives a length of %d", what, static_cast<long long>(offset), length),
          offset);
    return drawing_.bytes(length);
  }
  std::string_view name(const char* what, std::int64_t offset, std::int64_t width) {
    std::string_view bytes = countedBytes(what, offset);
    bytes = bytes.substr(0, bytes.find('\0'));
    if (static_cast<std::int64_t>(bytes.size()) > width)
      damage(formatText("the %s record at offset %ld gives a name of %ld bytes, longer than %ld", what,
                        static_cast<long long>(offset), static_cast<long long>(bytes.size()),
                        static_cast<long long>(width)),
             offset);
    return bytes;
  }
  void copyReals(Record& record, int count) {
    for (int i = 0; i < count; ++i) record.fields.f64(drawing_.f64());
  }
  // A real that the record holds behind its other fields when it differs from `usual`, announced by `bit`.
  void optionalReal(Record& record, double value, double usual, std::uint16_t bit) {
    if (value == usual) return;
    record.fields.f64(value);
    record.options |= bit;
  }

  // Adds `record` to the block definition being read, or to the entity list.
  void add(Record record) {
    if (!openBlock_) return entities_.push_back(std::move(record));
    definitionBytes_ += kRecordHeadSize + record.fields.size();
    blocks_[*openBlock_].records.push_back(std::move(record));
  }
  OpenRepeat& repeat() { return openBlock_ ? blockRepeat_ : entitiesRepeat_; }

  void readRecord(std::int64_t offset) {
    const int type = drawing_.i16();
    const int layer = drawing_.i16();
    const unsigned kind = static_cast<unsigned>(type < 0 ? -type : type);
    if (kind < kLine || kind > kInsert)
      damage(formatText("the entity record at offset %ld is of the unrecognised kind %d",
                        static_cast<long long>(offset), type),
             offset);
    if (layer < 0 || layer >= kLayers)
      damage(formatText("the entity record at offset %ld gives the layer %d, none of the layers 0 to 127",
                        static_cast<long long>(offset), layer),
             offset);
    Record record{kind, layer, 0, {}};
    const bool erased = type < 0;
    readFields(record, offset, erased);
    if (drawing_.position() > recordsEnd_)
      damage(formatText("the entity record at offset %ld runs to offset %ld, past the end of the entity records at "
                        "offset %ld that the header gives",
                        static_cast<long long>(offset), static_cast<long long>(drawing_.position()),
                        static_cast<long long>(recordsEnd_)),
             offset);
    if (erased) {
      // Passed over as a deleted record of its kind.
      add({kind | kDeletedBit, 0, 0, {}});
      return;
    }
    if (kind == kLoad) {
      shapeFiles_.emplace_back(name_);  // a STYLE entry
      return;
    }
    layersUsed_.insert(layer);
    if (kind == kBlock) {
      openBlockAt(name_, offset);
      add(std::move(record));
      return;
    }
    add(std::move(record));
    if (kind == kEndblk) openBlock_.reset();
  }

  void readFields(Record& record, std::int64_t offset, bool erased) {
    switch (record.kind) {
      case kLine:
        return copyReals(record, 4);
      case kPoint:
        return copyReals(record, 2);
      case kCircle:
        return copyReals(record, 3);
      case kArc:
        return copyReals(record, 5);
      case kTrace:
      case kSolid:
        return copyReals(record, 8);
      case kShape: {
        copyReals(record, 3);
        const double angle = drawing_.f64();
        const int number = drawing_.i16();
        if (erased) return;
        if (number < 0 || number > 255)
          damage(formatText("the SHAPE record at offset %ld gives the shape number %d, none of 0 to 255",
                            static_cast<long long>(offset), number),
                 offset);
        record.fields.u8(static_cast<unsigned>(number));
        optionalReal(record, angle, 0.0, 0x01);
        // The shape file that the last LOAD record before it loaded: its STYLE entry behind STANDARD.
        if (!shapeFiles_.empty()) {
          record.fields.u8(static_cast<unsigned>(shapeFiles_.size()));
          record.options |= 0x02;
        }
        return;
      }
      case kText: {
        copyReals(record, 3);
        const double angle = drawing_.f64();
        const std::string_view text = countedBytes("TEXT", offset);
        record.fields.u16(static_cast<unsigned>(text.size())).raw(text);
        optionalReal(record, angle, 0.0, 0x01);
        return;
      }
      case kLoad: {
        name_ = name("LOAD", offset, kRelease140.fontNameWidth);
        if (!erased && shapeFiles_.size() == kMostShapeFiles)
          damage(formatText("the LOAD record at offset %ld loads more than %ld shape files",
                            static_cast<long long>(offset), static_cast<long long>(kMostShapeFiles)),
                 offset);
        return;
      }
      case kBlock: {
        name_ = name("BLOCK", offset, kMostNameBytes);
        copyReals(record, 2);
        return;
      }
      case kEndblk:
        if (!erased && !openBlock_)
          damage(formatText("the ENDBLK record at offset %ld ends no block definition", static_cast<long long>(offset)),
                 offset);
        if (!erased && blockRepeat_.open())
          damage(formatText("the REPEAT record at offset %ld has no ENDREP record before its block's ENDBLK",
                            static_cast<long long>(blockRepeat_.offset)),
                 blockRepeat_.offset);
        return;
      case kInsert: {
        const std::string_view block = name("INSERT", offset, kMostNameBytes);
        const double x = drawing_.f64(), y = drawing_.f64();
        const double xScale = drawing_.f64(), yScale = drawing_.f64(), rotation = drawing_.f64();
        if (erased) return;
        record.fields.u8(static_cast<unsigned>(insertedBlock(block, offset))).u8(0).f64(x).f64(y);
        optionalReal(record, xScale, 1.0, 0x01);
        optionalReal(record, yScale, 1.0, 0x02);
        optionalReal(record, rotation, 0.0, 0x04);
        return;
      }
      case kRepeat:
        if (erased) return;
        if (repeat().open())
          damage(formatText("the REPEAT record at offset %ld lies among the entities that the REPEAT record at offset "
                            "%ld repeats",
                            static_cast<long long>(offset), static_cast<long long>(repeat().offset)),
                 offset);
        repeat().offset = offset;
        return;
      case kEndrep: {
        const int columns = drawing_.i16(), rows = drawing_.i16();
        record.fields.u16(static_cast<unsigned>(columns) & 0xffff).u16(static_cast<unsigned>(rows) & 0xffff);
        copyReals(record, 2);
        if (!erased) endRepeat(columns, rows, offset);
        return;
      }
    }
  }

  void openBlockAt(std::string_view block, std::int64_t offset) {
    const long long at = offset;
    if (openBlock_)
      damage(formatText("the BLOCK record at offset %ld lies inside the block definition from offset %ld", at,
                        static_cast<long long>(blockOffset_)),
             offset);
    if (block.empty()) damage(formatText("the BLOCK record at offset %ld gives the block no name", at), offset);
    if (blockIndex_.count(std::string(block)))
      damage(formatText("the BLOCK record at offset %ld defines the block %s a second time", at, std::string(block)),
             offset);
    if (definitionBytes_ > kMostDefinitionBytes)
      damage(formatText("the BLOCK record at offset %ld begins a block definition behind %ld bytes of them, more than "
                        "a block table's offset reaches",
                        at, static_cast<long long>(definitionBytes_)),
             offset);
    if (blocks_.size() == kMostBlocks)
      damage(formatText("the BLOCK record at offset %ld defines more than %ld blocks", at,
                        static_cast<long long>(kMostBlocks)),
             offset);
    blockIndex_[std::string(block)] = blocks_.size();
    blocks_.push_back({std::string(block), {}});
    openBlock_ = blocks_.size() - 1;
    blockOffset_ = offset;
  }

  std::size_t insertedBlock(std::string_view block, std::int64_t offset) {
    const auto found = blockIndex_.find(std::string(block));
    if (found == blockIndex_.end())
      damage(formatText("the INSERT record at offset %ld names the block %s, which no BLOCK record before it defines",
                        static_cast<long long>(offset), std::string(block)),
             offset);
    if (openBlock_ && found->second == *openBlock_)
      damage(formatText("the INSERT record at offset %ld inserts the block %s inside its own definition",
                        static_cast<long long>(offset), std::string(block)),
             offset);
    return found->second;
  }

  void endRepeat(int columns, int rows, std::int64_t offset) {
    const long long at = offset;
    OpenRepeat& open = repeat();
    if (!open.open()) damage(formatText("the ENDREP record at offset %ld has no REPEAT record before it", at), offset);
    if (columns < 1 || rows < 1)
      damage(formatText("the ENDREP record at offset %ld repeats its entities in %d columns and %d rows", at, columns,
                        rows),
             offset);
    const std::int64_t repeated = offset - open.offset;
    const std::int64_t copies = std::int64_t{columns} * rows - 1;
    if (copies * repeated * kMostDxfPerRecordByte > kMostRepeatedBytesPerDrawingByte * drawing_.size())
      damage(formatText("the ENDREP record at offset %ld repeats %ld bytes of entity records %d x %d times, more than "
                        "the DXF may hold",
                        at, static_cast<long long>(repeated), columns, rows),
             offset);
    open.offset = -1;
  }

  // The layers written: those in use, those that entities or the header name, and layer 0.
  void chooseLayers() {
    std::set<int> layers(layersUsed_);
    layers.insert(0);
    layers.insert(currentLayer_);
    for (int layer = 0; layer < kLayers; ++layer)
      if (colours_[layer] != kUnusedLayer) layers.insert(layer);
    for (const int layer : layers) {
      layerIndex_[layer] = static_cast<std::uint16_t>(layerNumbers_.size());
      layerNumbers_.push_back(layer);
    }
  }

  // A layer's colour as the LAYER table holds it: negative for a layer turned off.
  int layerColour(int layer) const {
    const int stored = colours_[layer];
    if (stored == kUnusedLayer) return kWhite;
    const int colour = (stored & ~kLayerOff) == 0 ? kWhite : stored & ~kLayerOff;
    return stored & kLayerOff ? -colour : colour;
  }

  std::string_view at(std::int64_t offset, std::int64_t count) const { return drawing_.bytesAt(offset, count); }
  double real(std::int64_t offset) {
    drawing_.seek(offset);
    return drawing_.f64();
  }

  void writeVariables(Bytes& out) {
    for (const ReleaseHeaderVar& var : kRelease140Header) {
      if (var.type == 'Q') continue;  // the UCS and VPORT descriptors, written before
      const VariablePlace& place = *std::find_if(std::begin(kPlaces), std::end(kPlaces),
                                                 [&](const VariablePlace& p) { return p.name == var.name; });
      switch (var.type) {
        case '5':
          out.raw(at(place.offset, 24));
          break;
        case '2':
          if (place.single)
            out.raw(at(place.offset, 8)).raw(at(place.offset, 8));
          else
            out.raw(at(place.offset, 16));
          break;
        case '1':
          out.raw(at(place.offset, 8));
          break;
        case '8':
          out.u16(layerIndex_.at(currentLayer_));
          break;
        case 'X':
          out.u16(kByLayer);  // entities take their layer's colour
          break;
        default:
          out.raw(at(place.offset, 2));
      }
    }
  }

  // The active viewport, from the header's view, snap and grid; its other values Release 12's defaults.
  void writeViewport(Bytes& out) {
    const double centreX = real(kViewCentreOffset), centreY = real(kViewCentreOffset + 8);
    const double snap = real(kSnapOffset + 2), grid = real(kGridOffset + 2);
    out.u8(0).field("*ACTIVE", kNameWidth);
    for (const double value : {0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, real(kViewSizeOffset), centreX,
                               centreY, real(kAspectRatioOffset), 50.0, 0.0, 0.0})
      out.f64(value);
    const auto mode = [&](std::int64_t offset) { return static_cast<unsigned>(headerI16(offset)) & 0xffff; };
    out.u16(0).u16(100).u16(1).u16(0).u16(mode(kSnapOffset)).u16(mode(kGridOffset)).u16(0).u16(0);
    for (const double value : {0.0, 0.0, 0.0, snap, snap, grid, grid}) out.f64(value);
  }

  void writeRecord(Bytes& out, const Record& record) {
    const std::int64_t length = kRecordHeadSize + record.fields.size();
    const std::uint16_t layer = record.kind & kDeletedBit ? 0 : layerIndex_.at(record.layer);
    out.u8(record.kind).u8(0).u16(static_cast<unsigned>(length)).u16(layer).u16(record.options);
    out.raw(record.fields.view());
  }

  void layOut() {
    chooseLayers();
    Bytes out;
    out.data().resize(DrawingHeader::kSize, 0);
    // The UCS table's descriptor (no entry) and the VPORT table's, then the variables.
    const std::int64_t vportDescriptor = out.size() + 10;
    out.descriptor(0, 0, 0).descriptor(0, 0, 0);
    writeVariables(out);
    const std::int64_t vportStart = out.size();
    writeViewport(out);
    const std::int64_t linetypeStart = out.size();
    out.u8(0).field("CONTINUOUS", kNameWidth).field("Solid line", 48).u8('A').u8(0).f64(0);
    const std::int64_t layerStart = out.size();
    for (const int layer : layerNumbers_)
      out.u8(0).field(std::to_string(layer), kNameWidth).u16(static_cast<unsigned>(layerColour(layer)) & 0xffff).u16(0);
    const std::int64_t styleStart = out.size();
    const std::int64_t fontWidth = kRelease140.fontNameWidth;
    out.u8(0).field("STANDARD", kNameWidth).f64(0).f64(1).f64(0).u8(0).raw(at(kTextSizeOffset, 8));
    out.field("txt", fontWidth).field("", fontWidth);
    for (const std::string& file : shapeFiles_)
      out.u8(1).field("", kNameWidth).f64(0).f64(1).f64(0).u8(0).f64(0).field(file, fontWidth).field("", fontWidth);
    const std::int64_t styleEntrySize = 1 + kNameWidth + 8 + 8 + 8 + 1 + 8 + 2 * fontWidth;
    const std::int64_t entitiesStart = out.size();
    for (const Record& record : entities_) writeRecord(out, record);
    const std::int64_t entitiesEnd = out.size();
    Bytes definitions;
    std::vector<std::int64_t> definitionOffsets;
    for (const Block& block : blocks_) {
      definitionOffsets.push_back(definitions.size());
      for (const Record& record : block.records) writeRecord(definitions, record);
    }
    const std::int64_t blockTableStart = out.size();
    for (std::size_t i = 0; i < blocks_.size(); ++i)
      out.u8(0).field(blocks_[i].name, kNameWidth).u16(0).u32(static_cast<std::uint32_t>(definitionOffsets[i]));
    const std::int64_t blockDefsStart = out.size();
    out.raw(definitions.view());

    Bytes prologue;
    prologue.field("AC1.40", DrawingHeader::kVersionBlockSize)
        .u32(static_cast<std::uint32_t>(entitiesStart))
        .u32(static_cast<std::uint32_t>(entitiesEnd))
        .u32(static_cast<std::uint32_t>(blockDefsStart))
        .u32(0)
        .u32(0)
        .u32(0)
        .u16(kBlockEntrySize)
        .u16(static_cast<unsigned>(blocks_.size()))
        .u16(0)
        .u32(static_cast<std::uint32_t>(blockTableStart))
        .descriptor(kLayerEntrySize, layerNumbers_.size(), layerStart)
        .descriptor(static_cast<std::uint16_t>(styleEntrySize), 1 + shapeFiles_.size(), styleStart)
        .descriptor(kLtypeEntrySize, 1, linetypeStart)
        .descriptor(0, 0, entitiesStart)
        .raw(at(kInsBaseOffset, 24))
        .u16(recordCount_);
    out.writeAt(0, prologue);
    out.writeAt(vportDescriptor, Bytes().descriptor(kVportEntrySize, 1, vportStart));
    result_.bytes = std::move(out.data());
  }

  DrawingReader drawing_;
  const std::string& drawingName_;
  // The name that the last LOAD or BLOCK record read gives.
  std::string_view name_;
  Release140Drawing result_;
  bool readingRecords_ = false;
  std::int64_t recordsEnd_ = 0;
  int recordCount_ = 0;
  int currentLayer_ = 0;
  std::array<int, kLayers> colours_{};
  std::vector<Record> entities_;
  std::vector<Block> blocks_;
  std::map<std::string, std::size_t> blockIndex_;
  std::optional<std::size_t> openBlock_;
  std::int64_t definitionBytes_ = 0;
  long long blockOffset_ = 0;
  OpenRepeat entitiesRepeat_, blockRepeat_;
  std::vector<std::string> shapeFiles_;
  std::set<int> layersUsed_;
  std::map<int, std::uint16_t> layerIndex_;
  std::vector<int> layerNumbers_;
};

}  // namespace

Release140Drawing readRelease140Drawing(std::span<const std::uint8_t> drawing, const std::string& name) {
  return Reader(drawing, name).read();
}

std::vector<UntranslatedBytes> release140UntranslatedBytes(std::span<const std::uint8_t> drawing) {
  std::vector<UntranslatedBytes> stretches;
  if (static_cast<std::int64_t>(drawing.size()) < kRelease140HeaderSize) return stretches;
  stretches.push_back({kCurrentColourOffset, 2, "current colour"});
  std::int64_t end = 0;
  for (int i = 3; i >= 0; --i) end = end << 8 | drawing[static_cast<std::size_t>(kRecordsEndOffset + i)];
  const auto size = static_cast<std::int64_t>(drawing.size());
  if (end >= kRelease140HeaderSize && end < size)
    stretches.push_back({end, size - end, "bytes behind the entity records"});
  return stretches;
}

}  // namespace morvane
