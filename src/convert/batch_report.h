// What a batch tells its user: one line per drawing in input order, a summary line, and the
// progress bar on standard error when that is a terminal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "convert/batch_progress.h"
#include "convert/convert_drawing.h"
#include "convert/drawing_list.h"

namespace morvane {

// The drawing's report line, without its line end:
//   "translated PATH -> DXF: LEVEL, N entity records, D deleted"
//   "failed     PATH at offset N: REASON" (" at offset N" only where an offset applies), with
//               "; partial DXF kept in DXF" appended when --keep-partial kept it
//   "skipped    PATH: DXF exists"
std::string reportLine(const DrawingJob& job, const DrawingOutcome& outcome);

struct BatchCounts {
  std::size_t translated = 0;
  std::size_t failed = 0;
  std::size_t skipped = 0;
};

// "N drawings: T translated, F failed, S skipped"
std::string summaryLine(const BatchCounts& counts);

class BatchReporter {
 public:
  // `progress` null: no progress bar.
  BatchReporter(std::FILE* out, bool quiet, const BatchProgress* progress);

  void report(const DrawingJob& job, const DrawingOutcome& outcome);
  // Draws the progress bar anew.
  void showProgress();
  // Clears the progress bar and writes the summary.
  void finish();
  const BatchCounts& counts() const { return counts_; }

 private:
  void clearProgress();

  std::FILE* out_;
  const bool quiet_;
  const BatchProgress* progress_;
  bool barShown_ = false;
  BatchCounts counts_;
};

}  // namespace morvane
