// TranslationRun: the state of one drawing's translation. Every writer of the DXF sections
// works on one of these; a second run gets a fresh one, so nothing of an earlier drawing
// reaches the next, and runs on different threads share nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/translation_stop.h"
#include "dwg/drawing_header.h"
#include "dwg/drawing_reader.h"
#include "dwg/release_description.h"
#include "dxf/dxf_contents.h"
#include "dxf/dxf_writer.h"
#include "run/name_registry.h"
#include "run/release12_run.h"

namespace morvane {

// The DXF level of a run: 2.6x and Release 9 numerically the number of header descriptors
// processed; Release 2.10 ("AC2.10") and Release 10 ("AC1006") the level of a drawing of that
// release; Release 12 ("AC1009") reads the variables of the drawing's own level and more.
enum class OutputLevel {
  mainMenu = 0,
  release26 = 103,
  release9 = 118,
  release210 = 210,
  release10 = 1006,
  release12 = 1009
};

// How `translateEntities` is called: for the ENTITIES section or for one block definition.
enum class EntityStreamMode { entitiesSection = 0, blockDefinition = 1 };

// What a run tells the program that drives it. The interactive program writes these texts to
// the console; the converter drives its progress report with them.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // A piece of the phase report (rows 17 to 19 of the run's screen).
  virtual void phaseText(std::string_view) {}
  // The ENTITIES walk's record number, with the drawing offset of that record. A walk whose
  // records are formatted on several threads tells it as each stretch of records is written,
  // and before each console text of a record, not for every record.
  virtual void recordNumber(int, std::int64_t) {}
  // Any other console text of the translators ("\n3dLINE").
  virtual void consoleText(std::string_view) {}
  // The report of damage that the run passes over and translates on (a block definition ended
  // by a record of an unrecognised kind or by the entity section's end): the console shows
  // `text`; `reason`, in plain words, and the drawing `offset` are what a batch reports.
  virtual void damage(std::string_view text, const std::string& /*reason*/, std::int64_t /*offset*/) {
    consoleText(text);
  }
};

struct TranslationRun {
  // `dxfName` is the DXF file's name in the message of a write that fails.
  TranslationRun(DrawingReader reader, std::FILE* dxfFile, RunObserver& observer, std::string dxfName = "the DXF file");
  // A run of the same drawing, header and names for another thread, with its own DXF output
  // held in memory, its own observer and its own state.
  TranslationRun(const TranslationRun& base, RunObserver& observer);

  DrawingReader drawing;
  DxfWriter dxf;
  RunObserver& observer;
  DrawingHeader header;
  NameRegistry linetypeNames{"linenames"};
  NameRegistry layerNames{"laynames"};
  NameRegistry styleNames{"stylenames"};
  NameRegistry blockNames{"blcknames"};
  // The DIMSTYLE table's names, where the drawing has the table (Release 11 and 12).
  NameRegistry dimstyleNames{"dimstylenames"};
  std::int32_t deletedCount = 0;
  std::int16_t kindVariant = 0;
  // The CRC16s of the drawing (header, table entries, entity records) checked, and those that do
  // not match their bytes; none where the release stores none.
  std::int64_t checksumsChecked = 0;
  std::int64_t checksumsFailed = 0;
  // The records of the ENTITIES section walked so far, deleted and jump records too; those of
  // them that lie in the extra entity section, reached by jumps; the jump records among them,
  // counted as the walk ends the section; and the records of the block definitions walked
  // (their BLOCK and ENDBLK records, deleted and jump records too).
  std::int64_t entityRecords = 0;
  std::int64_t extraRecords = 0;
  std::int64_t jumpRecords = 0;
  std::int64_t blockRecords = 0;
  // The entities written in the ENTITIES section so far, by kind, as the self-check of the
  // converter compares them with the DXF file read back.
  EntityCounts entitiesWritten;
  // The values of the records written so far that the level has no place for (a 3DFACE's
  // thickness at Release 12), for the report line and the manifest.
  std::int64_t valuesNotWritten = 0;
  // The entity heads counted in entitiesWritten, and the kind of the last: a record that a stop
  // takes back is counted out again.
  std::int64_t entityHeadsWritten = 0;
  std::string_view lastEntityKind;
  // The threads that may format the ENTITIES section's records at once, and how many records
  // each is handed at a time.
  int formatThreads = 1;
  std::int64_t segmentRecords = 2048;
  // Set by the program to abandon the run: the walks test it before each record and then stop
  // with TranslationStop::Kind::interrupted. Null: never.
  const std::atomic<bool>* interrupt = nullptr;
  // The release of the drawing, as its signature names it; the level being written, and what the
  // Release 12 level needs and finds.
  const ReleaseDescription* release = &kFirstReleases;
  OutputLevel level = OutputLevel::mainMenu;
  // The text of the entity record being written where the level writes it otherwise than the
  // drawing holds it (entityText).
  std::string entityText;
  Release12Run release12;

  // The block definition whose records are being translated: a stop closes it with ENDBLK, so
  // that a reader of the partial DXF keeps the entities it holds. `headEnd` is the DXF's length
  // right after the BLOCK head, whose last line is a group value, not the "  0" of a record.
  struct OpenBlock {
    std::string layer;
    std::int64_t headEnd;
  };
  std::optional<OpenBlock> openBlock;

  // Salvage (set by the program): a damaged drawing's stop in the HEADER, TABLES or BLOCKS section
  // ends only the part it stands in, and the run goes on to the entity records. While those
  // sections are written, `salvaging` is set: a stop then closes the table or block definition
  // being written and leaves the DXF open. In the ENTITIES section, records that the file's end
  // took away behind a jump record are passed over (EntityWalk). The first stop passed over, and
  // the parts it left out. The runs of other threads (TranslationRun(base, observer)) do not
  // salvage.
  bool salvage = false;
  bool salvaging = false;
  std::optional<TranslationStop> salvagedStop;
  std::string partsMissing;  // "tables", "tables and block definitions": what salvage left out
  // The entity records that salvage passed over: in words, those that a jump record leads to past
  // the file's end and those of the extra entity section that the file's end cuts; by kind, the
  // VERTEX, ATTRIB and SEQEND records behind them whose head was lost.
  std::string entitiesLost;
  EntityCounts followersPassedOver;

  // The damage that the drawing's reader met where it lays out the drawing's bytes for the run (a
  // Release 1.40 drawing's): the run translates what lies before it and then ends with it.
  std::optional<TranslationStop> drawingStop;
};

}  // namespace morvane
