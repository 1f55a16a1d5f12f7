// The DXF files of a batch known by their identity on the disk: a path that names a file the
// batch wrote for another drawing, through any other name of it, is given that drawing and not
// written again; an older file of that name is replaced as usual.
#include "convert/written_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/drawing_builder.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

TEST(WrittenFiles, ASecondNameOfAWrittenFileIsAClash) {
  test::ScratchDirectory scratch;
  test::writeFile(scratch.file("OLD.dxf"), "from an earlier run");
  WrittenFiles written;
  int writes = 0;
  const auto write = [&](const std::string& path) {
    return [&, path] {
      ++writes;
      test::writeFile(path, "new");
      return true;
    };
  };
  EXPECT_EQ(written.claim(scratch.file("OLD.dxf"), "A.DWG", write(scratch.file("OLD.dxf"))), "");
  std::filesystem::create_hard_link(scratch.file("OLD.dxf"), scratch.file("old.dxf"));
  std::filesystem::create_symlink("OLD.dxf", scratch.file("LINK.dxf"));
  EXPECT_EQ(written.claim(scratch.file("old.dxf"), "B.DWG", write(scratch.file("old.dxf"))), "A.DWG");
  EXPECT_EQ(written.claim(scratch.file("LINK.dxf"), "C.DWG", write(scratch.file("LINK.dxf"))), "A.DWG");
  EXPECT_EQ(written.claim(scratch.file("OTHER.dxf"), "D.DWG", write(scratch.file("OTHER.dxf"))), "");
  EXPECT_EQ(writes, 2) << "the clashing drawings wrote nothing";
}

}  // namespace
}  // namespace morvane
