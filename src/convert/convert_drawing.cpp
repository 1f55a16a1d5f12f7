#include "convert/convert_drawing.h"

#include <filesystem>
#include <new>
#include <system_error>
#include <vector>

#include "convert/dxf_output.h"
#include "translate/drawing_acceptance.h"
#include "translate/translate_drawing.h"

namespace morvane {

namespace {

// Publishes the offsets of the ENTITIES section's records.
class BatchObserver : public RunObserver {
 public:
  BatchObserver(BatchProgress& progress, int worker) : progress_(progress), worker_(worker) {}
  void recordNumber(int, std::int64_t offset) override { progress_.setPosition(worker_, offset); }

 private:
  BatchProgress& progress_;
  const int worker_;
};

[[noreturn]] void refuse(const std::string& reason) { throw TranslationStop(TranslationStop::Kind::refused, "\nerror : " + reason, reason); }

OutputLevel chosenLevel(LevelChoice choice, OutputLevel offered) {
  switch (choice) {
    case LevelChoice::release26:
      return OutputLevel::release26;
    case LevelChoice::release9:
      if (offered == OutputLevel::release26) refuse("a 2.6x drawing offers only the 2.6x level, not Release 9");
      return OutputLevel::release9;
    case LevelChoice::automatic:
      break;
  }
  return offered == OutputLevel::release26 ? OutputLevel::release26 : OutputLevel::release9;
}

void translate(const DrawingJob& job, const ConvertOptions& options, BatchProgress& progress, int worker,
               int formatThreads, DrawingOutcome& outcome) {
  const std::shared_ptr<const FileBytes> bytes = FileBytes::load(job.drawingPath);
  if (!bytes) refuse("Cannot open file " + job.drawingPath);
  switch (acceptDrawing(bytes->span())) {
    case DrawingAcceptance::accepted:
      break;
    case DrawingAcceptance::refusedVersion:
      refuse("Cannot go back beyond 2.5x");
    case DrawingAcceptance::tooShort:
      refuse(tooShortReason(job.drawingPath, bytes->size()));
  }
  const std::string_view signature(reinterpret_cast<const char*>(bytes->data()), 6);
  const OutputLevel level = chosenLevel(options.level, classifyVersion(signature));

  DxfOutput output(job.dxfPath);
  output.open();
  BatchObserver observer(progress, worker);
  TranslationRun run(DrawingReader(bytes, job.drawingPath), output.file(), observer);
  run.formatThreads = formatThreads;
  readPrologue(run);
  try {
    translateDrawing(run, level);
  } catch (const TranslationStop&) {
    if (options.keepPartial && !options.toStandardOutput()) {
      try {
        output.complete();
        outcome.partialKept = true;
      } catch (const TranslationStop&) {
        // The partial DXF could not be named; the drawing's own stop is what its report tells.
      }
    }
    throw;
  }
  output.complete();
  outcome.status = DrawingOutcome::Status::translated;
  outcome.level = level;
  outcome.records = run.entityRecords;
  outcome.deleted = run.deletedCount;
}

}  // namespace

DrawingOutcome convertDrawing(const DrawingJob& job, const ConvertOptions& options, BatchProgress& progress,
                              int worker, int formatThreads) {
  DrawingOutcome outcome;
  std::error_code error;
  if (!job.problem.empty()) {
    outcome.reason = job.problem;
  } else if (options.noClobber && !options.toStandardOutput() && std::filesystem::exists(job.dxfPath, error)) {
    outcome.status = DrawingOutcome::Status::skipped;
  } else {
    try {
      translate(job, options, progress, worker, formatThreads, outcome);
    } catch (const TranslationStop& stop) {
      outcome.reason = stop.reason();
      outcome.offset = stop.offset();
    } catch (const std::bad_alloc&) {
      outcome.reason = "not enough memory for the drawing";
    } catch (const std::exception& failure) {
      outcome.reason = failure.what();
    }
  }
  progress.drawingDone(worker, job.size);
  return outcome;
}

}  // namespace morvane
