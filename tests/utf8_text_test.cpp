// Texts for the manifest and the catalogue: UTF-8 stays, anything else is read as code page 437;
// a Release 12 DXF's texts are Windows-1252 with \U+XXXX escapes. Both code pages checked byte
// for byte against Python's own codecs.
#include "base/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/corpus.h"
#include "support/python_check.h"

namespace morvane {
namespace {

TEST(Utf8Text, Utf8StaysAndOtherBytesAreCodePage437) {
  struct Case {
    std::string bytes;
    bool utf8;
    std::string text;
  };
  for (const Case& c : {
           Case{"PUMP HOUSE 3\t\x1b[0m", true, "PUMP HOUSE 3\t\x1b[0m"},
           Case{"Gr\xc3\xb6\xc3\x9f"
                "e \xe2\x82\xac \xf0\x9f\x93\x90",
                true,
                "Gr\xc3\xb6\xc3\x9f"
                "e \xe2\x82\xac \xf0\x9f\x93\x90"},
           Case{"Pumpenh\x84uschen", false, "Pumpenh\xc3\xa4uschen"},
           Case{"\xc9\xcd\xbb \xe1 \xff", false, "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xc3\x9f \xc2\xa0"},
           Case{"\xc0\xaf", false, "\xe2\x94\x94\xc2\xbb"},                          // an overlong "/"
           Case{"\xed\xa0\x80", false, "\xcf\x86\xc3\xa1\xc3\x87"},                  // a surrogate
           Case{"\xf4\x90\x80\x80", false, "\xe2\x8c\xa0\xc3\x89\xc3\x87\xc3\x87"},  // past U+10FFFF
           Case{"\xe2\x82", false, "\xce\x93\xc3\xa9"},                              // cut short
       }) {
    EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.bytes;
    EXPECT_EQ(utf8Text(c.bytes), c.text) << c.bytes;
  }
}

// The Release 12 level's DXF holds Windows-1252 and \U+XXXX escapes; the other levels' DXF the
// drawing's own bytes.
TEST(Utf8Text, TextsOfADxfFileInItsCodePage) {
  struct Case {
    std::string bytes;
    const char* codePage;
    std::string text;
  };
  for (const Case& c : {
           Case{"caf\xe9 \x80 \x81", "ANSI_1252", "caf\xc3\xa9 \xe2\x82\xac \xc2\x81"},
           Case{"\\U+03A9=\\U+2300\\u+03a9", "ANSI_1252", "\xce\xa9=\xe2\x8c\x80\\u+03a9"},
           // The writer escapes a backslash before "U+" of the drawing's own text.
           Case{"\\U+005CU+0041", "ANSI_1252", "\\U+0041"},
           Case{"\\U+D800 \\U+12G4 \\U+0000 \\U+12", "ANSI_1252", "\\U+D800 \\U+12G4 \\U+0000 \\U+12"},
           Case{"Pumpenh\x84uschen \\U+03A9", "", "Pumpenh\xc3\xa4uschen \\U+03A9"},
       }) {
    EXPECT_EQ(utf8FromDxf(c.bytes, c.codePage), c.text) << c.bytes;
  }
}

TEST(Utf8Text, EveryHighByteAsPythonsCodePage437) {
  MORVANE_REQUIRE(test::pythonMissing(false));
  std::string high;
  for (int byte = 0x80; byte <= 0xff; ++byte) high += static_cast<char>(byte);
  const test::CommandResult python = test::runPython(
      "import sys; sys.stdout.buffer.write(bytes(range(0x80, 0x100)).decode('cp437').encode('utf-8'))", {});
  ASSERT_EQ(python.exitCode, 0) << python.output;
  EXPECT_EQ(utf8Text(high), python.output);
  // Python leaves the five bytes that Windows-1252 does not define undecoded; they stand for the
  // characters of their own numbers.
  const test::CommandResult windows = test::runPython(
      "import sys; sys.stdout.buffer.write(''.join(bytes([b]).decode('cp1252', 'ignore') or chr(b)"
      " for b in range(0x80, 0x100)).encode('utf-8'))",
      {});
  ASSERT_EQ(windows.exitCode, 0) << windows.output;
  EXPECT_EQ(utf8FromDxf(high, "ANSI_1252"), windows.output);
}

}  // namespace
}  // namespace morvane
