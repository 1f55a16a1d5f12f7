// The self-check's comparison of the entities translated with those of the DXF file read back.
#include "archive/self_check.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(SelfCheck, NamesEveryKindThatDiffersInNameOrder) {
  const EntityCounts translated{{"LINE", 6}, {"POLYLINE", 2}, {"VERTEX", 6}};
  struct Case {
    EntityCounts readBack;
    const char* difference;
  };
  for (const Case& c : {
           Case{{{"LINE", 6}, {"POLYLINE", 2}, {"VERTEX", 6}}, ""},
           Case{{{"LINE", 5}, {"POLYLINE", 2}, {"VERTEX", 6}}, "LINE entities: 6 translated, 5 in the DXF file"},
           Case{{{"LINE", 6}, {"VERTEX", 6}}, "POLYLINE entities: 2 translated, 0 in the DXF file"},
           Case{{{"ARC", 1}, {"LINE", 6}, {"POLYLINE", 2}, {"VERTEX", 4}},
                "ARC entities: 0 translated, 1 in the DXF file; "
                "VERTEX entities: 6 translated, 4 in the DXF file"},
           Case{{},
                "LINE entities: 6 translated, 0 in the DXF file; "
                "POLYLINE entities: 2 translated, 0 in the DXF file; "
                "VERTEX entities: 6 translated, 0 in the DXF file"},
       }) {
    EXPECT_EQ(entityDifference(translated, c.readBack), c.difference);
  }
}

}  // namespace
}  // namespace morvane
