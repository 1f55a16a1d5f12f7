#include "dwg/drawing_reader.h"

#include <algorithm>

#include "base/format_text.h"
#include "base/translation_stop.h"

namespace morvane {

DrawingReader::DrawingReader(std::shared_ptr<const FileBytes> bytes, std::string name)
    : bytes_(std::move(bytes)),
      data_(bytes_->data()),
      size_(static_cast<std::int64_t>(bytes_->size())),
      name_(std::move(name)) {}

DrawingReader::DrawingReader(std::vector<std::uint8_t> bytes, std::string name)
    : DrawingReader(std::make_shared<const FileBytes>(std::move(bytes)), std::move(name)) {}

namespace {

// `field` up to its first NUL; its control bytes counted in `counted`, the text standing at
// drawing offset `offset`.
std::string_view noted(std::string_view field, std::int64_t offset, DrawingReader::ControlBytes& counted) {
  const std::string_view text = field.substr(0, field.find('\0'));
  const auto count = std::count_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32; });
  if (count > 0) counted.add({count, offset});
  return text;
}

}  // namespace

std::string_view DrawingReader::textField(std::int64_t width) {
  const std::int64_t offset = position_;
  return noted(bytes(width), offset, controlBytes_);
}

std::string_view DrawingReader::countedText() {
  const std::uint16_t length = u16();
  const std::int64_t offset = position_;
  return noted(bytes(length), offset, controlBytes_);
}

void DrawingReader::shortRead(std::int64_t count) const {
  const std::string reason =
      formatText("%s ends at offset %ld: %ld %s needed at offset %ld", name_, static_cast<long long>(size()),
                 static_cast<long long>(count), count == 1 ? "byte" : "bytes", static_cast<long long>(position_));
  TranslationStop stop(TranslationStop::Kind::damagedDrawing, "\n\n\nerror : " + reason, reason, position_);
  stop.setCutShort(size());
  throw stop;
}

}  // namespace morvane
