// printf-style formatting of the program's fixed format texts ("\n 10\n%lf\n 20\n%lf"), with
// exactly the bytes of C's printf for the conversions they use: %s, %d, %ld, %x, %lx, %lf,
// with an optional width, a precision for %lf ("%.1lf") and a '0' flag for %d and %x ("%02d").
// A format text is checked against the types of its values when the code compiles (FormatFor),
// so a text and values that do not match are a build error, not a failure of the translation.
// The DXF output has its own writer (DxfWriter), which parses each format text once; these
// functions parse the text at every call, for the messages and the console.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/format_conversion.h"

namespace morvane {

// The value that a conversion receives for an argument: an integer for %d and %x, a real for
// %lf, a text for %s.
inline long long formatValue(int value) { return value; }
inline long long formatValue(long value) { return value; }
inline long long formatValue(long long value) { return value; }
inline long long formatValue(unsigned value) { return value; }
inline long long formatValue(unsigned long value) { return static_cast<long long>(value); }
inline double formatValue(double value) { return value; }
inline std::string_view formatValue(std::string_view value) { return value; }

// The kind of value that an argument of type T gives.
template <typename T>
constexpr ValueKind valueKindOf() {
  using Value = decltype(formatValue(std::declval<const T&>()));
  if constexpr (std::is_same_v<Value, double>) return ValueKind::real;
  if constexpr (std::is_same_v<Value, long long>) return ValueKind::integer;
  return ValueKind::text;
}

// A format text whose conversions take values of `Kinds`, as many and in that order: checked by
// the constructor when the code compiles, so that a text that does not fit its values, or
// holds a conversion that FormatConversion does not write, stops the build (the compiler names
// the std::logic_error that the check would throw). It keeps the text's own address: DxfWriter
// finds the text's parse by it.
template <ValueKind... Kinds>
class CheckedFormat {
 public:
  consteval CheckedFormat(const char* text) : text_(text) {
    constexpr ValueKind kinds[] = {Kinds..., ValueKind{}};  // the last one only gives the array a size
    std::size_t count = 0;
    scanFormat(
        text, [](std::string_view) {},
        [&](const FormatConversion& conversion) {
          if (count == sizeof...(Kinds) || conversion.kind() != kinds[count])
            throw std::logic_error("format text and values do not match");
          ++count;
        });
    if (count != sizeof...(Kinds)) throw std::logic_error("format text and values do not match");
  }

  constexpr const char* text() const { return text_; }

 private:
  const char* text_;
};

// The format text that takes values of the types Args. As the type of a function's format
// parameter, before `const Args&... args`, it makes every call's literal text checked against
// that call's values; the types themselves are found from the values.
template <typename... Args>
using FormatFor = CheckedFormat<valueKindOf<Args>()...>;

// One value for a conversion of a format text.
class FormatArg {
 public:
  using Kind = ValueKind;
  template <typename T>
  FormatArg(const T& value) {
    set(formatValue(value));
  }

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  long long integer() const { return integer_; }
  double real() const { return real_; }

 private:
  void set(long long value) {
    kind_ = Kind::integer;
    integer_ = value;
  }
  void set(double value) {
    kind_ = Kind::real;
    real_ = value;
  }
  void set(std::string_view value) {
    kind_ = Kind::text;
    text_ = value;
  }

  Kind kind_ = Kind::integer;
  std::string_view text_;
  long long integer_ = 0;
  double real_ = 0.0;
};

// Appends `format` filled with `args` to `out`, "\n" as it stands. The conversions of `format`
// take `args`, as many and of their kinds: checked when the code compiled (see formatText).
void formatInto(std::string& out, std::string_view format, std::initializer_list<FormatArg> args);

// The formatted text as a string.
template <typename... Args>
std::string formatText(FormatFor<Args...> format, const Args&... args) {
  std::string out;
  formatInto(out, format.text(), {FormatArg(args)...});
  return out;
}

}  // namespace morvane
