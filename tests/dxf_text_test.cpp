// The texts of a DXF file as UTF-8: a Release 12 DXF's in the Windows code page that its
// $DWGCODEPAGE names, with \U+XXXX escapes; the other levels' in the code page of the drawing's
// texts. Every code page's high bytes checked against Python's own codecs.
#include "dxf/dxf_text.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"
#include "support/corpus.h"
#include "support/python_check.h"

namespace morvane {
namespace {

TEST(DxfText, TextsOfADxfFileInItsCodePage) {
  struct Case {
    std::string bytes;
    const char* dwgCodePage;
    int textCodePage;
    std::string text;
  };
  for (const Case& c : {
           Case{"caf\xe9 \x80 \x81", "ANSI_1252", 866, "caf\xc3\xa9 \xe2\x82\xac \xc2\x81"},
           Case{"\\U+03A9=\\U+2300\\u+03a9", "ANSI_1252", 437, "\xce\xa9=\xe2\x8c\x80\\u+03a9"},
           // The writer escapes a backslash before "U+" of the drawing's own text.
           Case{"\\U+005CU+0041", "ANSI_1252", 437, "\\U+0041"},
           Case{"\\U+D800 \\U+12G4 \\U+0000 \\U+12", "ANSI_1252", 437, "\\U+D800 \\U+12G4 \\U+0000 \\U+12"},
           Case{"\xcf\xcb\xcd \\U+2554", "ANSI_1251", 437, "\xd0\x9f\xd0\x9b\xd0\x9d \xe2\x95\x94"},  // ПЛН ╔
           Case{"P\xf8\xedli\x9a", "ANSI_1250", 437, "P\xc5\x99\xc3\xadli\xc5\xa1"},                  // Příliš
           Case{"\xd9\xec", "ANSI_1253", 437, "\xce\xa9\xce\xbc"},                                    // Ωμ
           Case{"\xde\xfd", "ANSI_1254", 437, "\xc5\x9e\xc4\xb1"},                                    // Şı
           // No code page of the Release 12 level: the drawing's own bytes, in its code page.
           Case{"Pumpenh\x84uschen \\U+03A9", "", 437, "Pumpenh\xc3\xa4uschen \\U+03A9"},
           Case{"\x8f\x8b\x8d", "", 866, "\xd0\x9f\xd0\x9b\xd0\x9d"},
           Case{"\x8f\x8b\x8d", "ANSI_866", 437, "\xc3\x85\xc3\xaf\xc3\xac"},
           // The caret forms of control bytes and of a caret; "^2" is none.
           Case{"A^JB^ C^_^@ x^2^", "ANSI_1252", 437, "A\nB^C\x1f^@ x^2^"},
           Case{"A^JB", "", 437, "A^JB"},
       }) {
    EXPECT_EQ(utf8FromDxf(c.bytes, c.dwgCodePage, c.textCodePage), c.text) << c.bytes << " " << c.dwgCodePage;
  }
}

TEST(DxfText, TheSignsOfATextsControlCodes) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  for (const Case& c : {
           Case{"%%c2.0000 90%%d %%p0.1", "\u00d82.0000 90\u00b0 \u00b10.1"},
           Case{"%%1292.0000 90%%127 %%1280.1", "\u00d82.0000 90\u00b0 \u00b10.1"},
           Case{"%%C %%D %%P", "\u00d8 \u00b0 \u00b1"},
           Case{"5%%% %%130 %%u%%12 100%", "5% %%130 %%u%%12 100%"},
           Case{"caf\xe9", "caf\u00e9"},
       })
    EXPECT_EQ(utf8FromDxfText(c.bytes, "ANSI_1252", 437), c.text) << c.bytes;
  // The DOS codes of a DXF of the drawing's own level, whose texts are in code page 850.
  EXPECT_EQ(utf8FromDxfText("%%127\x9d", "", 850), "\u00b0\u00d8");
}

// Python leaves a byte that a code page does not define undecoded; it stands for the character of
// its own number.
TEST(DxfText, EveryHighByteOfEveryCodePageAsPythonsCodec) {
  MORVANE_REQUIRE(test::pythonMissing(false));
  std::string high;
  for (int byte = 0x80; byte <= 0xff; ++byte) high += static_cast<char>(byte);
  for (const int number : CodePage::kNumbers) {
    SCOPED_TRACE(number);
    const test::CommandResult python = test::runPython(
        "import sys; sys.stdout.buffer.write(''.join(bytes([b]).decode('cp' + sys.argv[1], 'ignore') or chr(b)"
        " for b in range(0x80, 0x100)).encode('utf-8'))",
        {std::to_string(number)});
    ASSERT_EQ(python.exitCode, 0) << python.output;
    EXPECT_EQ(utf8FromDxf(high, "", number), python.output);
    if (CodePage::dxfNumberFor(number) == number) {
      EXPECT_EQ(utf8FromDxf(high, "ANSI_" + std::to_string(number), 437), python.output);
    }
  }
}

}  // namespace
}  // namespace morvane
