#include "convert/batch_outputs.h"

#include <numeric>

#include "base/printable_text.h"

namespace morvane {

namespace {

using Status = DrawingOutcome::Status;

DrawingOutcomeKind outcomeKind(const DrawingOutcome& outcome) {
  switch (outcome.status) {
    case Status::translated:
      return outcome.warnings == 0 ? DrawingOutcomeKind::translated : DrawingOutcomeKind::translatedWithWarnings;
    case Status::failed:
      return DrawingOutcomeKind::failed;
    case Status::refused:
      return DrawingOutcomeKind::refused;
    case Status::skipped:
      return DrawingOutcomeKind::skipped;
    case Status::interrupted:
    case Status::notBegun:
      break;
  }
  return DrawingOutcomeKind::interrupted;
}

std::string outcomeReason(const DrawingJob& job, const DrawingOutcome& outcome) {
  switch (outcome.status) {
    case Status::translated:
      return outcome.warning;
    case Status::skipped:
      return "its DXF file " + job.dxfPath + " exists";
    case Status::interrupted:
      return "abandoned: the batch was interrupted";
    case Status::notBegun:
      return "not begun: the batch was interrupted";
    case Status::failed:
    case Status::refused:
      break;
  }
  return outcome.reason;
}

// A table's cell for a count that does not apply: "-".
std::string countCell(const std::optional<DxfContents>& contents, std::size_t count) {
  return contents ? std::to_string(count) : "-";
}

// The table's row of cells: the outcome and the release left-aligned, the counts right-aligned,
// the drawing last.
std::string tableRow(std::string_view outcome, std::string_view release, const std::string& records,
                     const std::string& entities, const std::string& layers, const std::string& blocks,
                     std::string_view drawing) {
  const auto left = [](std::string_view text, std::size_t width) {
    return std::string(text) + std::string(width > text.size() ? width - text.size() : 0, ' ') + " ";
  };
  const auto right = [](const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text + " ";
  };
  return left(outcome, 24) + left(release, 16) + right(records, 7) + right(entities, 8) + right(layers, 6) +
         right(blocks, 6) + " " + std::string(drawing);
}

}  // namespace

DrawingRecord drawingRecord(const DrawingJob& job, const DrawingOutcome& outcome) {
  DrawingRecord record;
  if (outcome.drawing) {
    record.drawing = *outcome.drawing;
  } else {
    record.drawing.path = job.drawingPath;
    record.drawing.file.size = job.size;
  }
  record.outcome = outcomeKind(outcome);
  // A DXF file that its self-check failed stands, at the level written.
  if (outcome.status == Status::translated || (outcome.dxf && !outcome.dxf->partialKept)) {
    record.levelWritten = levelName(outcome.level);
    record.entityRecords = outcome.records;
    record.deletedRecords = outcome.deleted;
    record.extraRecords = outcome.extra;
    record.jumpRecords = outcome.jumps;
    record.blockRecords = outcome.blockRecords;
    record.checksumsChecked = outcome.checksumsChecked;
    record.checksumsFailed = outcome.checksumsFailed;
    record.valuesNotWritten = outcome.valuesNotWritten;
  }
  record.reason = outcomeReason(job, outcome);
  record.consoleText = outcome.consoleText;
  record.meaning = outcome.meaning;
  record.offset = outcome.status == Status::translated ? outcome.warningOffset : outcome.offset;
  record.dxf = outcome.dxf;
  record.contents = outcome.contents;
  record.seconds = outcome.seconds;
  record.verified = outcome.verified;
  return record;
}

std::string infoTableHead() {
  return tableRow("outcome", "release", "records", "entities", "layers", "blocks", "drawing");
}

std::string infoRow(const DrawingRecord& record, bool withTexts) {
  const std::optional<DxfContents>& contents = record.contents;
  std::size_t entities = 0;
  if (contents)
    entities = std::accumulate(contents->entities.begin(), contents->entities.end(), std::size_t{0},
                               [](std::size_t sum, const auto& kind) { return sum + kind.second; });
  std::string row =
      tableRow(outcomeName(record.outcome), record.drawing.release.empty() ? "-" : record.drawing.release,
               record.levelWritten.empty() ? "-" : std::to_string(record.entityRecords), countCell(contents, entities),
               countCell(contents, contents ? contents->entriesOf("LAYER").size() : 0),
               countCell(contents, contents ? contents->blockNames.size() : 0), printable(record.drawing.path));
  if (!record.reason.empty()) row += "\n    " + printable(record.reason);
  if (!withTexts || !contents) return row;
  const auto line = [&](std::string_view kind, const std::string& utf8) {
    row +=
        "\n    " + std::string(kind) + std::string(kind.size() < 7 ? 7 - kind.size() : 0, ' ') + " " + printable(utf8);
  };
  for (const std::string& name : contents->blockNames) line("BLOCK", contents->utf8Of(name));
  for (const DxfText& text : contents->texts) line(text.kind, contents->utf8OfText(text.value));
  return row;
}

BatchOutputs::BatchOutputs(const ConvertOptions& options, const std::atomic<bool>* interrupt)
    : options_(options), provenance_{"morvane-convert", MORVANE_VERSION, options.arguments} {
  // The catalogue first: it is checked, and a manifest is created only once it passes.
  if (!options.catalogPath.empty()) {
    catalog_.emplace(options.catalogPath);
    catalog_->stopAt(interrupt);
  }
  if (!options.manifestPath.empty()) manifest_.emplace(options.manifestPath);
}

void BatchOutputs::fail(const std::exception& error) {
  if (failure_.empty()) failure_ = error.what();
}

void BatchOutputs::record(const DrawingJob& job, const DrawingOutcome& outcome) {
  if (!manifest_ && !catalog_) return;
  DrawingRecord record = drawingRecord(job, outcome);
  if (!record.drawing.file.sha256.empty()) {
    const auto [first, added] = firstFiles_.try_emplace(record.drawing.file.sha256, record.drawing.path);
    if (!added && first->second != record.drawing.path) {  // the same file named twice is no copy
      record.copyOf = first->second;
      ++copies_;
    }
  }
  const std::string time = utcTime(std::chrono::system_clock::now());
  if (manifest_) {
    try {
      manifest_->write(manifestLine(record, provenance_, time, options_.texts));
    } catch (const ManifestError& error) {
      fail(error);
      manifest_.reset();
    }
  }
  if (catalog_ && firstLeftOut_.empty()) {
    try {
      if (catalog_->put(record, time))
        ++catalogued_;
      else
        firstLeftOut_ = job.drawingPath;
    } catch (const CatalogError& error) {
      fail(error);
      catalog_.reset();
    }
  }
}

std::string BatchOutputs::catalogueLine() const {
  if (!catalog_) return "";
  const std::string count = std::to_string(catalogued_) + (catalogued_ == 1 ? " drawing" : " drawings");
  if (firstLeftOut_.empty())
    return "catalogued in " + printable(options_.catalogPath) + ": " + count + ", every one reported";
  return "catalogued in " + printable(options_.catalogPath) + ": " + count + ", those reported before " +
         printable(firstLeftOut_) + "; it and the drawings after it are not catalogued";
}

void BatchOutputs::finish(const BatchCounts& counts) {
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
  const std::size_t drawings = counts.translated + counts.warned + counts.failed + counts.refused + counts.skipped +
                               counts.interrupted + counts.notBegun;
  if (manifest_) {
    try {
      manifest_->write(manifestSummaryLine({{"drawings", drawings},
                                            {"translated", counts.translated},
                                            {"translated_with_warnings", counts.warned},
                                            {"failed", counts.failed},
                                            {"refused", counts.refused},
                                            {"skipped", counts.skipped},
                                            {"interrupted", counts.interrupted + counts.notBegun},
                                            {"not_begun", counts.notBegun},
                                            {"copies", copies_}},
                                           seconds, provenance_, utcTime(std::chrono::system_clock::now())));
    } catch (const ManifestError& error) {
      fail(error);
    }
  }
  if (catalog_) {
    try {
      catalog_->commit();
    } catch (const CatalogError& error) {
      fail(error);
    }
  }
}

}  // namespace morvane
