// A drawing's bytes as the programs read them: only a regular file is read, without waiting on a
// FIFO or reading a device without end, and a file whose bytes do not match what the system says
// of it while it is read is refused as changed.
#include "platform/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/drawing_builder.h"
#include "support/scratch_directory.h"

namespace morvane {
namespace {

using Problem = FileBytes::Loaded::Problem;

TEST(FileBytes, ReadsARegularFileWholeAndRefusesTheRest) {
  test::ScratchDirectory scratch;
  test::writeFile(scratch.file("PLAN.DWG"), "AC1004 and more");
  test::writeFile(scratch.file("EMPTY.DWG"), "");
  ASSERT_EQ(::mkfifo(scratch.file("FIFO.DWG").c_str(), 0600), 0);
  struct Case {
    std::string path;
    Problem problem;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {scratch.file("PLAN.DWG"), Problem::none, ""},
      {scratch.file("EMPTY.DWG"), Problem::none, ""},
      {scratch.file("GONE.DWG"), Problem::cannotRead, "No such file or directory"},
      {scratch.file("FIFO.DWG"), Problem::notRegularFile, "it is a FIFO, not a regular file"},
      {"/dev/zero", Problem::notRegularFile, "it is a character device, not a regular file"},
      {scratch.path(), Problem::notRegularFile, "it is a directory, not a drawing"},
      // The system gives its size as 0 and its reads bytes: what is read is not what was measured.
      {"/proc/self/status", Problem::changed, "the drawing changed while it was read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const FileBytes::Loaded loaded = FileBytes::load(c.path);
    EXPECT_EQ(loaded.problem, c.problem);
    EXPECT_EQ(loaded.reason, c.reason);
    EXPECT_EQ(loaded.bytes == nullptr, c.problem != Problem::none);
  }
  const FileBytes::Loaded plan = FileBytes::load(scratch.file("PLAN.DWG"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plan.bytes->data()), plan.bytes->size()), "AC1004 and more");
}

// A file large enough to be read in parts on several threads holds each byte in its place,
// whatever the number of threads asked for, and the sizes around a part's end read whole too.
TEST(FileBytes, ALargeFileReadInPartsHoldsEveryByteInItsPlace) {
  test::ScratchDirectory scratch;
  for (const std::size_t size : {std::size_t{9} << 20, (std::size_t{12} << 20) - 1, std::size_t{12} << 20}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919) >> 3);
    test::writeFile(scratch.file("LARGE.DWG"), bytes);
    for (const int readers : {1, 2, 3, 64}) {
      const FileBytes::Loaded loaded = FileBytes::load(scratch.file("LARGE.DWG"), readers);
      ASSERT_EQ(loaded.problem, Problem::none) << loaded.reason;
      EXPECT_TRUE(std::string(reinterpret_cast<const char*>(loaded.bytes->data()), loaded.bytes->size()) == bytes)
          << size << " bytes on " << readers << " threads";
    }
  }
}

}  // namespace
}  // namespace morvane
