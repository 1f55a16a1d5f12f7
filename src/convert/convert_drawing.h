// One drawing of a batch: read, tested, translated at the level asked for and written to its
// DXF file, with the outcome that its report line tells.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/drawing_facts.h"
#include "convert/batch_progress.h"
#include "convert/convert_options.h"
#include "convert/drawing_list.h"
#include "convert/written_files.h"
#include "run/translation_run.h"

namespace morvane {

struct DrawingOutcome {
  enum class Status { translated, failed, refused, skipped, interrupted, notBegun };
  Status status = Status::failed;
  OutputLevel level = OutputLevel::mainMenu;  // translated: the DXF level written
  std::int64_t records = 0;                   // translated: the records of the ENTITIES section, deleted ones too
  std::int32_t deleted = 0;                   // translated: the deleted records among them
  std::int64_t extra = 0;                     // translated: those in the extra entity section
  std::int64_t jumps = 0;                     // translated: the jump records among them
  std::int64_t blockRecords = 0;              // translated: the records of the block definitions
  std::int64_t checksumsChecked = 0;          // translated: the drawing's CRC16s checked
  std::int64_t checksumsFailed = 0;           // translated: those that do not match their bytes
  std::int64_t highBytes = 0;                 // translated at Release 12: the text bytes above 127 met
  std::int64_t valuesNotWritten = 0;          // translated: the values the level has no place for
  std::int64_t controlBytes = 0;              // translated: the control bytes of names and texts
  std::vector<FontFile> fontFiles;            // translated at Release 12: the font and shape files named
  int textCodePage = 437;                     // the code page in which the drawing's texts are read
  std::string signatureTaken;                 // translated: an unknown signature, taken for `level`
  std::int64_t arraysOutlined = 0;            // translated, --svg: arrays drawn as their block once (arraysNote)
  std::string warning;                        // translated: the first damage passed over, in plain words
  long long warningOffset = -1;               // translated: its drawing offset
  int warnings = 0;                           // translated: the damage reports, the first one included
  std::string reason;                         // failed, refused: why, in the run's own words
  long long offset = -1;                      // failed: the drawing offset where it stopped, -1 when none applies
  bool partialKept = false;                   // failed: the partial DXF stands under the DXF file's name
  std::string partialLost;                    // failed, --keep-partial: why the partial DXF was not kept
  std::string salvaged;                       // failed, --keep-partial: what salvage recovered, in words
  std::string consoleText;                    // failed: the stop as morvane shows it on its screen
  std::string meaning;                        // failed: what the stop means for the user, in plain words
  double seconds = 0;                         // the time the drawing took
  // Where ConvertOptions::describes(): the drawing's facts once its bytes were read, its DXF file
  // read back (none with --info or -o -), what the DXF holds (with --info: the translation held
  // in memory), and with --verify whether the DXF file holds the entities translated.
  std::optional<DrawingFacts> drawing;
  std::optional<DxfFile> dxf;
  std::optional<DxfContents> contents;
  std::optional<bool> verified;
  std::string dxfText;  // translated with ConvertOptions::keepsDxf: the DXF held in memory
};

// What every drawing of a batch shares: the DXF files written so far, the listings of the
// folders where font files were looked for, and the interrupt that abandons the drawings in
// flight.
struct BatchShared {
  WrittenFiles written;
  std::shared_ptr<FolderListings> folderListings = std::make_shared<FolderListings>();
  const std::atomic<bool>* interrupt = nullptr;
};

// Never throws: every failure of the drawing is its outcome. `worker` is the slot in which the
// drawing's progress is published; `formatThreads` the threads its entity records may be
// formatted on.
DrawingOutcome convertDrawing(const DrawingJob& job, const ConvertOptions& options, BatchShared& shared,
                              BatchProgress& progress, int worker, int formatThreads);

}  // namespace morvane
