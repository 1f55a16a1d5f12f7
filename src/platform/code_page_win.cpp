#include <windows.h>

#include <stdexcept>

#include "platform/code_page.h"

namespace morvane {

// Windows gives the C1 control of the byte's own number for a byte that its table leaves
// undefined (0x81 of Windows-1252), where the C library's tables define none: such a byte counts
// as undefined, so that both systems write the same DXF bytes.
HighCharacters highCharacters(int number) {
  if (!IsValidCodePage(static_cast<UINT>(number)))
    throw std::runtime_error("Windows cannot convert code page " + std::to_string(number));
  HighCharacters characters;
  for (int byte = 128; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    wchar_t out[2];
    const int count = MultiByteToWideChar(static_cast<UINT>(number), MB_ERR_INVALID_CHARS, &in, 1, out, 2);
    if (count == 1 && !(out[0] >= 0x80 && out[0] <= 0x9f))
      characters[static_cast<std::size_t>(byte - 128)] = static_cast<char32_t>(out[0]);
  }
  return characters;
}

}  // namespace morvane
