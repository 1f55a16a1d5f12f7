// A translation run over a built drawing for translating entity records and block definitions
// on their own: the test fills the name registries that the TABLES section would fill.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/drawing_builder.h"
#include "support/translate_in_memory.h"
#include "run/translation_run.h"

namespace morvane::test {

// Also keeps every record number with the drawing offset it was told with.
class EntityObserver : public RecordingObserver {
 public:
  void recordNumber(int number, std::int64_t offset) override {
    RecordingObserver::recordNumber(number, offset);
    records.emplace_back(number, offset);
  }
  std::vector<std::pair<int, std::int64_t>> records;
};

class EntityRun {
 public:
  // Reads the drawing's prologue; nothing is translated yet.
  explicit EntityRun(std::string_view drawing, std::string_view name = "T.DWG");

  // Translates the drawing's entity section as the ENTITIES section.
  void translateSection();
  // The DXF written so far, with "\n" line ends.
  std::string dxf() const { return withoutCarriageReturns(run.dxf.text()); }

  EntityObserver observer;
  TranslationRun run;
};

// The names the record tests refer to: layer 1 "WALLS", linetype 2 "DASHED", style 3 "ROMANS",
// block 4 "DOOR".
void registerTestNames(TranslationRun& run);

// The DXF text of a drawing whose entity section holds `records`, translated as the ENTITIES
// section with the test names registered; a stop of the walk adds the line "stopped: <reason>".
std::string translateRecords(const Bytes& records);

}  // namespace morvane::test
