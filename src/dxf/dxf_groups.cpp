#include "dxf/dxf_groups.h"

#include <charconv>
#include <cstring>
#include <string>

namespace morvane {

std::string_view DxfGroupReader::nextLine() {
  const char* const begin = text_.data() + position_;
  const char* const textEnd = text_.data() + text_.size();
  ++linesRead_;
  // Most lines are a few bytes long: looked through here, without a call.
  const char* end = begin;
  while (end != textEnd && *end != '\n') ++end;
  if (end == textEnd) {
    position_ = text_.size();
    return {begin, static_cast<std::size_t>(end - begin)};
  }
  position_ += static_cast<std::size_t>(end - begin) + 1;
  return {begin, static_cast<std::size_t>(end - begin) - (end != begin && end[-1] == '\r')};
}

namespace {

// The group code of a code line of blanks, up to four digits and blanks, as most are; -1 for
// any other line, read as from_chars reads it.
int plainCode(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  int code = 0;
  std::size_t digits = 0;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9' && digits < 5; ++at, ++digits)
    code = code * 10 + (line[at] - '0');
  if (digits == 0 || digits > 4) return -1;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  return at == line.size() ? code : -1;
}

}  // namespace

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool DxfGroupReader::next(DxfGroup& group) {
  if (position_ >= text_.size()) return false;
  groupLine_ = linesRead_ + 1;
  const std::string_view line = nextLine();
  group.code = plainCode(line);
  if (group.code < 0) {
    const std::string_view codeLine = trimmed(line);
    const char* const end = codeLine.data() + codeLine.size();
    const auto [stop, error] = std::from_chars(codeLine.data(), end, group.code);
    if (codeLine.empty() || error != std::errc() || stop != end)
      throw DxfFormatError("line " + std::to_string(groupLine_) + ": the group code \"" + std::string(codeLine) +
                           "\" is not a number");
  }
  if (position_ >= text_.size())
    throw DxfFormatError("line " + std::to_string(groupLine_) + ": the group code " + std::to_string(group.code) +
                         " has no value line after it");
  group.value = nextLine();
  return true;
}

bool DxfGroupReader::atEnd() const { return text_.find_first_not_of(" \t\r\n", position_) == std::string_view::npos; }

}  // namespace morvane
