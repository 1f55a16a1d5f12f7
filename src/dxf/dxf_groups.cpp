#include "dxf/dxf_groups.h"

#include <charconv>
#include <cstring>
#include <string>

namespace morvane {

std::string_view DxfGroupReader::nextLine() {
  const char* const begin = text_.data() + position_;
  const std::size_t rest = text_.size() - position_;
  const auto* const end = static_cast<const char*>(std::memchr(begin, '\n', rest));
  ++linesRead_;
  if (!end) {
    position_ = text_.size();
    return {begin, rest};
  }
  position_ += static_cast<std::size_t>(end - begin) + 1;
  return {begin, static_cast<std::size_t>(end - begin) - (end != begin && end[-1] == '\r')};
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool DxfGroupReader::next(DxfGroup& group) {
  if (position_ >= text_.size()) return false;
  groupLine_ = linesRead_ + 1;
  const std::string_view codeLine = trimmed(nextLine());
  const char* const end = codeLine.data() + codeLine.size();
  const auto [stop, error] = std::from_chars(codeLine.data(), end, group.code);
  if (codeLine.empty() || error != std::errc() || stop != end)
    throw DxfFormatError("line " + std::to_string(groupLine_) + ": the group code \"" + std::string(codeLine) +
                         "\" is not a number");
  if (position_ >= text_.size())
    throw DxfFormatError("line " + std::to_string(groupLine_) + ": the group code " + std::to_string(group.code) +
                         " has no value line after it");
  group.value = nextLine();
  return true;
}

bool DxfGroupReader::atEnd() const { return text_.find_first_not_of(" \t\r\n", position_) == std::string_view::npos; }

}  // namespace morvane
