// DxfGroupReader: the groups of an ASCII DXF text, one at a time. A group is two lines, the
// group code (a number, blanks around it allowed) and its value; lines end in CR LF or LF, and
// the last line may have no line end, as the DXF files that Morvane writes end with "EOF".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace morvane {

// A DXF text that breaks the rules of the format; the message names the line ("line 7: ...").
class DxfFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `text` without the blanks and tabs around it, as a group's code or name is compared.
std::string_view trimmed(std::string_view text);

struct DxfGroup {
  int code = 0;
  std::string_view value;  // the value line as it stands, without its line end
};

class DxfGroupReader {
 public:
  // Reads `text`, which must outlive the reader and the groups it gives.
  explicit DxfGroupReader(std::string_view text) : text_(text) {}

  // The next group; false at the text's end. Throws DxfFormatError for a code line that is no
  // number and for a code line without a value line after it.
  bool next(DxfGroup& group);
  // The line number (from 1) of the code line of the group that next() gave last.
  std::int64_t line() const { return groupLine_; }
  // Whether only blanks and line ends follow the group that next() gave last.
  bool atEnd() const;

 private:
  std::string_view nextLine();

  std::string_view text_;
  std::size_t position_ = 0;
  std::int64_t linesRead_ = 0;
  std::int64_t groupLine_ = 0;
};

}  // namespace morvane
