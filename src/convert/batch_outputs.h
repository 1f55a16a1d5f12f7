// What a batch tells of its drawings besides the report lines: the manifest (--manifest), the
// catalogue (--catalog) and the table of --info, each drawing's record made from its outcome and
// handed to them in input order as it ends.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "archive/catalog.h"
#include "archive/manifest.h"
#include "convert/batch_report.h"
#include "convert/convert_drawing.h"
#include "convert/convert_options.h"
#include "convert/drawing_list.h"

namespace morvane {

// The record of a drawing of the batch, from its listing and its outcome. A drawing never begun
// is `interrupted` too; a drawing whose bytes were not read has no SHA-256.
DrawingRecord drawingRecord(const DrawingJob& job, const DrawingOutcome& outcome);

// The head of the table of --info, and the row of one drawing: its outcome, release, entity records
// (as the report line counts them), entities (of the DXF's ENTITIES section), layers, blocks and
// path; the reason below it where there is one and, with `withTexts`, its
// block names and texts, one a line. No line end after the last line.
std::string infoTableHead();
std::string infoRow(const DrawingRecord& record, bool withTexts);

class BatchOutputs {
 public:
  // Opens the catalogue and the manifest that `options` name, in that order. Throws CatalogError,
  // ManifestError.
  // A catalogue stops taking drawings once `interrupt` is set (catalogueLine says which it took).
  BatchOutputs(const ConvertOptions& options, const std::atomic<bool>* interrupt);

  // Writes the drawing's line to the manifest and puts its rows in the catalogue; after a
  // failure of either, that one is written no more (failure() says why).
  void record(const DrawingJob& job, const DrawingOutcome& outcome);
  // Writes the summary line and commits the catalogue.
  void finish(const BatchCounts& counts);
  // The first failure to write the manifest or the catalogue, in plain words; "" when none.
  const std::string& failure() const { return failure_; }
  // With a catalogue, the report's line after an interruption: the drawings that it took.
  std::string catalogueLine() const;

 private:
  void fail(const std::exception& error);

  const ConvertOptions& options_;
  Provenance provenance_;
  std::optional<ManifestWriter> manifest_;
  std::optional<Catalog> catalog_;
  // The first file of each SHA-256 seen, whose later files are its copies, and their count.
  std::map<std::string, std::string> firstFiles_;
  std::size_t copies_ = 0;
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
  std::string failure_;
  std::size_t catalogued_ = 0;  // the drawings put into the catalogue
  std::string firstLeftOut_;    // the first drawing that an interrupt kept out of the catalogue
};

}  // namespace morvane
