#include "convert/batch_report.h"

#include "base/format_text.h"

namespace morvane {

namespace {

std::string levelName(OutputLevel level) { return level == OutputLevel::release26 ? "2.6x" : "Release 9"; }

std::string dxfName(const DrawingJob& job) { return job.dxfPath == "-" ? "standard output" : job.dxfPath; }

}  // namespace

std::string reportLine(const DrawingJob& job, const DrawingOutcome& outcome) {
  switch (outcome.status) {
    case DrawingOutcome::Status::translated:
      return formatText("translated %s -> %s: %s, %ld entity records, %ld deleted", job.drawingPath, dxfName(job),
                        levelName(outcome.level), static_cast<long long>(outcome.records),
                        static_cast<long long>(outcome.deleted));
    case DrawingOutcome::Status::skipped:
      return formatText("skipped    %s: %s exists", job.drawingPath, job.dxfPath);
    case DrawingOutcome::Status::failed:
      break;
  }
  std::string line = "failed     " + job.drawingPath;
  if (outcome.offset >= 0) line += formatText(" at offset %ld", outcome.offset);
  line += ": " + outcome.reason;
  if (outcome.partialKept) line += "; partial DXF kept in " + job.dxfPath;
  return line;
}

std::string summaryLine(const BatchCounts& counts) {
  const std::size_t drawings = counts.translated + counts.failed + counts.skipped;
  return formatText("%ld drawing%s: %ld translated, %ld failed, %ld skipped", static_cast<long long>(drawings),
                    drawings == 1 ? "" : "s", static_cast<long long>(counts.translated),
                    static_cast<long long>(counts.failed), static_cast<long long>(counts.skipped));
}

BatchReporter::BatchReporter(std::FILE* out, bool quiet, const BatchProgress* progress)
    : out_(out), quiet_(quiet), progress_(quiet ? nullptr : progress) {}

void BatchReporter::report(const DrawingJob& job, const DrawingOutcome& outcome) {
  switch (outcome.status) {
    case DrawingOutcome::Status::translated:
      ++counts_.translated;
      break;
    case DrawingOutcome::Status::failed:
      ++counts_.failed;
      break;
    case DrawingOutcome::Status::skipped:
      ++counts_.skipped;
      break;
  }
  if (quiet_ && outcome.status != DrawingOutcome::Status::failed) return;
  clearProgress();
  std::fprintf(out_, "%s\n", reportLine(job, outcome).c_str());
  std::fflush(out_);
  showProgress();
}

void BatchReporter::showProgress() {
  if (!progress_) return;
  std::fprintf(stderr, "\r%s\033[K", progress_->line().c_str());
  std::fflush(stderr);
  barShown_ = true;
}

void BatchReporter::clearProgress() {
  if (!barShown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  barShown_ = false;
}

void BatchReporter::finish() {
  clearProgress();
  if (quiet_) return;
  std::fprintf(out_, "%s\n", summaryLine(counts_).c_str());
  std::fflush(out_);
}

}  // namespace morvane
