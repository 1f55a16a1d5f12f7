#include "morvane/morvane.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <new>

#include "archive/manifest.h"
#include "convert/batch_outputs.h"
#include "convert/convert_drawing.h"
#include "dwg/drawing_signature.h"

namespace morvane {

namespace {

// The converter's options for `options`, and for its --info when `info` is set; the report's
// facts are gathered as for a manifest. Throws UsageError.
ConvertOptions convertOptions(const Options& options, bool info, bool keepsDxf) {
  ConvertOptions converted;
  converted.level = parseLevel(options.level);
  converted.codePage = parseCodePage(std::to_string(options.codePage));
  if (!options.dxfCodePage.empty()) converted.dxfCodePage = parseDxfCodePage(options.dxfCodePage);
  converted.shapeFolders = options.shapeFolders;
  converted.arguments = {"-l", options.level, "--codepage", std::to_string(options.codePage)};
  if (!options.dxfCodePage.empty())
    converted.arguments.insert(converted.arguments.end(), {"--dxf-codepage", options.dxfCodePage});
  for (const std::string& folder : options.shapeFolders)
    converted.arguments.insert(converted.arguments.end(), {"--shapes", folder});
  converted.info = info;
  converted.keepsDxf = keepsDxf;
  converted.reports = true;
  return converted;
}

Report report(const DrawingJob& job, const DrawingOutcome& outcome, const ConvertOptions& options) {
  const DrawingRecord record = drawingRecord(job, outcome);
  Report report;
  report.outcome = outcomeName(record.outcome);
  report.reason = record.reason;
  report.offset = record.offset;
  report.signature = record.drawing.signature;
  report.release = record.drawing.release;
  report.levelWritten = record.levelWritten;
  report.entityRecords = record.entityRecords;
  report.deletedRecords = record.deletedRecords;
  report.warnings = outcome.warnings;
  if (record.contents) report.entities.insert(record.contents->entities.begin(), record.contents->entities.end());
  report.sha256 = record.drawing.file.sha256;
  const Provenance provenance{"morvane library", MORVANE_VERSION, options.arguments};
  report.manifest = manifestLine(record, provenance, utcTime(std::chrono::system_clock::now()), false);
  if (report.manifest.ends_with('\n')) report.manifest.pop_back();
  return report;
}

Report ending(const char* outcome, const std::string& reason) {
  Report report;
  report.outcome = outcome;
  report.reason = reason;
  return report;
}
Report refusal(const std::string& reason) { return ending("refused", reason); }
Report failure(const std::string& reason) { return ending("failed", reason); }

DrawingJob fileJob(const std::string& drawingPath, const std::string& dxfPath) {
  DrawingJob job;
  job.drawingPath = drawingPath;
  job.dxfPath = dxfPath;
  return job;
}

// Copies the bytes: the caller's memory need not outlive the call, and every reader of the run
// shares the copy.
DrawingJob bytesJob(std::span<const std::uint8_t> drawing, const std::string& name, const std::string& dxfPath) {
  DrawingJob job = fileJob(name, dxfPath);
  job.bytes = std::make_shared<const FileBytes>(drawing);
  job.size = static_cast<std::int64_t>(drawing.size());
  return job;
}

// One drawing, made by `makeJob`, through the converter's translation with a batch of its own;
// a job without a DXF path holds the DXF in memory.
template <typename MakeJob>
Translation run(MakeJob makeJob, const Options& options, bool info) noexcept {
  try {
    try {
      DrawingJob job = makeJob();
      const bool inMemory = job.dxfPath.empty();
      const ConvertOptions converted = convertOptions(options, info || inMemory, inMemory && !info);
      if (inMemory) job.dxfPath = job.drawingPath + ".dxf";
      BatchShared shared;
      BatchProgress progress(1, job.size, 1);
      DrawingOutcome outcome = convertDrawing(job, converted, shared, progress, 0, std::max(1, options.threads));
      Translation translation;
      translation.report = report(job, outcome, converted);
      translation.dxf = std::move(outcome.dxfText);
      return translation;
    } catch (const UsageError& error) {
      return {"", refusal(error.what())};
    } catch (const std::bad_alloc&) {
      return {"", failure("not enough memory for the drawing")};
    } catch (const std::exception& error) {
      return {"", failure(error.what())};
    }
  } catch (...) {
    // No memory left even for the report's reason: "failed" needs none.
    Translation translation;
    translation.report.outcome = "failed";
    return translation;
  }
}

}  // namespace

Translation translate(const std::string& drawingPath, const Options& options) noexcept {
  return run([&] { return fileJob(drawingPath, ""); }, options, false);
}

Translation translate(std::span<const std::uint8_t> drawing, const std::string& name, const Options& options) noexcept {
  return run([&] { return bytesJob(drawing, name, ""); }, options, false);
}

Report translateToFile(const std::string& drawingPath, const std::string& dxfPath, const Options& options) noexcept {
  return run([&] { return fileJob(drawingPath, dxfPath); }, options, false).report;
}

Report translateToFile(std::span<const std::uint8_t> drawing, const std::string& name, const std::string& dxfPath,
                       const Options& options) noexcept {
  return run([&] { return bytesJob(drawing, name, dxfPath); }, options, false).report;
}

Report info(const std::string& drawingPath, const Options& options) noexcept {
  return run([&] { return fileJob(drawingPath, ""); }, options, true).report;
}

std::string optionsProblem(const Options& options) noexcept {
  try {
    convertOptions(options, false, false);
    return "";
  } catch (const std::exception& error) {
    return error.what();
  }
}

bool isDrawing(std::span<const std::uint8_t> firstBytes) noexcept {
  try {
    const DrawingSignature::Kind kind = readSignature(firstBytes).kind;
    return kind == DrawingSignature::Kind::translated || kind == DrawingSignature::Kind::described;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

const char* version() noexcept { return MORVANE_VERSION; }

}  // namespace morvane
