// printf-style formatting of the program's fixed format texts ("\n 10\n%lf\n 20\n%lf"), with
// exactly the bytes of C's printf for the conversions they use: %s, %d, %ld, %x, %lx, %lf,
// each with an optional '0' flag, width and precision ("%6d", "%13s", "%02d", "%.1lf").
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace morvane {

// One value for a conversion of a format text.
class FormatArg {
 public:
  enum class Kind { text, integer, real };
  FormatArg(std::string_view text) : kind_(Kind::text), text_(text) {}
  FormatArg(const char* text) : kind_(Kind::text), text_(text) {}
  FormatArg(const std::string& text) : kind_(Kind::text), text_(text) {}
  FormatArg(int value) : kind_(Kind::integer), integer_(value) {}
  FormatArg(long value) : kind_(Kind::integer), integer_(value) {}
  FormatArg(long long value) : kind_(Kind::integer), integer_(value) {}
  FormatArg(unsigned value) : kind_(Kind::integer), integer_(value) {}
  FormatArg(unsigned long value) : kind_(Kind::integer), integer_(static_cast<long long>(value)) {}
  FormatArg(double value) : kind_(Kind::real), real_(value) {}

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  long long integer() const { return integer_; }
  double real() const { return real_; }

 private:
  Kind kind_;
  std::string_view text_;
  long long integer_ = 0;
  double real_ = 0.0;
};

// Appends `format` filled with `args` to `out`. With `crlf`, every "\n" of the result (in the
// format text and in the values) is written as CR LF, as a DOS text-mode stream writes it.
// A conversion whose value is missing or of the wrong kind is a programming error and throws
// std::logic_error.
void formatInto(std::string& out, std::string_view format, std::initializer_list<FormatArg> args,
                bool crlf = false);

// The formatted text as a string, without newline translation.
template <typename... Args>
std::string formatText(std::string_view format, const Args&... args) {
  std::string out;
  formatInto(out, format, {FormatArg(args)...});
  return out;
}

}  // namespace morvane
