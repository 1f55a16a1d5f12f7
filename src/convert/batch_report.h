// What a batch tells its user: one line per drawing in input order, a summary line, and the
// progress bar on standard error when that is a terminal. Every name is shown with its control
// characters escaped, so that no name can split a line or reach a terminal as a command.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

#include "convert/batch_progress.h"
#include "convert/convert_drawing.h"
#include "convert/drawing_list.h"

namespace morvane {

// The drawing's report line, without its line end:
//   "translated PATH -> DXF: LEVEL, N entity records, D deleted", at Release 12 followed by
//               ", K text bytes above 127; font files: NAME (found), N not found" (or "none";
//               with `verbose` every name, "NAME (found), NAME (not found)"), with
//               "; signature "XXXXXX" taken for LEVEL" appended for an unknown signature
//   "warnings   PATH -> DXF: LEVEL, N entity records, D deleted; translated with warnings: REASON
//               at offset N" (and "; K warnings in all" where there were more)
//   "failed     PATH at offset N: REASON" (" at offset N" only where an offset applies), with
//               "; partial DXF kept in DXF" or "; partial DXF not kept: WHY" appended for
//               --keep-partial
//   "refused    PATH: REASON"
//   "skipped    PATH: DXF exists"
//   "interrupted PATH: abandoned, no DXF written"
// A drawing never begun has no line ("").
std::string reportLine(const DrawingJob& job, const DrawingOutcome& outcome, bool verbose = false);

struct BatchCounts {
  std::size_t translated = 0;
  std::size_t warned = 0;
  std::size_t failed = 0;
  std::size_t refused = 0;
  std::size_t skipped = 0;
  std::size_t interrupted = 0;
  std::size_t notBegun = 0;

  // Whether every drawing was translated without a warning.
  bool clean() const { return warned + failed + refused + interrupted + notBegun == 0; }
};

// "N drawings: T translated, W with warnings, F failed, R refused, S skipped"
std::string summaryLine(const BatchCounts& counts);
// "interrupted by SIGINT: D drawings done, A abandoned, B not begun"
std::string interruptedLine(const BatchCounts& counts, int signal);
// "N drawings name shape files that were not found: txt.shx (N), ...; give --shapes DIR", the
// files by the drawings that name them (`missing`), most first; "" when `drawings` is 0.
std::string missingFontsLine(const std::map<std::string, std::size_t>& missing, std::size_t drawings);

class BatchReporter {
 public:
  // `progress` null: no progress bar. `verbose`: report lines name every font file.
  BatchReporter(std::FILE* out, bool quiet, const BatchProgress* progress, bool verbose = false);

  void report(const DrawingJob& job, const DrawingOutcome& outcome);
  // From now on each drawing's line is its row of the table of --info (infoRow), the first one
  // after the table's head.
  void showInfo(bool withTexts);
  // Draws the progress bar anew.
  void showProgress();
  // Clears the progress bar and writes the summary and the line of the font files not found
  // (both not with `quiet`), and the interruption's line when `signal`
  // is not 0, followed by `interruptedMore` where that is not empty.
  void finish(int signal, const std::string& interruptedMore = "");
  const BatchCounts& counts() const { return counts_; }
  // Whether every line reached the report's file; once one did not, no more is written.
  bool written() const { return writeError_ == 0; }
  // The system's reason of the write that failed.
  int writeError() const { return writeError_; }

 private:
  void clearProgress();
  void writeLine(const std::string& line);

  std::FILE* out_;
  const bool quiet_;
  const bool verbose_;
  const BatchProgress* progress_;
  bool barShown_ = false;
  bool info_ = false;
  bool infoTexts_ = false;
  bool headShown_ = false;
  BatchCounts counts_;
  std::map<std::string, std::size_t> missingFonts_;  // the drawings that name each font file not found
  std::size_t missingFontDrawings_ = 0;
  int writeError_ = 0;
};

}  // namespace morvane
