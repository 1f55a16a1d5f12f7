#include "platform/screen_model.h"

#include <algorithm>

namespace morvane {

void ScreenModel::clearWindow(int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kRows - 1);
  for (int row = top; row <= bottom; ++row) cells_[row].fill(' ');
}

void ScreenModel::setCursor(int row, int column) {
  row_ = std::clamp(row, 0, kRows - 1);
  column_ = std::clamp(column, 0, kColumns - 1);
}

void ScreenModel::newline() {
  column_ = 0;
  if (row_ < kRows - 1) {
    ++row_;
    return;
  }
  std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
  cells_[kRows - 1].fill(' ');
}

void ScreenModel::write(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      newline();
    } else if (c == '\r') {
      column_ = 0;
    } else {
      cells_[row_][column_] = c;
      if (++column_ == kColumns) newline();
    }
  }
}

std::string ScreenModel::rowText(int row) const {
  std::string text(cells_[row].begin(), cells_[row].end());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenModel::textAt(int row, int column, int length) const {
  return std::string(cells_[row].begin() + column, cells_[row].begin() + std::min(column + length, kColumns));
}

}  // namespace morvane
