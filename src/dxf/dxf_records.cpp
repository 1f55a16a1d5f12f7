#include "dxf/dxf_records.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace morvane {

namespace {

// The line of `text` that starts at `at` (its end, CR LF or LF, left out); `at` becomes the
// start of the next.
std::string_view lineAt(std::string_view text, std::size_t& at) {
  const std::size_t end = std::min(text.find('\n', at), text.size());
  std::string_view line = text.substr(at, end - at);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  at = end + 1;
  return line;
}

// The value of a plain decimal, as most reals of a DXF are: a minus or not, digits, and a point
// and digits or not, nothing after them, of at most 2^53 without its point and 22 decimals or
// fewer; from those exact as doubles one division rounds it as from_chars does. False for any
// other value.
bool plainDecimal(std::string_view value, double& number) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* at = value.data();
  const char* const end = at + value.size();
  const bool negative = at != end && *at == '-';
  at += negative;
  std::uint64_t digits = 0;
  // The digits from `at` on into `digits`; how many.
  const auto readDigits = [&] {
    const char* const from = at;
    for (unsigned digit = 0; at != end && (digit = static_cast<unsigned char>(*at) - unsigned{'0'}) < 10; ++at)
      digits = digits * 10 + digit;
    return at - from;
  };
  const std::ptrdiff_t whole = readDigits();
  std::ptrdiff_t decimals = 0;
  if (at != end && *at == '.') {
    ++at;
    decimals = readDigits();
    if (decimals == 0) return false;
  }
  if (at != end || whole == 0 || whole + decimals > 19 || decimals > 22 || digits > (std::uint64_t{1} << 53))
    return false;
  number = static_cast<double>(digits) / kPowers[decimals];
  if (negative) number = -number;
  return true;
}

}  // namespace

double dxfReal(std::string_view value, double otherwise) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  double number = otherwise;
  if (plainDecimal(value, number)) return number;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  return error == std::errc() && std::isfinite(number) ? number : otherwise;
}

const DxfGroup* DxfRecord::find(int code) const {
  for (const DxfGroup& group : groups)
    if (group.code == code) return &group;
  return nullptr;
}

double DxfRecord::real(int code, double otherwise) const {
  const DxfGroup* group = find(code);
  return group ? dxfReal(group->value, otherwise) : otherwise;
}

int DxfRecord::integer(int code, int otherwise) const {
  const double number = real(code, otherwise);
  return std::abs(number) < 1e9 ? static_cast<int>(number) : otherwise;
}

std::string_view DxfRecord::text(int code, std::string_view otherwise) const {
  const DxfGroup* group = find(code);
  return group ? group->value : otherwise;
}

void DxfRecordStream::advance() {
  try {
    more_ = reader_.next(current_);
  } catch (const DxfFormatError&) {
    more_ = false;
  }
}

bool DxfRecordStream::nextInSection(DxfRecord& record) {
  while (more_ && current_.code != 0) advance();
  if (!more_ || is(0, "ENDSEC")) return false;
  readEntity(record);
  return true;
}

void DxfRecordStream::readEntity(DxfRecord& record) {
  readRecord(record);
  std::size_t count = 0;
  const bool followed = record.kind == "POLYLINE" || (record.kind == "INSERT" && record.integer(66) == 1);
  while (followed && more_ && current_.code == 0 && (current_.value == "VERTEX" || current_.value == "ATTRIB")) {
    if (record.children.size() <= count) record.children.emplace_back();
    readRecord(record.children[count++]);
  }
  record.children.resize(count);
  if (followed && is(0, "SEQEND")) {
    DxfRecord end;
    readRecord(end);
  }
}

void DxfRecordStream::readRecord(DxfRecord& record) {
  record.kind = current_.value;
  record.groups.clear();
  for (advance(); more_ && current_.code != 0; advance()) record.groups.push_back(current_);
}

std::size_t dxfEntityCut(std::string_view entities, std::size_t from, bool& sectionEnds) {
  sectionEnds = false;
  std::size_t at = std::min(entities.find('\n', from), entities.size()) + 1;  // the line after the one at `from`
  while (at < entities.size()) {
    const std::size_t line = at;
    const std::string_view code = lineAt(entities, at);
    const std::size_t digit = code.find_first_not_of(' ');
    if (digit == std::string_view::npos || code.substr(digit) != "0") continue;
    if (at >= entities.size()) break;  // no name's line after it yet
    std::size_t next = at;
    const std::string_view name = lineAt(entities, next);
    if (name.empty() || name[0] < 'A' || name[0] > 'Z') continue;
    if (next > entities.size()) break;  // the name's line is not whole yet
    sectionEnds = name == "ENDSEC" || name == "EOF";
    if (sectionEnds || (name != "VERTEX" && name != "ATTRIB" && name != "SEQEND")) return line;
  }
  return std::string_view::npos;
}

}  // namespace morvane
