/*
 * Appends a filled format text to a string in one pass: scanFormat hands over literals and
 * conversions in order, and each conversion takes the next argument.
 */
#include "base/format_text.h"

namespace morvane {

void formatInto(std::string& out, std::string_view format, std::initializer_list<FormatArg> args) {
  std::size_t argIndex = 0;
  scanFormat(
      format, [&](std::string_view literal) { out.append(literal); },
      [&](const FormatConversion& conversion) {
        const FormatArg& arg = args.begin()[argIndex++];
        const std::size_t start = out.size();
        // Grown to an upper bound first, then cut back to the end that was written: "%6d" with 42
        // gets 6 + 24 bytes and keeps 6.
        out.resize(start + conversion.room() + arg.text().size());
        char* const first = out.data() + start;
        char* end = first;
        switch (arg.kind()) {
          case ValueKind::integer:
            end = conversion.write(first, arg.integer());
            break;
          case ValueKind::real:
            end = conversion.write(first, arg.real());
            break;
          case ValueKind::text:
            end = conversion.write(first, arg.text(), /*crlf=*/false);
            break;
        }
        out.resize(static_cast<std::size_t>(end - out.data()));
      });
}

}  // namespace morvane
