// The DXF files of a batch known by their identity on the disk: a path that names a file the
// batch wrote for another drawing, through any other name of it, is given that drawing and not
// written again; an older file of that name is replaced as usual.
#include "convert/written_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "support/drawing_builder.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

// Writes "new" under `path` as a drawing's DXF file does: a file under a temporary name first,
// whose identity the claim is given, then renamed (replacing, or not, as the claim asks).
struct NewFile {
  std::string path;
  int* writes;
  std::string temporary = path + ".tmp";
  FileIdentity identity() {
    test::writeFile(temporary, "new");
    FileIdentity key;
    EXPECT_TRUE(fileIdentity(temporary, key));
    return key;
  }
  std::function<bool(bool)> write() {
    return [this](bool mayReplace) {
      ++*writes;
      if (!mayReplace && std::filesystem::exists(path)) {
        errno = EEXIST;
        return false;
      }
      std::filesystem::rename(temporary, path);
      return true;
    };
  }
};

TEST(WrittenFiles, ASecondNameOfAWrittenFileIsAClash) {
  test::ScratchDirectory scratch;
  test::writeFile(scratch.file("OLD.dxf"), "from an earlier run");
  WrittenFiles written;
  int writes = 0;
  const auto claim = [&](const std::string& name, const std::string& drawing) {
    NewFile file{scratch.file(name), &writes};
    return written.claim(file.path, drawing, file.identity(), file.write());
  };
  EXPECT_EQ(claim("OLD.dxf", "A.DWG"), "");
  std::filesystem::create_hard_link(scratch.file("OLD.dxf"), scratch.file("old.dxf"));
  std::filesystem::create_symlink("OLD.dxf", scratch.file("LINK.dxf"));
  EXPECT_EQ(claim("old.dxf", "B.DWG"), "A.DWG");
  EXPECT_EQ(claim("LINK.dxf", "C.DWG"), "A.DWG");
  EXPECT_EQ(claim("OTHER.dxf", "D.DWG"), "");
  EXPECT_EQ(writes, 2) << "the clashing drawings wrote nothing";
}

// A file that this batch wrote, which another program (a second run into the same folder) has
// since replaced under its name, is no longer that drawing's: a name that leads to it is no clash.
TEST(WrittenFiles, AFileReplacedByAnotherProgramIsNoLongerTheDrawings) {
  test::ScratchDirectory scratch;
  WrittenFiles written;
  int writes = 0;
  NewFile first{scratch.file("A.dxf"), &writes};
  EXPECT_EQ(written.claim(first.path, "A.DWG", first.identity(), first.write()), "");
  // The file keeps a name of its own (as the system may give a new file its number), and another
  // file takes the name A.dxf.
  std::filesystem::create_hard_link(scratch.file("A.dxf"), scratch.file("B.dxf"));
  test::writeFile(scratch.file("other"), "the other run's");
  std::filesystem::rename(scratch.file("other"), scratch.file("A.dxf"));
  NewFile second{scratch.file("B.dxf"), &writes};
  EXPECT_EQ(written.claim(second.path, "B.DWG", second.identity(), second.write()), "");
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(test::readFile(scratch.file("B.dxf")), "new");
}

// A DXF path that names the drawing itself (here through a second link; on a file system that
// ignores case, a name that differs from the drawing's in case) is not written over it.
TEST(WrittenFiles, TheDrawingItselfIsNotWrittenOver) {
  test::ScratchDirectory scratch;
  test::writeFile(scratch.file("PLAN.DWG"), "the drawing");
  std::filesystem::create_hard_link(scratch.file("PLAN.DWG"), scratch.file("PLAN.dxf"));
  WrittenFiles written;
  int writes = 0;
  NewFile file{scratch.file("PLAN.dxf"), &writes};
  EXPECT_EQ(written.claim(file.path, scratch.file("PLAN.DWG"), file.identity(), file.write()),
            scratch.file("PLAN.DWG"));
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(test::readFile(scratch.file("PLAN.DWG")), "the drawing");
}

// Two drawings whose new DXF files take one name at the same time: the first one named keeps it,
// and the second one, finding it there when its rename refuses to replace it, is a clash.
TEST(WrittenFiles, ANameTakenByAnotherDrawingMeanwhileIsAClash) {
  test::ScratchDirectory scratch;
  WrittenFiles written;
  int writes = 0;
  NewFile first{scratch.file("A.dxf"), &writes, scratch.file("first.tmp")};
  NewFile second{scratch.file("A.dxf"), &writes, scratch.file("second.tmp")};
  const FileIdentity firstIdentity = first.identity();
  const std::function<bool(bool)> writeFirst = first.write();
  // The second drawing looks at the name before the first one's file takes it.
  const std::string owner = written.claim(second.path, "B.DWG", second.identity(), [&](bool mayReplace) {
    EXPECT_FALSE(mayReplace) << "no file stood under the name";
    EXPECT_EQ(written.claim(first.path, "A.DWG", firstIdentity, writeFirst), "");
    return second.write()(mayReplace);
  });
  EXPECT_EQ(owner, "A.DWG");
  EXPECT_EQ(test::readFile(scratch.file("A.dxf")), "new");
  EXPECT_TRUE(std::filesystem::exists(second.temporary)) << "the second file did not take the name";
}

}  // namespace
}  // namespace morvane
