#include "dwg/drawing_reader.h"

#include <fstream>

#include "dxf/format_text.h"
#include "platform/translation_stop.h"

namespace morvane {

DrawingReader::DrawingReader(std::vector<std::uint8_t> bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)) {}

bool DrawingReader::load(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<std::size_t>(size));
  return static_cast<bool>(in.read(reinterpret_cast<char*>(bytes.data()), size)) || size == 0;
}

std::string_view DrawingReader::textField(std::int64_t width) {
  const std::string_view field = bytes(width);
  return field.substr(0, field.find('\0'));
}

void DrawingReader::shortRead(std::int64_t count) const {
  const std::string reason = formatText("%s ends at offset %ld: %ld bytes needed at offset %ld", name_,
                                        static_cast<long long>(size()), static_cast<long long>(count),
                                        static_cast<long long>(position_));
  throw TranslationStop("\n\n\nerror : " + reason, reason, position_);
}

}  // namespace morvane
