#include <stdexcept>
#include <string>

#include "platform/code_page.h"

namespace morvane {

namespace {

// A code page and the characters of its bytes 128 to 255, 0 for a byte that it leaves undefined.
struct CodePageTable {
  int number;
  char32_t characters[128];
};

// Taken from the C library's iconv when the programs are built (tools/code_page_tables.cpp).
constexpr CodePageTable kTables[] = {
#include "code_page_tables.inc"
};

}  // namespace

HighCharacters highCharacters(int number) {
  for (const CodePageTable& table : kTables) {
    if (table.number != number) continue;
    HighCharacters characters;
    for (std::size_t i = 0; i < characters.size(); ++i)
      if (table.characters[i] != 0) characters[i] = table.characters[i];
    return characters;
  }
  throw std::runtime_error("the C library cannot convert code page " + std::to_string(number));
}

}  // namespace morvane
