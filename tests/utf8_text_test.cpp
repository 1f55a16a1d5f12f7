// Texts for the manifest and the catalogue: UTF-8 stays, anything else is read as code page 437,
// checked byte for byte against Python's own codec.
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

TEST(Utf8Text, EveryHighByteAsPythonsCodePage437) {
  MORVANE_REQUIRE(test::pythonMissing(false));
  std::string high;
  for (int byte = 0x80; byte <= 0xff; ++byte) high += static_cast<char>(byte);
  const test::CommandResult python = test::runPython(
      "import sys; sys.stdout.buffer.write(bytes(range(0x80, 0x100)).decode('cp437').encode('utf-8'))", {});
  ASSERT_EQ(python.exitCode, 0) << python.output;
  EXPECT_EQ(utf8Text(high), python.output);
}

}  // namespace
}  // namespace morvane
