#include "platform/screen_model.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(ScreenModel, NewlineWrapAndScroll) {
  ScreenModel screen;
  screen.setCursor(0, 78);
  screen.write("abc");
  EXPECT_EQ(screen.textAt(0, 78, 2), "ab");
  EXPECT_EQ(screen.at(1, 0), 'c');
  screen.write("\nx");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
  screen.setCursor(24, 0);
  screen.write("last\nnext");
  EXPECT_EQ(screen.rowText(23), "last");
  EXPECT_EQ(screen.rowText(24), "next");
  EXPECT_EQ(screen.rowText(0), "c");  // the old row 1 scrolled up
}

}  // namespace
}  // namespace morvane
