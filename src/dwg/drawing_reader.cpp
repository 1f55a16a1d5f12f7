#include "dwg/drawing_reader.h"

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

std::string_view DrawingReader::textField(std::int64_t width) {
  const std::string_view field = bytes(width);
  return field.substr(0, field.find('\0'));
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
