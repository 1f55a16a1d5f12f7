// Texts for JSON and SQLite, which hold UTF-8: a drawing's texts and names are the bytes that a
// DOS program of the time wrote, in its code page, and a path is the bytes of the file system.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// `bytes` as they stand when they are well-formed UTF-8 (ASCII always is), else each byte read
// as a character of code page 437, the DOS code page in which the drawings of the time hold
// their texts, written in UTF-8. Control characters stay as they are (JSON escapes them).
std::string utf8Text(std::string_view bytes);

// Appends `character` (up to U+10FFFF) to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t character);

// Whether `bytes` are well-formed UTF-8: no overlong form, no surrogate, nothing past U+10FFFF.
bool isUtf8(std::string_view bytes);

}  // namespace morvane
