#include "entities/entity_stream.h"

namespace morvane {

void translateEntities(TranslationRun& run, std::int32_t, EntityStreamMode) {
  run.deletedCount = 0;
  run.dxf.write("\nENDSEC");
}

}  // namespace morvane
