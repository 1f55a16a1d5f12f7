#include "base/format_text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvane {
namespace {

template <typename T>
std::string printed(const char* format, T value) {
  char text[512];
  const int length = std::snprintf(text, sizeof text, format, value);
  return std::string(text, static_cast<std::size_t>(length));
}

std::vector<int> intValues() {
  std::vector<int> values = {0, 1, -1, 5, -5, 9, 10, -10, 99, 100, 99999, 100000, 999999, 1000000, -99999,
                             -100000, SHRT_MIN, SHRT_MAX, USHRT_MAX, INT_MIN, INT_MAX, INT_MIN + 1};
  std::mt19937 random(11);
  for (int i = 0; i < 5000; ++i) values.push_back(static_cast<int>(random()) >> (i % 32));
  return values;
}

std::vector<long> longValues() {
  std::vector<long> values = {0, 1, -1, 999999999, 1000000000, 9999999999, -999999999, -1000000000,
                              INT_MIN, INT_MAX, UINT_MAX, LONG_MIN, LONG_MAX};
  std::mt19937_64 random(13);
  for (int i = 0; i < 5000; ++i) values.push_back(static_cast<long>(random()) >> (i % 64));
  return values;
}

std::vector<double> realValues() {
  std::vector<double> values = {0.0, -0.0, INFINITY, -INFINITY, std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(), DBL_MAX, -DBL_MAX, DBL_MIN,
                                std::numeric_limits<double>::denorm_min(), 0.05, -0.05, 0.25, -0.25, 0.0078125,
                                -0.0000005, 1e-7, -1e-7, 123456.5, 1.0 / 3.0};
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  for (int exponent = -300; exponent <= 300; ++exponent)
    for (int i = 0; i < 8; ++i) values.push_back(mantissa(random) * std::pow(10.0, exponent));
  return values;
}

// Each conversion of the program's format texts, between literal text, against snprintf.
TEST(FormatText, IntegerConversionsMatchPrintf) {
  for (const char* format : {"<%d>", "<%6d>", "<%02d>"})
    for (const int value : intValues()) ASSERT_EQ(formatText(format, value), printed(format, value)) << format;
  for (const char* format : {"<%ld>", "<%10ld>"})
    for (const long value : longValues()) ASSERT_EQ(formatText(format, value), printed(format, value)) << format;
  for (const char* format : {"<%x>", "<%6x>", "<%08x>"})
    for (const int value : intValues())
      ASSERT_EQ(formatText(format, value), printed(format, static_cast<unsigned>(value))) << format << value;
  for (const long value : longValues())
    ASSERT_EQ(formatText("<%lx>", static_cast<unsigned long>(value)), printed("<%lx>", static_cast<unsigned long>(value)));
}

TEST(FormatText, RealConversionsMatchPrintf) {
  for (const char* format : {"<%lf>", "<%6lf>", "<%.1lf>"})
    for (const double value : realValues()) ASSERT_EQ(formatText(format, value), printed(format, value)) << format;
}

TEST(FormatText, TextConversionsMatchPrintf) {
  for (const char* format : {"<%s>", "<%13s>"})
    for (const char* value : {"", "A", "ARC1.DWG", "exactly13char", "a name longer than thirteen", "100%d", "a\nb"}) {
      ASSERT_EQ(formatText(format, value), printed(format, value)) << format << " " << value;
      ASSERT_EQ(formatText(format, std::string(value)), printed(format, value));
      ASSERT_EQ(formatText(format, std::string_view(value)), printed(format, value));
    }
}

TEST(FormatText, SeveralValuesAndPercentSign) {
  EXPECT_EQ(formatText("\n 10\n%lf\n 20\n%lf", 1.5, -2.0), "\n 10\n1.500000\n 20\n-2.000000");
  EXPECT_EQ(formatText("%02d/%02d/%02d %d%%", 7, 12, 88, 50), "07/12/88 50%");
  EXPECT_EQ(formatText("%13s%10ld", "ARC1.DWG", 12345L), "     ARC1.DWG     12345");
}

TEST(FormatText, ValuesThatDoNotFitTheirConversionsAreRefused) {
  EXPECT_THROW(formatText("%d", 1.0), std::logic_error);
  EXPECT_THROW(formatText("%lf", 1), std::logic_error);
  EXPECT_THROW(formatText("%s", 1), std::logic_error);
  EXPECT_THROW(formatText("%d %d", 1), std::logic_error);
  EXPECT_THROW(formatText("%d", 1, 2), std::logic_error);
  EXPECT_THROW(formatText("%", 1), std::logic_error);
  EXPECT_THROW(formatText("%q", 1), std::logic_error);
  EXPECT_THROW(formatText("%.2d", 1), std::logic_error);
  EXPECT_THROW(formatText("%06lf", 1.0), std::logic_error);
}

}  // namespace
}  // namespace morvane
