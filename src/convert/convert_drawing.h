// One drawing of a batch: read, tested, translated at the level asked for and written to its
// DXF file, with the outcome that its report line tells.
#pragma once

#include <cstdint>
#include <string>

#include "convert/batch_progress.h"
#include "convert/convert_options.h"
#include "convert/drawing_list.h"
#include "run/translation_run.h"

namespace morvane {

struct DrawingOutcome {
  enum class Status { translated, failed, skipped };
  Status status = Status::failed;
  OutputLevel level = OutputLevel::mainMenu;  // translated: the DXF level written
  std::int64_t records = 0;                   // translated: the records of the ENTITIES section, deleted ones too
  std::int32_t deleted = 0;                   // translated: the deleted records among them
  std::string reason;                         // failed: why, in the run's own words
  long long offset = -1;                      // failed: the drawing offset where it stopped, -1 when none applies
  bool partialKept = false;                   // failed: the partial DXF stands under the DXF file's name
};

// Never throws: every failure of the drawing is its outcome. `worker` is the slot in which the
// drawing's progress is published; `formatThreads` the threads its entity records may be
// formatted on.
DrawingOutcome convertDrawing(const DrawingJob& job, const ConvertOptions& options, BatchProgress& progress,
                              int worker, int formatThreads);

}  // namespace morvane
