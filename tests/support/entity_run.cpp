#include "support/entity_run.h"

#include <vector>

#include "entities/entity_stream.h"
#include "translate/translate_drawing.h"

namespace morvane::test {

EntityRun::EntityRun(std::string_view drawing, std::string_view name)
    : run(DrawingReader(std::vector<std::uint8_t>(drawing.begin(), drawing.end()), std::string(name)), nullptr,
          observer) {
  readPrologue(run);
}

void EntityRun::translateSection() {
  translateEntities(run, run.header.entitiesStart(), EntityStreamMode::entitiesSection);
}

void registerTestNames(TranslationRun& run) {
  run.layerNames.set(1, "WALLS");
  run.linetypeNames.set(2, "DASHED");
  run.styleNames.set(3, "ROMANS");
  run.blockNames.set(4, "DOOR");
}

std::string translateRecords(const Bytes& records) {
  EntityRun entityRun(DrawingBuilder().entities(records).build());
  registerTestNames(entityRun.run);
  try {
    entityRun.translateSection();
  } catch (const TranslationStop& stop) {
    return entityRun.dxf() + "\nstopped: " + stop.reason();
  }
  return entityRun.dxf();
}

}  // namespace morvane::test
