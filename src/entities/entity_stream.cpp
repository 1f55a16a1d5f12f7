#include "entities/entity_stream.h"

#include "entities/entity_walk.h"
#include "entities/parallel_walk.h"

namespace morvane {

void translateEntities(TranslationRun& run, std::int32_t start, EntityStreamMode mode) {
  // The entities between a REPEAT and its ENDREP record are written again at the ENDREP: one walk
  // takes them in order.
  if (mode == EntityStreamMode::entitiesSection && run.formatThreads >= kFewestParallelThreads &&
      !run.release->records.repeats)
    translateEntitiesInParallel(run, start);
  else
    EntityWalk(run, start, mode).walk();
}

}  // namespace morvane
