#include "dxf/format_text.h"

#include <stdexcept>

#include "dxf/number_format.h"

namespace morvane {

namespace {

void appendLiteral(std::string& out, std::string_view text, bool crlf) {
  if (!crlf) {
    out.append(text);
    return;
  }
  std::size_t start = 0;
  for (std::size_t newline = text.find('\n'); newline != std::string_view::npos;
       newline = text.find('\n', start)) {
    out.append(text.substr(start, newline - start));
    out.append("\r\n");
    start = newline + 1;
  }
  out.append(text.substr(start));
}

const FormatArg& nextArg(std::initializer_list<FormatArg> args, std::size_t& index,
                         FormatArg::Kind kind) {
  if (index >= args.size() || args.begin()[index].kind() != kind)
    throw std::logic_error("format text and values do not match");
  return args.begin()[index++];
}

}  // namespace

void formatInto(std::string& out, std::string_view format, std::initializer_list<FormatArg> args,
                bool crlf) {
  std::size_t argIndex = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    const std::size_t percent = format.find('%', i);
    if (percent == std::string_view::npos) {
      appendLiteral(out, format.substr(i), crlf);
      break;
    }
    appendLiteral(out, format.substr(i, percent - i), crlf);
    i = percent + 1;
    if (i < format.size() && format[i] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    bool zeroPad = false;
    if (i < format.size() && format[i] == '0') {
      zeroPad = true;
      ++i;
    }
    int width = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') width = width * 10 + (format[i++] - '0');
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      precision = 0;
      ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9')
        precision = precision * 10 + (format[i++] - '0');
    }
    bool isLong = false;
    while (i < format.size() && format[i] == 'l') {
      isLong = true;
      ++i;
    }
    if (i >= format.size()) throw std::logic_error("incomplete conversion in format text");
    const char conversion = format[i++];
    switch (conversion) {
      case 's': {
        const std::string_view text = nextArg(args, argIndex, FormatArg::Kind::text).text();
        if (static_cast<int>(text.size()) < width) out.append(width - text.size(), ' ');
        appendLiteral(out, text, crlf);
        break;
      }
      case 'd': {
        const long long value = nextArg(args, argIndex, FormatArg::Kind::integer).integer();
        if (zeroPad && width > 0) {
          std::string digits;
          appendInteger(digits, value < 0 ? -value : value);
          const int signWidth = value < 0 ? 1 : 0;
          if (value < 0) out.push_back('-');
          if (static_cast<int>(digits.size()) + signWidth < width)
            out.append(width - signWidth - digits.size(), '0');
          out.append(digits);
        } else {
          appendInteger(out, value, width);
        }
        break;
      }
      case 'x': {
        const long long value = nextArg(args, argIndex, FormatArg::Kind::integer).integer();
        appendHex(out, isLong ? static_cast<unsigned long long>(value) : static_cast<std::uint32_t>(value));
        break;
      }
      case 'f':
        appendFixed(out, nextArg(args, argIndex, FormatArg::Kind::real).real(), precision < 0 ? 6 : precision, width);
        break;
      default:
        throw std::logic_error("unsupported conversion in format text");
    }
  }
  if (argIndex != args.size()) throw std::logic_error("format text and values do not match");
}

}  // namespace morvane
