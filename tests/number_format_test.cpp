#include "base/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace morvane {
namespace {

// 512 bytes hold the longest text asked for here: -DBL_MAX with "%.9f" has a sign, 309 digits, a
// point and 9 decimals, 320 characters. A longer format would make the returned length exceed the
// buffer.
std::string printed(const char* format, double value) {
  char text[512];
  const int length = std::snprintf(text, sizeof text, format, value);
  return std::string(text, static_cast<std::size_t>(length));
}

// Copies the bits instead of converting the number, which is how NaNs with a chosen payload and
// denormals can be made.
double fromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Both signs of `value` and of its two neighbours.
void addWithNeighbours(std::vector<double>& values, double value) {
  // Six values per call. The callers pass positive values, so the pushed -v supplies the negative
  // half.
  for (const double v : {value, std::nextafter(value, -INFINITY), std::nextafter(value, INFINITY)}) {
    values.push_back(v);
    values.push_back(-v);
  }
}

// Reals that a DXF file can receive: the special values, every decimal and binary magnitude,
// the exact and nearly exact halfway cases of the 6th and of the 1st decimal, denormals, and
// random bit patterns.
std::vector<double> generatedReals() {
  // Some of these test the sign of a result that rounds to nothing: -0.04 with one decimal must
  // give "-0.0", and -1e-7 with six gives "-0.000000".
  std::vector<double> values = {0.0,
                                -0.0,
                                INFINITY,
                                -INFINITY,
                                std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(),
                                fromBits(0x7ff0000000000001),  // signalling NaN
                                fromBits(0xfff8000000000123),  // negative NaN with a payload
                                DBL_MAX,
                                -DBL_MAX,
                                DBL_MIN,
                                -DBL_MIN,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                -1e-7,
                                -4e-7,
                                -5e-7,
                                -0.04,
                                -0.05,
                                0.05,
                                999999.9999995,
                                1e15,
                                9007199254740993.0,
                                3.141592653589793};
  // The fixed seed repeats the same values on each run with the same standard library, so a
  // reported mismatch can be reproduced.
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  for (int exponent = -300; exponent <= 300; ++exponent) {
    addWithNeighbours(values, std::pow(10.0, exponent));
    for (int i = 0; i < 4; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent));
  }
  // From the smallest denormal, 2^-1074, to the largest power of two a double holds. The lower
  // neighbour of 2^-1074 is zero, so both zeros come up again here.
  for (int exponent = -1074; exponent <= 1023; ++exponent) addWithNeighbours(values, std::ldexp(1.0, exponent));
  // Exact halfway cases: odd multiples of 1/128 have seven decimals ending in 5, odd multiples
  // of 1/4 two decimals ending in 5.
  for (std::int64_t odd = 1; odd < 40000; odd += 2) {
    // 1/128 is 0.0078125, an exact tie at the sixth decimal, and 1/4 is 0.25, a tie at the first.
    // Rounding ties to even gives 0.007812 and 0.2, where rounding them up would give 0.007813 and
    // 0.3.
    addWithNeighbours(values, static_cast<double>(odd) / 128.0);
    addWithNeighbours(values, static_cast<double>(odd) / 4.0);
  }
  // The same ties with numerators just below 2^52, which still fit a double's 53-bit significand,
  // so the division stays exact while the whole part is large.
  for (std::int64_t odd = (std::int64_t{1} << 52) - 999; odd < (std::int64_t{1} << 52); odd += 2) {
    values.push_back(static_cast<double>(odd) / 128.0);
    values.push_back(static_cast<double>(odd) / 4.0);
  }
  // Nearly halfway: the double nearest to n + 0.5 units of the 6th and of the 1st decimal.
  std::uniform_int_distribution<std::int64_t> units(0, 99999999999);
  // The first 2000 units are consecutive, to cover small numbers closely; the rest are random.
  // Most such decimals have no exact double, so the right rounding depends on which side of the
  // tie the double lies.
  for (int i = 0; i < 20000; ++i) {
    const std::int64_t n = i < 2000 ? i : units(random);
    addWithNeighbours(values, (static_cast<double>(n) + 0.5) / 1e6);
    addWithNeighbours(values, (static_cast<double>(n) + 0.5) / 10.0);
  }
  // Bits 1 to 2^52 - 1 leave the sign and exponent fields zero, so each pattern is a positive
  // denormal.
  std::uniform_int_distribution<std::uint64_t> denormalBits(1, (std::uint64_t{1} << 52) - 1);
  for (int i = 0; i < 2000; ++i) values.push_back(fromBits(denormalBits(random)));
  std::uniform_int_distribution<std::uint64_t> anyBits;
  for (int i = 0; i < 20000; ++i) values.push_back(fromBits(anyBits(random)));
  std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
  for (int i = 0; i < 50000; ++i) values.push_back(coordinate(random));
  return values;
}

// 10^0 to 10^17.
constexpr auto kDecimalUnits = [] {
  std::array<std::uint64_t, 18> units{};
  units[0] = 1;
  for (std::size_t i = 1; i < units.size(); ++i) units[i] = units[i - 1] * 10;
  return units;
}();

// A printf format and the precision passed to writeFixed; the two must ask for the same number of
// decimals.
struct FixedCase {
  const char* format;
  int precision;
};

// The buffer is sized for 9 decimals, the largest precision used here; a case with more needs a
// larger fixedRoom argument. The returned length delimits the text.
std::string fixed(double value, int precision) {
  char text[fixedRoom(9)];
  return std::string(text, writeFixed(text, value, precision));
}

TEST(NumberFormat, FixedMatchesPrintfForEveryGeneratedValue) {
  static const std::vector<double> values = generatedReals();
  for (const FixedCase& c : {FixedCase{"%f", 6}, FixedCase{"%.1f", 1}, FixedCase{"%.9f", 9}}) {
    int mismatches = 0;
    for (const double value : values) {
      const std::string text = fixed(value, c.precision);
      const std::string expected = printed(c.format, value);
      if (text != expected && ++mismatches <= 5)
        ADD_FAILURE() << c.format << " of " << printed("%a", value) << ": got \"" << text << "\", printf gives \""
                      << expected << "\"";
    }
    EXPECT_EQ(mismatches, 0) << c.format << " over " << values.size() << " values";
  }
}

std::string shortest(double value) {
  char text[kShortestRoom];
  return std::string(text, writeShortest(text, value));
}

TEST(NumberFormat, ShortestFormsWithOneDecimalAtLeast) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {25.4, "25.4"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e20, "1e+20"},
      {-1e20, "-1e+20"},
      {1e-7, "1e-07"},
      {5e-324, "5e-324"},
      {DBL_MAX, "1.7976931348623157e+308"},
      {123456.0, "123456.0"},
      {7.0, "7.0"},
      {-42.0, "-42.0"},
      {99999.0, "99999.0"},
      {100000.0, "1e+05"},
      {120000.0, "120000.0"},
      {1998.5926, "1998.5926"},
      {0.001, "0.001"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(shortest(value), text) << printed("%a", value);
}

// The values of a drawing at the Release 12 level: decimals of 1 to 17 digits with up to 19
// decimals, as typed, and their neighbours; sums and products of such values, as a program
// computes coordinates; whole numbers with trailing zeros; powers of two; random magnitudes.
std::vector<double> drawingReals() {
  std::vector<double> values;
  std::mt19937_64 random(20270102);
  for (int i = 0; i < 200000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    const std::uint64_t mantissa = random() % static_cast<std::uint64_t>(std::pow(10.0, digits));
    const std::string typed = std::to_string(mantissa) + "e-" + std::to_string(random() % 20);
    addWithNeighbours(values, std::strtod(typed.c_str(), nullptr));
    const double a = static_cast<double>(random() % 100000) / 1e4, b = static_cast<double>(random() % 10000000) / 1e3;
    for (const double computed : {a + b, b - a, a * b, b / static_cast<double>(1 + random() % 7)})
      values.push_back(computed);
    values.push_back(static_cast<double>(random() % 100000) * std::pow(10.0, static_cast<int>(random() % 12)));
    values.push_back(std::ldexp(1.0, static_cast<int>(random() % 80) - 20));
    values.push_back(fromBits((random() & 0x800fffffffffffff) | (1011 + random() % 64) << 52));
  }
  return values;
}

// std::to_chars's shortest form, with ".0" where it has neither a point nor an exponent.
std::string toCharsForm(double value) {
  char expected[64];
  char* end = std::to_chars(expected, expected + sizeof expected, value).ptr;
  if (std::isfinite(value) && std::find_if(expected, end, [](char c) { return c == '.' || c == 'e'; }) == end)
    end = std::copy_n(".0", 2, end);
  return std::string(expected, end);
}

// Writes every value that `next` gives, `count` of them, and compares each with std::to_chars.
template <typename Next>
void expectToCharsForms(const char* family, std::size_t count, Next&& next) {
  int mismatches = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const double value = next();
    const std::string text = shortest(value);
    if (text != toCharsForm(value) && ++mismatches <= 5)
      ADD_FAILURE() << family << ": " << printed("%a", value) << " written \"" << text << "\", std::to_chars gives \""
                    << toCharsForm(value) << "\"";
  }
  EXPECT_EQ(mismatches, 0) << family << ", over " << count << " values";
}

TEST(NumberFormat, ShortestFormsAreThoseOfStdToChars) {
  std::vector<double> values = generatedReals();
  const std::vector<double> more = drawingReals();
  values.insert(values.end(), more.begin(), more.end());
  std::size_t next = 0;
  expectToCharsForms("generated values", values.size(), [&] { return values[next++]; });
}

// Millions of random values against std::to_chars: every binary exponent with random
// mantissas and signs; the magnitudes of drawings (2^-22 to 2^54) more densely, power-of-two
// mantissas among them; decimals of 1 to 17 digits with 0 to 12 decimals, as typed, and their
// neighbours. MORVANE_SHORTEST_VALUES sets how many of each family (1,000,000 by default; a
// larger run by hand takes more).
TEST(NumberFormat, ShortestFormsOfMillionsOfRandomValuesAreThoseOfStdToChars) {
  const char* setting = std::getenv("MORVANE_SHORTEST_VALUES");
  const std::size_t count = setting ? std::strtoull(setting, nullptr, 10) : 1000000;
  std::mt19937_64 random(20270103);
  expectToCharsForms("any exponent", count, [&] {
    const std::uint64_t exponent = 1 + random() % 2046;
    return fromBits((random() & 0x800fffffffffffff) | exponent << 52);
  });
  expectToCharsForms("magnitudes of drawings", count, [&] {
    const std::uint64_t exponent = 1001 + random() % 76;
    const std::uint64_t mantissa = random() % 16 == 0 ? 0 : random() & 0x000fffffffffffff;
    return fromBits((random() & 0x8000000000000000) | exponent << 52 | mantissa);
  });
  expectToCharsForms("typed decimals", count, [&] {
    const std::uint64_t digits = random() % kDecimalUnits[1 + random() % 17];
    const double value = static_cast<double>(digits) / std::pow(10.0, static_cast<int>(random() % 13));
    const int step = static_cast<int>(random() % 3) - 1;
    return step == 0 ? value : std::nextafter(value, step * INFINITY);
  });
}

TEST(NumberFormat, ShortestReadsBackAsTheSameDoubleForEveryGeneratedValue) {
  static const std::vector<double> values = generatedReals();
  int mismatches = 0;
  for (const double value : values) {
    // A NaN's payload does not survive being written as text, so the bit comparison below cannot
    // apply.
    if (std::isnan(value)) continue;
    const std::string text = shortest(value);
    const double back = std::strtod(text.c_str(), nullptr);
    // Compares bits, not values, because 0.0 == -0.0 would hide a lost sign.
    if (std::memcmp(&back, &value, sizeof value) != 0 && ++mismatches <= 5)
      ADD_FAILURE() << printed("%a", value) << " written \"" << text << "\" reads back as " << printed("%a", back);
    // None shorter: no exponent form that reads back is shorter than the text (without the ".0"
    // added to a whole number).
    if (!std::isfinite(value)) continue;
    std::string exponentForm;
    // Tries ever more digits until one form reads back. Precision 16 already gives 17 significant
    // digits, enough for any double, so exponentForm is filled before the loop ends.
    for (int precision = 0; precision <= 17 && exponentForm.empty(); ++precision) {
      char candidate[64];
      std::snprintf(candidate, sizeof candidate, "%.*e", precision, value);
      if (std::strtod(candidate, nullptr) == value) exponentForm = candidate;
    }
    // "1.0" counts as one character, against five for "1e+00".
    const std::size_t length = text.ends_with(".0") ? text.size() - 2 : text.size();
    if (length > exponentForm.size() && ++mismatches <= 5)
      ADD_FAILURE() << printed("%a", value) << " written \"" << text << "\", but \"" << exponentForm
                    << "\" reads back too";
  }
  EXPECT_EQ(mismatches, 0) << "over " << values.size() << " values";
}

}  // namespace
}  // namespace morvane
