#include "entities/extended_data.h"

#include <cstring>
#include <string>

#include "dwg/release_description.h"

namespace morvane {

namespace {

// The items' bytes, read with every read checked against their end.
class ItemReader {
 public:
  explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}
  bool done() const { return at_ == bytes_.size(); }
  bool fits(std::size_t count) const { return bytes_.size() - at_ >= count; }
  std::uint8_t u8() { return static_cast<std::uint8_t>(bytes_[at_++]); }
  std::uint16_t u16() {
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | u8() << 8);
  }
  std::uint32_t u32() {
    const std::uint32_t low = u16();
    return low | std::uint32_t{u16()} << 16;
  }
  double f64() {
    double value;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  std::string_view take(std::size_t count) {
    const std::string_view part = bytes_.substr(at_, count);
    at_ += count;
    return part;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// The name of APPID table entry `index`, as its entry holds it behind its flag byte. The lookup
// is not counted among the bytes that the walk has read: a drawing's records may name their
// application many more times than the table's bytes would allow.
std::string appidName(TranslationRun& run, std::uint16_t index) {
  DrawingReader& drawing = run.drawing;
  const DrawingReader::Place resume = drawing.place();
  const TableDescriptor table = readHeaderTable(drawing, run.release->appid);
  drawing.seek(std::int64_t{tableEntryOffset(table.start, index, table.entrySize)} + 1);
  std::string name;
  if (index < table.count && drawing.canRead(kNameWidth)) {
    const std::string_view field = drawing.bytes(kNameWidth);
    name.assign(field.substr(0, field.find('\0')));
  }
  drawing.restore(resume);
  return name;
}

std::string hexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0f];
  }
  return text;
}

}  // namespace

bool writeExtendedData(TranslationRun& run, const EntityCommon& common) {
  DxfWriter& dxf = run.dxf;
  const std::int64_t start = dxf.mark();
  ItemReader items(common.extendedData);
  while (!items.done()) {
    const unsigned type = items.u8();
    const int code = 1000 + static_cast<int>(type);
    bool fits = true;
    switch (type) {
      case 0:  // a text: a length byte and its bytes
      case 4:  // binary data, written in hexadecimal
      {
        if (!items.fits(1)) {
          fits = false;
          break;
        }
        const std::size_t length = items.u8();
        if (!(fits = items.fits(length))) break;
        const std::string_view text = items.take(length);
        dxf.write("\n%d\n%s", code, type == 0 ? std::string(text) : hexText(text));
      } break;
      case 1:  // the application's name, an APPID table index
      case 3:  // a layer's name, a LAYER table index
        if (!(fits = items.fits(2))) break;
        if (type == 1)
          dxf.write("\n1001\n%s", appidName(run, items.u16()));
        else
          dxf.write("\n1003\n%s", run.layerNames.name(items.u16()));
        break;
      case 2:  // a brace: 0 opens, 1 closes
        if (!(fits = items.fits(1))) break;
        dxf.write("\n1002\n%s", items.u8() == 0 ? "{" : "}");
        break;
      case 5:  // a handle, eight bytes
        if (!(fits = items.fits(8))) break;
        {
          HandleText room;
          dxf.write("\n1005\n%s", handleText(items.take(8), room));
        }
        break;
      case 10:
      case 11:
      case 12:
      case 13:  // a point
        if (!(fits = items.fits(24))) break;
        {
          const double x = items.f64(), y = items.f64(), z = items.f64();
          dxf.write("\n%d\n%lf\n%d\n%lf\n%d\n%lf", code, x, code + 10, y, code + 20, z);
        }
        break;
      case 40:
      case 41:
      case 42:  // a real, a distance, a scale factor
        if (!(fits = items.fits(8))) break;
        dxf.write("\n%d\n%lf", code, items.f64());
        break;
      case 70:  // a 16-bit integer
        if (!(fits = items.fits(2))) break;
        dxf.write("\n1070\n%6d", int{static_cast<std::int16_t>(items.u16())});
        break;
      case 71:  // a 32-bit integer
        if (!(fits = items.fits(4))) break;
        dxf.write("\n1071\n%ld", static_cast<long long>(static_cast<std::int32_t>(items.u32())));
        break;
      default:
        fits = false;
    }
    if (!fits) {
      dxf.rollback(start);
      return false;
    }
  }
  return true;
}

}  // namespace morvane
