// The drawings of the benchmarks are laid out as the CAD program lays out its own, and
// translate as the tests' plain layout of the same records does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/drawing_builder.h"
#include "support/mixed_drawing.h"
#include "support/translate_in_memory.h"

namespace morvane {
namespace {

using test::DrawingLayout;

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
  std::uint32_t value;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

struct LayoutCase {
  const char* version;
  std::uint32_t entitiesStart;
  const char* versionTail;  // bytes 12 to 19: the CAD program's counts
};

// As in the corpus's drawings: r2.6_entities.dwg, r9_entities.dwg and the Release 10 ones.
TEST(DrawingLayout, TheCadProgramsPrologueAndOrder) {
  for (const LayoutCase& c : {LayoutCase{"AC1003", 981, "\x01\x03\x00\x05\x00\x7a\x00\x00"},
                              LayoutCase{"AC1004", 1007, "\x01\x03\x00\x05\x00\x81\x00\x00"},
                              LayoutCase{"AC1006", 1298, "\x01\x03\x00\x05\x00\x9e\x00\x00"}}) {
    SCOPED_TRACE(c.version);
    const std::string bytes = test::mixedDrawing(300, c.version, 1, DrawingLayout::cadProgram).bytes;
    EXPECT_EQ(bytes.substr(12, 8), std::string(c.versionTail, 8));
    EXPECT_EQ(u32At(bytes, 20), c.entitiesStart);
    const std::uint32_t entitiesEnd = u32At(bytes, 24), blockDefsStart = u32At(bytes, 28);
    const std::uint32_t extraStart = u32At(bytes, 36);
    // The block definitions' size, flagged 0x40; the block table from the entity section's end.
    EXPECT_EQ(u32At(bytes, 32), 0x40000000u | (extraStart - blockDefsStart));
    EXPECT_EQ(u32At(bytes, 50), entitiesEnd);
    // The layer, style, linetype and view tables in that order, then the block definitions.
    std::uint32_t previous = entitiesEnd;
    for (const std::size_t descriptor : {54, 64, 74, 84}) {
      const std::uint32_t start = u32At(bytes, descriptor + 6);
      EXPECT_GT(start, previous) << descriptor;
      previous = start;
    }
    EXPECT_GT(blockDefsStart, previous);
  }
}

// The native levels read nothing of what the layouts place apart. (Release 12 reads the header
// to its end, which the plain layout ends early, at 1006, in the entity section.)
TEST(DrawingLayout, BothLayoutsTranslateAlike) {
  struct Case {
    const char* version;
    OutputLevel level;
  };
  for (const Case& c : {Case{"AC1003", OutputLevel::release26}, Case{"AC1004", OutputLevel::release26},
                        Case{"AC1004", OutputLevel::release9}}) {
    SCOPED_TRACE(c.version);
    const auto translated = [&](DrawingLayout layout) {
      const test::MemoryTranslation run =
          test::translateInMemory(test::mixedDrawing(3000, c.version, 2, layout).bytes, c.level);
      EXPECT_FALSE(run.stop);
      return run.dxf;
    };
    EXPECT_EQ(translated(DrawingLayout::cadProgram), translated(DrawingLayout::plain));
  }
}

}  // namespace
}  // namespace morvane
