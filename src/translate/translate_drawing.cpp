#include "translate/translate_drawing.h"

#include <algorithm>

#include "dwg/header_section.h"
#include "entities/entity_stream.h"
#include "tables/blocks_section.h"
#include "tables/tables_section.h"

namespace morvane {

OutputLevel classifyVersion(std::string_view signature) {
  if (signature == "AC1003") return OutputLevel::release26;
  if (signature == "AC1004") return OutputLevel::release9;
  return OutputLevel::mainMenu;
}

bool isRefusedVersion(std::string_view signature) { return signature == "AC1002"; }

void readPrologue(TranslationRun& run) {
  run.drawing.seek(0);
  const std::string_view prologue = run.drawing.bytes(DrawingHeader::kSize);
  std::copy(prologue.begin(), prologue.end(), run.header.bytes().begin());
}

namespace {

void writeSections(TranslationRun& run, OutputLevel level) {
  RunObserver& observer = run.observer;
  observer.phaseText("** PHASE I **   : ");
  writeHeaderSection(run, level);
  observer.phaseText(" HEADER ");

  run.dxf.write("\n  0\nSECTION\n  2\nTABLES");
  observer.phaseText("\n** PHASE II **  : ");
  writeLtypeTable(run);
  observer.phaseText(" LINETYPES ");
  writeLayerTable(run);
  observer.phaseText(": LAYERS ");
  writeStyleTable(run);
  observer.phaseText(": STYLES ");
  writeViewTable(run);
  observer.phaseText(": VIEWS ");
  run.dxf.write("\n  0\nENDSEC");

  writeBlocksSection(run, EntityStreamMode::blockDefinition);
  observer.phaseText(": BLOCKS");

  observer.phaseText(formatText("\n** PHASE III ** :  Acad says %d entities : ", run.header.entityCount()));
  run.dxf.write("\n  0\nSECTION\n  2\nENTITIES\n  0");
  translateEntities(run, run.header.entitiesStart(), EntityStreamMode::entitiesSection);
  run.dxf.write("\n  0\nEOF");
}

}  // namespace

void translateDrawing(TranslationRun& run, OutputLevel level) {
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
