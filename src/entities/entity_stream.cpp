/*
 * Chooses how the records are walked: a block definition takes the single walk here, however many
 * threads the run has.
 */
#include "entities/entity_stream.h"

#include "entities/entity_walk.h"
#include "entities/parallel_walk.h"

namespace morvane {

void translateEntities(TranslationRun& run, std::int32_t start, EntityStreamMode mode) {
  if (mode == EntityStreamMode::entitiesSection && run.formatThreads >= kFewestParallelThreads)
    translateEntitiesInParallel(run, start);
  else
    EntityWalk(run, start, mode).walk();
}

}  // namespace morvane
