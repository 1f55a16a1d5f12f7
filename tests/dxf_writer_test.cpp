#include "dxf/dxf_writer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/translation_stop.h"
#include "support/scratch_file.h"

namespace morvane {
namespace {

template <typename... Args>
std::string printed(const char* format, Args... values) {
  char text[1024];
  const int length = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, static_cast<std::size_t>(length));
}

// What a text-mode stream writes for `text`: every "\n" as CR LF.
std::string withCrLf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

using test::File;
using test::fileText;
using test::scratchFile;

template <typename... Args>
void expectWritten(FormatFor<Args...> format, Args... values) {
  DxfWriter out;
  out.write(format, values...);
  EXPECT_EQ(out.text(), withCrLf(printed(format.text(), values...))) << format.text();
}

TEST(DxfWriter, NewlinesBecomeCrLfInLiteralsAndInTexts) {
  struct Case {
    FormatFor<const char*> format;
    const char* text;
  };
  for (const Case& c : {Case{"\n  0\nLINE\n  8\n%s", "0"}, Case{"\n%s\n", "two\nlines\n"}, Case{"%13s|", "a\nb"},
                        Case{"no newline %s", "none"}, Case{"\n\n%s", "\n"}}) {
    DxfWriter out;
    out.write("kept");
    out.write(c.format, c.text);
    EXPECT_EQ(out.text(), "kept" + withCrLf(printed(c.format.text(), c.text))) << c.format.text();
  }
  DxfWriter out;
  out.write("\n%6d\n%lf", 42, 0.5);
  EXPECT_EQ(out.text(), "\r\n    42\r\n0.500000");
}

// Each conversion, between literal parts short and long, for values at the edges of their
// range, against snprintf.
TEST(DxfWriter, ConversionsMatchPrintf) {
  for (const double value : {0.5, -0.0, 1e-7, -5e-7, 123456.789, 1e15, DBL_MAX, -DBL_MAX, DBL_MIN, HUGE_VAL, -HUGE_VAL,
                             std::numeric_limits<double>::quiet_NaN()}) {
    expectWritten("\n 40\n%lf", value);
    expectWritten("\n$DIMSCALE\n 40\n%6lf\n  9", value);
    expectWritten("\n 50\n%.1lf|%6lf|%lf", value, value, value);
  }
  for (const int value : {0, 7, -7, 256, 999999, -99999, INT_MIN, INT_MAX}) {
    expectWritten("\n 62\n%6d", value);
    expectWritten("%02d:%d%%", value, value);
    expectWritten("%x|%8x|%08x", static_cast<unsigned>(value), static_cast<unsigned>(value),
                  static_cast<unsigned>(value));
  }
  for (const long value : {0L, -1L, LONG_MIN, LONG_MAX}) expectWritten("%ld %10ld %lx", value, value, value);
  // Texts of every length up to 17, with and without a newline at the first, a middle and the
  // last byte.
  for (const char* text :
       {"", "0", "a\nb", "WALL", "abc\nd", "LAYER-7", "abcdefg\n", "abcdefgh\nijk", "exactly13char",
        "\nabcdefghijklmno", "CONTINUOUS-LINES", "CONTINUOUS-LINES\n", "a name longer than thirteen", "100%d"})
    expectWritten("\n%s\n  8\n%13s\n  6\n%s", text, text, text);
  expectWritten("\n  0\nLINE\n  8\n%s\n 10\n%lf\n 20\n%lf\n 62\n%6d\n  0", "WALLS", 1.25, -2.5, 3);
  expectWritten("\n  0\nEOF");
}

TEST(DxfWriter, TextLongerThanTheBufferIsWrittenWhole) {
  std::string text;
  for (int i = 0; i < 30000; ++i) text += "line\n";
  DxfWriter out;
  out.write("\n  1\n%s|", text);
  EXPECT_EQ(out.text(), withCrLf("\n  1\n" + text + "|"));
}

// Format texts chosen at run time, which the compiler does not check (format_text_test.cpp shows
// the checked ones' mismatches do not compile).
TEST(DxfWriter, ValuesThatDoNotFitTheirConversionsAreRefusedAndWriteNothing) {
  DxfWriter out;
  out.write("kept");
  const RuntimeFormat point("\n 10\n%lf");
  out.write(point, 1.0);
  EXPECT_THROW(out.write(point, 1), std::logic_error);
  EXPECT_THROW(out.write(point), std::logic_error);
  EXPECT_THROW(out.write(point, 1.0, 2.0), std::logic_error);
  EXPECT_THROW(out.write(RuntimeFormat("%d"), 1.0), std::logic_error);
  EXPECT_THROW(out.write(RuntimeFormat("%s"), 1), std::logic_error);
  EXPECT_THROW(out.write(RuntimeFormat("%d %d"), 1), std::logic_error);
  EXPECT_THROW(out.write(RuntimeFormat("%q"), 1), std::logic_error);
  EXPECT_THROW(out.write(RuntimeFormat("%"), 1), std::logic_error);
  EXPECT_EQ(out.text(), "kept\r\n 10\r\n1.000000");
}

// Far more format texts than the writer first has room to keep: each is written with its own
// literal parts, the first time and again.
TEST(DxfWriter, ManyFormatTextsEachKeepTheirOwnParse) {
  constexpr int kTexts = 3000;
  static char formats[kTexts][16];
  for (int i = 0; i < kTexts; ++i) std::snprintf(formats[i], sizeof formats[i], "\n%d:%%d", i);
  DxfWriter out;
  std::string expected;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kTexts; ++i) {
      out.write(RuntimeFormat(formats[i]), pass - i);
      expected += "\r\n" + std::to_string(i) + ":" + std::to_string(pass - i);
    }
  EXPECT_EQ(out.text(), expected);
}

TEST(DxfWriter, RollbackDropsWhatFollowsTheMark) {
  DxfWriter out;
  out.write("\n  0\nLINE");
  const std::int64_t mark = out.mark();
  EXPECT_EQ(mark, 11);
  out.write("\n  8\n%s\n 10\n%lf", "WALLS", 1.0);
  out.rollback(mark);
  EXPECT_EQ(out.text(), "\r\n  0\r\nLINE");
  EXPECT_EQ(out.bytesWritten(), mark);
  out.write("\n  0\nEOF");
  out.rollback(out.mark());
  EXPECT_EQ(out.text(), "\r\n  0\r\nLINE\r\n  0\r\nEOF");
  EXPECT_THROW(out.rollback(out.mark() + 1), std::logic_error);
  out.rollback(0);
  EXPECT_EQ(out.text(), "");
}

TEST(DxfWriter, RollbackKeepsWhatTheFileHasAndRefusesToReachIntoIt) {
  const File file = scratchFile();
  {
    DxfWriter out(file.get());
    out.write("\n  0\nSECTION");
    out.flush();
    const std::int64_t flushed = out.mark();
    out.write("\n  0\nLINE\n  8\n%s", "0");
    EXPECT_THROW(out.rollback(flushed - 1), std::logic_error);
    out.rollback(flushed);
    EXPECT_EQ(out.text(), "");
    out.write("\n  0\nENDSEC");
    EXPECT_EQ(out.bytesWritten(), 27);
    out.flush();
  }
  EXPECT_EQ(fileText(file.get()), "\r\n  0\r\nSECTION\r\n  0\r\nENDSEC");
}

// Writes `count` lines of 99 letters: 101 bytes each.
void writeLines(DxfWriter& out, std::size_t count) {
  static const std::string kLine(99, 'x');
  for (std::size_t i = 0; i < count; ++i) out.write("\n%s", kLine);
}

std::string lines(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += "\r\n" + std::string(99, 'x');
  return text;
}

TEST(DxfWriter, WriteKeepsTheBytesUntilFlushIfFullFindsABlock) {
  constexpr std::size_t kLinesInABlock = DxfWriter::kBlockSize / 101 + 1;
  const File file = scratchFile();
  DxfWriter out(file.get());
  writeLines(out, kLinesInABlock - 1);
  out.flushIfFull();
  EXPECT_EQ(std::ftell(file.get()), 0);
  writeLines(out, 1);
  EXPECT_EQ(std::ftell(file.get()), 0);
  EXPECT_GE(out.text().size(), DxfWriter::kBlockSize);
  out.flushIfFull();
  EXPECT_EQ(std::ftell(file.get()), out.bytesWritten());
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(fileText(file.get()), lines(kLinesInABlock));
}

TEST(DxfWriter, WriteFlushesItselfOnlyPastTheHardLimit) {
  const File file = scratchFile();
  DxfWriter out(file.get());
  std::size_t count = DxfWriter::kHardLimit / 101;
  writeLines(out, count);
  EXPECT_EQ(std::ftell(file.get()), 0);
  for (; out.bytesWritten() < static_cast<std::int64_t>(DxfWriter::kHardLimit + DxfWriter::kBlockSize); ++count)
    writeLines(out, 1);
  EXPECT_GT(std::ftell(file.get()), 0);
  out.flush();
  EXPECT_EQ(fileText(file.get()), lines(count));
}

// The count of the report line: the bytes above 127 of the texts that the DXF keeps, those
// taken back by a rollback not among them, those of pieces formatted elsewhere added.
TEST(DxfWriter, CountsTheBytesAbove127OfTheTextsItKeeps) {
  const File file = scratchFile();
  DxfWriter out(file.get());
  out.setValueForm({true, &CodePage::require(437, 1252)});
  out.write("\n  1\n%s", std::string_view("caf\x82"));
  out.flush();
  const std::int64_t flushed = out.mark();
  out.write("\n  1\n%s", std::string_view("\xc9\xcd"));
  EXPECT_EQ(out.highBytes(), 3);
  out.rollback(flushed);
  EXPECT_EQ(out.highBytes(), 1);
  out.write("\n  1\n%s", std::string_view("a\xc9 C:\\U+0041"));
  const std::int64_t record = out.mark();
  out.write("\n  1\n%s\n  3\n%s", std::string_view("\xc9\x9b"), std::string_view("\x9c"));
  EXPECT_EQ(out.highBytes(), 5);
  out.rollback(record);
  EXPECT_EQ(out.highBytes(), 2);
  const std::string_view pieces[] = {"\r\n  1\r\n\\U+2554\xe9"};
  out.writeFormatted(pieces, 2);
  EXPECT_EQ(out.highBytes(), 4);
  out.flush();
  EXPECT_EQ(fileText(file.get()), "\r\n  1\r\ncaf\xe9\r\n  1\r\na\\U+2554 C:\\U+005CU+0041\r\n  1\r\n\\U+2554\xe9");

  DxfWriter native;
  native.write("\n  1\n%s", std::string_view("caf\x82"));
  EXPECT_EQ(native.highBytes(), 0);
}

// Pieces formatted elsewhere follow what the writer holds, in order, in one write; a file that
// takes none of them (a full disk) stops the run with the system's reason.
TEST(DxfWriter, FormattedPiecesFollowInOrderOrStopTheRun) {
  const File file = scratchFile();
  DxfWriter out(file.get());
  out.write("\n  0\nSECTION");
  const std::string large(3 << 20, 'x');
  const std::string_view pieces[] = {"\r\n  0\r\nLINE", "", large, "\r\nEND"};
  out.writeFormatted(pieces, 0);
  EXPECT_EQ(out.bytesWritten(), static_cast<std::int64_t>(14 + 11 + large.size() + 5));
  EXPECT_TRUE(fileText(file.get()) == "\r\n  0\r\nSECTION\r\n  0\r\nLINE" + large + "\r\nEND");

  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  DxfWriter stopped(full, "FULL.dxf");
  try {
    stopped.writeFormatted(pieces, 0);
    ADD_FAILURE() << "a full disk took the pieces";
  } catch (const TranslationStop& stop) {
    EXPECT_EQ(stop.reason(), "cannot write FULL.dxf: No space left on device");
  }
  std::fclose(full);
}

}  // namespace
}  // namespace morvane
