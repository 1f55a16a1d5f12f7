#include "convert/batch_report.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <set>
#include <vector>

#include "archive/drawing_facts.h"
#include "base/format_text.h"
#include "base/printable_text.h"
#include "convert/batch_outputs.h"
#include "pictures/svg_picture.h"

namespace morvane {

namespace {

using Status = DrawingOutcome::Status;

// At Release 12: ", K text bytes above 127; font files: NAME (found), N not found", or with
// `verbose` every name: "NAME (found), NAME (not found)"; then "; N control bytes of names and
// texts written as ^J" and "; N values not written: the thickness of 3DFACE" where there are any.
std::string release12Part(const DrawingOutcome& outcome, bool verbose) {
  std::string part = formatText(", %ld text bytes above 127; font files:", static_cast<long long>(outcome.highBytes));
  if (outcome.fontFiles.empty()) part += " none";
  std::string separator = " ";
  long long notFound = 0;
  for (const FontFile& file : outcome.fontFiles) {
    notFound += !file.found;
    if (!file.found && !verbose) continue;
    part += separator + printable(file.name) + (file.found ? " (found)" : " (not found)");
    separator = ", ";
  }
  if (notFound > 0 && !verbose) part += separator + formatText("%ld not found", notFound);
  if (outcome.controlBytes > 0)
    part += formatText("; %ld control byte%s of names and texts written as ^J", outcome.controlBytes,
                       outcome.controlBytes == 1 ? "" : "s");
  if (outcome.valuesNotWritten > 0)
    part += formatText("; %ld value%s not written: the thickness of 3DFACE", outcome.valuesNotWritten,
                       outcome.valuesNotWritten == 1 ? "" : "s");
  return part;
}

std::string dxfName(const DrawingJob& job) { return job.dxfPath == "-" ? "standard output" : printable(job.dxfPath); }

std::string translatedLine(const char* prefix, const DrawingJob& job, const DrawingOutcome& outcome, bool verbose) {
  std::string line = formatText("%s %s -> %s: %s, %ld entity record%s, %ld deleted", prefix, printable(job.drawingPath),
                                dxfName(job), levelName(outcome.level), static_cast<long long>(outcome.records),
                                outcome.records == 1 ? "" : "s", static_cast<long long>(outcome.deleted));
  if (outcome.level == OutputLevel::release12)
    line += release12Part(outcome, verbose);
  else if (outcome.textCodePage != 437)
    line += formatText("; texts read in code page %d", outcome.textCodePage);
  if (!outcome.signatureTaken.empty()) line += "; " + outcome.signatureTaken;
  if (outcome.arraysOutlined > 0) line += "; picture: " + arraysNote(outcome.arraysOutlined);
  if (outcome.warnings == 0) return line;
  line += "; translated with warnings: " + outcome.warning + formatText(" at offset %ld", outcome.warningOffset);
  if (outcome.warnings > 1) line += formatText("; %d warnings in all", outcome.warnings);
  return line;
}

const char* signalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    case SIGPIPE:
      return "SIGPIPE";
    default:
      return "a signal";
  }
}

}  // namespace

std::string reportLine(const DrawingJob& job, const DrawingOutcome& outcome, bool verbose) {
  const std::string drawing = printable(job.drawingPath);
  switch (outcome.status) {
    case Status::translated:
      return translatedLine(outcome.warnings == 0 ? "translated" : "warnings  ", job, outcome, verbose);
    case Status::skipped:
      return formatText("skipped    %s: %s exists", drawing, printable(job.dxfPath));
    case Status::refused:
      return formatText("refused    %s: %s", drawing, outcome.reason);
    case Status::interrupted:
      return formatText("interrupted %s: abandoned, no DXF written", drawing);
    case Status::notBegun:
      return "";
    case Status::failed:
      break;
  }
  std::string line = "failed     " + drawing;
  if (outcome.offset >= 0) line += formatText(" at offset %ld", outcome.offset);
  line += ": " + outcome.reason;
  if (!outcome.salvaged.empty()) line += "; " + outcome.salvaged;
  if (outcome.partialKept) line += "; partial DXF kept in " + printable(job.dxfPath);
  if (!outcome.partialLost.empty()) line += "; partial DXF not kept: " + outcome.partialLost;
  if (!outcome.meaning.empty()) line += ". " + outcome.meaning;
  return line;
}

std::string summaryLine(const BatchCounts& counts) {
  const std::size_t drawings = counts.translated + counts.warned + counts.failed + counts.refused + counts.skipped +
                               counts.interrupted + counts.notBegun;
  return formatText("%ld drawing%s: %ld translated, %ld with warnings, %ld failed, %ld refused, %ld skipped",
                    static_cast<long long>(drawings), drawings == 1 ? "" : "s",
                    static_cast<long long>(counts.translated), static_cast<long long>(counts.warned),
                    static_cast<long long>(counts.failed), static_cast<long long>(counts.refused),
                    static_cast<long long>(counts.skipped));
}

std::string interruptedLine(const BatchCounts& counts, int signal) {
  const std::size_t done = counts.translated + counts.warned + counts.failed + counts.refused + counts.skipped;
  return formatText("interrupted by %s: %ld drawing%s done, %ld abandoned, %ld not begun", signalName(signal),
                    static_cast<long long>(done), done == 1 ? "" : "s", static_cast<long long>(counts.interrupted),
                    static_cast<long long>(counts.notBegun));
}

std::string missingFontsLine(const std::map<std::string, std::size_t>& missing, std::size_t drawings) {
  if (drawings == 0) return "";
  std::vector<std::pair<std::string, std::size_t>> byCount(missing.begin(), missing.end());
  std::stable_sort(byCount.begin(), byCount.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string line =
      formatText("%ld drawing%s name%s shape files that were not found:", static_cast<long long>(drawings),
                 drawings == 1 ? "" : "s", drawings == 1 ? "s" : "");
  for (std::size_t i = 0; i < byCount.size(); ++i)
    line += formatText("%s %s (%ld)", i == 0 ? "" : ",", printable(byCount[i].first),
                       static_cast<long long>(byCount[i].second));
  return line + "; give --shapes DIR";
}

BatchReporter::BatchReporter(std::FILE* out, bool quiet, const BatchProgress* progress, bool verbose)
    : out_(out), quiet_(quiet), verbose_(verbose), progress_(quiet ? nullptr : progress) {}

void BatchReporter::report(const DrawingJob& job, const DrawingOutcome& outcome) {
  switch (outcome.status) {
    case Status::translated:
      ++(outcome.warnings == 0 ? counts_.translated : counts_.warned);
      break;
    case Status::failed:
      ++counts_.failed;
      break;
    case Status::refused:
      ++counts_.refused;
      break;
    case Status::skipped:
      ++counts_.skipped;
      break;
    case Status::interrupted:
      ++counts_.interrupted;
      break;
    case Status::notBegun:
      ++counts_.notBegun;
      return;
  }
  // Each font file not found counts once for each drawing that names it.
  std::set<std::string> missing;
  for (const FontFile& file : outcome.fontFiles)
    if (!file.found) missing.insert(file.name);
  for (const std::string& name : missing) ++missingFonts_[name];
  missingFontDrawings_ += !missing.empty();
  const bool clean = outcome.status == Status::translated && outcome.warnings == 0;
  if (quiet_ && (clean || outcome.status == Status::skipped)) return;
  clearProgress();
  if (!info_) {
    writeLine(reportLine(job, outcome, verbose_));
  } else {
    if (!headShown_) writeLine(infoTableHead());
    headShown_ = true;
    writeLine(infoRow(drawingRecord(job, outcome), infoTexts_));
  }
  showProgress();
}

void BatchReporter::showInfo(bool withTexts) {
  info_ = true;
  infoTexts_ = withTexts;
}

void BatchReporter::writeLine(const std::string& line) {
  if (writeError_ != 0) return;
  if (std::fprintf(out_, "%s\n", line.c_str()) < 0 || std::fflush(out_) != 0) writeError_ = errno != 0 ? errno : EIO;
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

void BatchReporter::finish(int signal, const std::string& interruptedMore) {
  clearProgress();
  if (!quiet_) writeLine(summaryLine(counts_));
  if (!quiet_ && missingFontDrawings_ > 0) writeLine(missingFontsLine(missingFonts_, missingFontDrawings_));
  if (signal != 0) writeLine(interruptedLine(counts_, signal));
  if (signal != 0 && !interruptedMore.empty()) writeLine(interruptedMore);
}

}  // namespace morvane
