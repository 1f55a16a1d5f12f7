// code_page_tables: run while the programs are built, writes the characters that the bytes 128
// to 255 of each code page that --codepage offers stand for, as the C library's iconv converts
// them, as rows of a C++ table (code_page_posix.cpp includes it). The programs then need no
// converter at run time, and can be linked wholly static.
// Usage: code_page_tables OUTPUT
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/code_page.h"

namespace {

// The character that `byte` of the code page that `handle` converts from stands for, or 0 where
// the code page defines none (no byte above 127 stands for U+0000).
unsigned long decode(iconv_t handle, unsigned char byte) {
  iconv(handle, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every byte
  char in = static_cast<char>(byte);
  unsigned char out[4] = {};
  char* inPointer = &in;
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1;
  std::size_t outLeft = sizeof out;
  if (iconv(handle, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0)
    return 0;
  return out[0] | out[1] << 8 | out[2] << 16 | static_cast<unsigned long>(out[3]) << 24;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Usage: code_page_tables OUTPUT\n", stderr);
    return 2;
  }
  std::string rows;
  for (const int number : morvane::CodePage::kNumbers) {
    const std::string name = "CP" + std::to_string(number);
    const iconv_t handle = iconv_open("UTF-32LE", name.c_str());
    if (handle == reinterpret_cast<iconv_t>(-1)) {
      std::fprintf(stderr, "code_page_tables: the C library cannot convert %s: %s\n", name.c_str(),
                   std::strerror(errno));
      return 1;
    }
    rows += "{" + std::to_string(number) + ", {";
    for (int byte = 128; byte < 256; ++byte)
      rows += std::to_string(decode(handle, static_cast<unsigned char>(byte))) + (byte < 255 ? ", " : "");
    rows += "}},\n";
    iconv_close(handle);
  }
  std::FILE* output = std::fopen(argv[1], "w");
  if (!output || std::fputs(rows.c_str(), output) < 0 || std::fclose(output) != 0) {
    std::fprintf(stderr, "code_page_tables: cannot write %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  return 0;
}
