#include "translate/translate_drawing.h"

#include <algorithm>

#include "entities/entity_stream.h"
#include "platform/code_page.h"
#include "sections/blocks_section.h"
#include "sections/header_section.h"
#include "sections/release12_tables.h"
#include "sections/tables_section.h"

namespace morvane {

OutputLevel classifyVersion(std::string_view signature) {
  if (signature == "AC1003") return OutputLevel::release26;
  if (signature == "AC1004") return OutputLevel::release9;
  if (signature == kRelease10.signature) return OutputLevel::release10;
  return OutputLevel::mainMenu;
}

void readPrologue(TranslationRun& run) {
  run.drawing.seek(0);
  const std::string_view prologue = run.drawing.bytes(DrawingHeader::kSize);
  std::copy(prologue.begin(), prologue.end(), run.header.bytes().begin());
  run.release = &describedRelease(run.header.signature());
}

namespace {

void writeSections(TranslationRun& run, OutputLevel level) {
  RunObserver& observer = run.observer;
  // The writer is flushed between the pieces, never inside one, so a stop can take back a
  // half-written entity.
  DxfWriter& dxf = run.dxf;
  observer.phaseText("** PHASE I **   : ");
  writeHeaderSection(run, level);
  observer.phaseText(" HEADER ");

  dxf.write("\n  0\nSECTION\n  2\nTABLES");
  observer.phaseText("\n** PHASE II **  : ");
  const auto writeTable = [&](void (*writer)(TranslationRun&), const char* text) {
    dxf.flushIfFull();
    writer(run);
    observer.phaseText(text);
  };
  // Release 10 and 12 readers expect the viewport first and the UCS table (Release 12: with APPID
  // and DIMSTYLE) last. A drawing that holds VPORT and UCS tables gives them; the others' viewport
  // is the one that their header describes.
  const bool release12 = level == OutputLevel::release12;
  const bool tablesInHeader = run.release->hasTablesInHeader();
  if (tablesInHeader && (release12 || level == OutputLevel::release10))
    writeReleaseVportTable(run);
  else if (release12)
    writeVportTable(run);
  writeTable(writeLtypeTable, " LINETYPES ");
  writeTable(writeLayerTable, ": LAYERS ");
  writeTable(writeStyleTable, ": STYLES ");
  writeTable(writeViewTable, ": VIEWS ");
  if (release12) writeRelease12StandardTables(run);
  if (level == OutputLevel::release10) writeUcsTable(run);
  dxf.write("\n  0\nENDSEC");

  dxf.flushIfFull();
  writeBlocksSection(run, EntityStreamMode::blockDefinition);
  observer.phaseText(": BLOCKS");

  // The drawing's entity count is a 16-bit field that counts up to 65535: shown unsigned.
  observer.phaseText(formatText("\n** PHASE III ** :  Acad says %d entities : ",
                                int{static_cast<std::uint16_t>(run.header.entityCount())}));
  dxf.write("\n  0\nSECTION\n  2\nENTITIES\n  0");
  dxf.flushIfFull();
  translateEntities(run, run.header.entitiesStart(), EntityStreamMode::entitiesSection);
  dxf.write("\n  0\nEOF");
}

}  // namespace

void translateDrawing(TranslationRun& run, OutputLevel level) {
  run.level = level;
  // Release 12 writes every real in its shortest form and its texts from their code page into
  // the Windows code page of the DXF; Release 10 its reals so too and its texts as the drawing
  // holds them.
  if (level == OutputLevel::release12) {
    Release12Run& release12 = run.release12;
    if (release12.dxfCodePage == 0) release12.dxfCodePage = CodePage::dxfNumberFor(release12.codePage);
    run.dxf.setValueForm({true, &CodePage::require(release12.codePage, release12.dxfCodePage)});
  }
  if (level == OutputLevel::release10) run.dxf.setValueForm({true, nullptr});
  try {
    writeSections(run, level);
  } catch (const TranslationStop&) {
    // Keep what was written: the DXF so far stays in its file.
    try {
      run.dxf.flush();
    } catch (const TranslationStop&) {
    }
    throw;
  }
  run.dxf.flush();
}

}  // namespace morvane
