#include "support/scratch_file.h"

#include <stdexcept>

namespace morvane::test {

File scratchFile() {
  File file(std::tmpfile());
  if (!file) throw std::runtime_error("no temporary file");
  return file;
}

std::string fileText(std::FILE* file) {
  std::fflush(file);
  std::rewind(file);
  std::string text;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fseek(file, 0, SEEK_END);
  return text;
}

}  // namespace morvane::test
