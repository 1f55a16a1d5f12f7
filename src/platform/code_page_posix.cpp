#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/code_page.h"

namespace morvane {

namespace {

std::string iconvName(int number) { return "CP" + std::to_string(number); }

// The character that byte `byte` of code page `number` stands for, or nothing where the code
// page defines none.
class ByteDecoder {
 public:
  explicit ByteDecoder(int number) : handle_(iconv_open("UTF-32LE", iconvName(number).c_str())) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error("the C library cannot convert code page " + std::to_string(number) + ": " +
                               std::strerror(errno));
  }
  ByteDecoder(const ByteDecoder&) = delete;
  ByteDecoder& operator=(const ByteDecoder&) = delete;
  ~ByteDecoder() { iconv_close(handle_); }

  std::optional<char32_t> decode(unsigned char byte) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // a fresh state for every byte
    char in = static_cast<char>(byte);
    unsigned char out[4] = {};
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    if (iconv(handle_, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1) || outLeft != 0)
      return std::nullopt;
    return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
  }

 private:
  iconv_t handle_;
};

}  // namespace

HighCharacters highCharacters(int number) {
  ByteDecoder decoder(number);
  HighCharacters characters;
  for (int byte = 128; byte < 256; ++byte)
    characters[static_cast<std::size_t>(byte - 128)] = decoder.decode(static_cast<unsigned char>(byte));
  return characters;
}

}  // namespace morvane
