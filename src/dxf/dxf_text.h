// The texts and names of a DXF file as UTF-8, for the manifest, the catalogue, the listing of
// --info and the pictures.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// A text or name of a DXF file whose $DWGCODEPAGE is `dwgCodePage`. One of the Release 12
// level's Windows code pages ("ANSI_1251"): its bytes read in that code page, each \U+XXXX
// escape as the character it stands for and each caret form ("^J", "^ ") as its control byte or
// caret. Any other (the 2.6x and Release 9 levels write none and
// hold the drawing's own bytes): its bytes read in code page `textCodePage`, that of the
// drawing's texts. A byte that a code page leaves undefined stands for the character of its own
// number; control characters stay as they are.
std::string utf8FromDxf(std::string_view bytes, std::string_view dwgCodePage, int textCodePage);

// The value of a TEXT, ATTRIB, ATTDEF or DIMENSION as utf8FromDxf reads it, with the characters
// that its control codes stand for: %%d, %%p and %%c (in either case) and the DOS codes %%127,
// %%128 and %%129 as the degree, plus-minus and diameter signs (°, ±, Ø), and %%% as a percent
// sign; so that a search finds them.
std::string utf8FromDxfText(std::string_view bytes, std::string_view dwgCodePage, int textCodePage);

}  // namespace morvane
