/*
 * Holds formatText to the output of snprintf, conversion by conversion, over boundary values and
 * repeatable random ones. The format texts are kept as FormatFor objects, which carry the types of
 * their values; text() hands the same characters to snprintf. The second half runs nothing: its
 * static assertions ask whether a format text and a list of types compile together, so a mistake
 * there stops the build.
 */
#include "base/format_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace morvane {
namespace {

// snprintf returns the length of the full text even when it was cut, so the result must stay below
// 512. The longest here is -DBL_MAX under %lf: sign, 309 digits, point, six decimals and two
// brackets, 319 characters.
template <typename T>
std::string printed(const char* format, T value) {
  char text[512];
  const int length = std::snprintf(text, sizeof text, format, value);
  return std::string(text, static_cast<std::size_t>(length));
}

std::vector<int> intValues() {
  std::vector<int> values = {0,        1,        -1,        5,       -5,      9,          10,     -10,
                             99,       100,      99999,     100000,  999999,  1000000,    -99999, -100000,
                             SHRT_MIN, SHRT_MAX, USHRT_MAX, INT_MIN, INT_MAX, INT_MIN + 1};
  // A fixed seed gives the same values in each run, so a failure can be repeated. The shift by 0
  // to 31 spreads them over all lengths: unshifted they use the full range, shifted by 31 they are
  // 0 or -1.
  std::mt19937 random(11);
  for (int i = 0; i < 5000; ++i) values.push_back(static_cast<int>(random()) >> (i % 32));
  return values;
}

std::vector<long> longValues() {
  std::vector<long> values = {0,           1,       -1,      999999999, 1000000000, 9999999999, -999999999,
                              -1000000000, INT_MIN, INT_MAX, UINT_MAX,  LONG_MIN,   LONG_MAX};
  std::mt19937_64 random(13);
  // As for int, with shifts of 0 to 63 for the 64 bits of a long.
  for (int i = 0; i < 5000; ++i) values.push_back(static_cast<long>(random()) >> (i % 64));
  return values;
}

std::vector<double> realValues() {
  // Signed zeros, infinities and NaNs come first. Some of the others test rounding: 0.25 is stored
  // exactly and lies halfway for %.1lf, where rounding to even gives 0.2, and 0.0078125 lies
  // halfway at six decimals.
  std::vector<double> values = {0.0,
                                -0.0,
                                INFINITY,
                                -INFINITY,
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(),
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_MIN,
                                std::numeric_limits<double>::denorm_min(),
                                0.05,
                                -0.05,
                                0.25,
                                -0.25,
                                0.0078125,
                                -0.0000005,
                                1e-7,
                                -1e-7,
                                123456.5,
                                1.0 / 3.0};
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  // Eight values for each of 601 powers of ten cover numbers that print as zero as well as some
  // with about 300 digits.
  for (int exponent = -300; exponent <= 300; ++exponent)
    for (int i = 0; i < 8; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent));
  return values;
}

// Each conversion of the program's format texts, between literal text, against snprintf.
TEST(FormatText, IntegerConversionsMatchPrintf) {
  // The brackets in each text show that padding falls inside them and that the literal characters
  // around a conversion survive.
  const FormatFor<int> intFormats[] = {"<%d>", "<%6d>", "<%02d>"};
  for (const auto format : intFormats)
    for (const int value : intValues())
      ASSERT_EQ(formatText(format, value), printed(format.text(), value)) << format.text();
  const FormatFor<long> longFormats[] = {"<%ld>", "<%10ld>"};
  for (const auto format : longFormats)
    for (const long value : longValues())
      ASSERT_EQ(formatText(format, value), printed(format.text(), value)) << format.text();
  // A signed int is accepted for %x and printed as its unsigned pattern, so -1 gives ffffffff. The
  // cast is for snprintf, which expects an unsigned argument.
  const FormatFor<int> hexFormats[] = {"<%x>", "<%6x>", "<%08x>"};
  for (const auto format : hexFormats)
    for (const int value : intValues())
      ASSERT_EQ(formatText(format, value), printed(format.text(), static_cast<unsigned>(value)))
          << format.text() << value;
  for (const long value : longValues())
    ASSERT_EQ(formatText("<%lx>", static_cast<unsigned long>(value)),
              printed("<%lx>", static_cast<unsigned long>(value)));
}

TEST(FormatText, RealConversionsMatchPrintf) {
  const FormatFor<double> formats[] = {"<%lf>", "<%6lf>", "<%.1lf>"};
  for (const auto format : formats)
    for (const double value : realValues())
      ASSERT_EQ(formatText(format, value), printed(format.text(), value)) << format.text();
}

TEST(FormatText, TextConversionsMatchPrintf) {
  const FormatFor<std::string_view> formats[] = {"<%s>", "<%13s>"};
  // The width is a minimum: 13 characters get no padding and longer texts are not cut. "100%d" as
  // a value must come out unchanged, not be read as a format. The same text is passed as a
  // pointer, a string and a view.
  for (const auto format : formats)
    for (const char* value : {"", "A", "ARC1.DWG", "exactly13char", "a name longer than thirteen", "100%d", "a\nb"}) {
      ASSERT_EQ(formatText(format, value), printed(format.text(), value)) << format.text() << " " << value;
      ASSERT_EQ(formatText(format, std::string(value)), printed(format.text(), value));
      ASSERT_EQ(formatText(format, std::string_view(value)), printed(format.text(), value));
    }
}

TEST(FormatText, SeveralValuesAndPercentSign) {
  EXPECT_EQ(formatText("\n 10\n%lf\n 20\n%lf", 1.5, -2.0), "\n 10\n1.500000\n 20\n-2.000000");
  EXPECT_EQ(formatText("%02d/%02d/%02d %d%%", 7, 12, 88, 50), "07/12/88 50%");
  EXPECT_EQ(formatText("%13s%10ld", "ARC1.DWG", 12345L), "     ARC1.DWG     12345");
}

// A format text as a template argument, for the checks below.
template <std::size_t N>
struct LiteralText {
  // N counts the closing NUL, which is copied too, so chars can be used as an ordinary C string.
  constexpr LiteralText(const char (&text)[N]) { std::copy_n(text, N, chars); }
  char chars[N];
};

// Whether `Text` compiles as the format text of values of the types Args: the check of
// FormatFor's constructor, where a text and its values do not match, stops the build.
template <LiteralText Text, typename... Args>
concept FitsValues = requires {
  typename std::integral_constant<bool, (FormatFor<Args...>(Text.chars), true)>;
};

// A short fits an integer conversion and a std::string fits %s; %% takes no value, as the next
// line shows with an empty list of types.
static_assert(FitsValues<"\n 10\n%6lf%%%.1lf %6d %02d %lx %s", double, double, int, short, unsigned long, std::string>);
static_assert(FitsValues<"no conversion, 100%%">);
// Values that do not fit their conversions, and conversions the program does not write.
static_assert(!FitsValues<"%d", double>);
static_assert(!FitsValues<"\n 10\n%lf", int>);
static_assert(!FitsValues<"%s", int>);
static_assert(!FitsValues<"%d", const char*>);
// Too few values are refused, and on the next line too many.
static_assert(!FitsValues<"%d %d", int>);
static_assert(!FitsValues<"%d", int, int>);
// A percent sign at the end begins a conversion that never comes.
static_assert(!FitsValues<"100%", int>);
static_assert(!FitsValues<"%q", int>);
// Precision is refused for integers, and zero padding for reals on the next line, although printf
// knows both.
static_assert(!FitsValues<"%.2d", int>);
static_assert(!FitsValues<"%06lf", double>);

}  // namespace
}  // namespace morvane
