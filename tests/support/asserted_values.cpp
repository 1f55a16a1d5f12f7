#include "support/asserted_values.h"

#include <gtest/gtest.h>

#include <map>

#include "support/corpus.h"
#include "support/drawing_builder.h"
#include "support/dxf_entities.h"
#include "support/translate_in_memory.h"

namespace morvane::test {

void expectAssertedValues(std::span<const AssertedValue> values, const std::string& folder, OutputLevel level) {
  std::map<std::string, std::string> translations;
  for (const AssertedValue& a : values) {
    const std::string release12 = a.release12;
    if (level != OutputLevel::release12 && release12.starts_with("+")) continue;
    if (level == OutputLevel::release12 && release12 == "-") continue;
    std::string& dxf = translations[a.drawing];
    if (dxf.empty())
      dxf = translateInMemory(readFile(releasesFolder(folder + "/" + a.drawing + ".DWG").string()), level).dxf;
    const std::string where = level == OutputLevel::release12 && !release12.empty()
                                  ? (release12.starts_with("+") ? release12.substr(1) : release12)
                                  : std::string(a.where);
    SCOPED_TRACE(std::string(a.drawing) + " " + where + " group " + std::to_string(a.code) + " at level " +
                 std::to_string(static_cast<int>(level)));
    int occurrence = 0;
    bool found = false;
    for (const auto& [code, value] : groupsAt(dxf, where)) {
      if (code != a.code || occurrence++ != a.occurrence) continue;
      found = true;
      if (a.value) {
        EXPECT_TRUE(sameValue(value, a.value)) << value << ", the suite asserts " << a.value;
      }
    }
    EXPECT_EQ(found, a.value != nullptr) << (a.value ? "the DXF holds no such group" : "the suite asserts none");
  }
}

}  // namespace morvane::test
