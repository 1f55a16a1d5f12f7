// ScreenModel: the 80 x 25 text screen and its cursor, with teletype rules: "\n" goes to
// column 0 of the next row, text wraps at column 80, the screen scrolls at the bottom.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace morvane {

class ScreenModel {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;

  ScreenModel() { clearWindow(0, kRows - 1); }

  void clearWindow(int top, int bottom);
  void setCursor(int row, int column);
  void write(std::string_view text);

  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  char at(int row, int column) const { return cells_[row][column]; }
  // The text of `row`, trailing blanks removed.
  std::string rowText(int row) const;
  // `length` characters of `row` from `column`.
  std::string textAt(int row, int column, int length) const;

 private:
  void newline();

  std::array<std::array<char, kColumns>, kRows> cells_;
  int row_ = 0;
  int column_ = 0;
};

}  // namespace morvane
