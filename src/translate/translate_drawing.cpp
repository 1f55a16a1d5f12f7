#include "translate/translate_drawing.h"

#include <algorithm>

#include "dwg/release140_drawing.h"
#include "entities/entity_stream.h"
#include "platform/code_page.h"
#include "run/stored_checksum.h"
#include "sections/blocks_section.h"
#include "sections/header_section.h"
#include "sections/release12_tables.h"
#include "sections/tables_section.h"

namespace morvane {

OutputLevel classifyVersion(std::string_view signature) {
  if (signature == "AC1003") return OutputLevel::release26;
  if (signature == "AC1004") return OutputLevel::release9;
  if (signature == kRelease10.signature) return OutputLevel::release10;
  if (signature == kRelease210.signature) return OutputLevel::release210;
  if (signature == kRelease11.signature) return OutputLevel::release12;
  if (signature == kRelease140.signature) return OutputLevel::release12;  // its level alone
  return OutputLevel::mainMenu;
}

void readPrologue(TranslationRun& run) {
  DrawingReader& drawing = run.drawing;
  if (drawing.canRead(6) && drawing.bytesAt(0, 6) == kRelease140.signature) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(drawing.bytesAt(0, drawing.size()).data());
    Release140Drawing laidOut =
        readRelease140Drawing({bytes, static_cast<std::size_t>(drawing.size())}, drawing.name());
    run.drawing = DrawingReader(std::move(laidOut.bytes), drawing.name());
    run.drawingStop = std::move(laidOut.stop);
  }
  run.drawing.seek(0);
  const std::string_view prologue = run.drawing.bytes(DrawingHeader::kSize);
  std::copy(prologue.begin(), prologue.end(), run.header.bytes().begin());
  run.release = &describedRelease(run.header.signature());
}

namespace {

// Runs `piece`, the writing of the drawing's `part` before the ENTITIES section ("tables"), which
// a stop in it names. With salvage, a damaged drawing's stop there is kept as the first one passed
// over, the part is closed by `close` and named missing, and the run goes on; any other stop goes
// on up.
template <typename Piece, typename Close>
void salvageable(TranslationRun& run, const char* part, Piece piece, Close close) {
  try {
    piece();
  } catch (TranslationStop& stop) {
    if (stop.part().empty()) stop.setPart(part);
    if (!run.salvaging || stop.kind() != TranslationStop::Kind::damagedDrawing) throw;
    if (!run.salvagedStop) run.salvagedStop = stop;
    if (run.partsMissing.find(part) == std::string::npos)
      run.partsMissing += (run.partsMissing.empty() ? "" : " and ") + std::string(part);
    close();
  }
}

// The HEADER section as a stop in it left it, closed: the value before the stop ends it (the
// "  9" that announced the next is taken back), and a section of which nothing was written is
// written empty.
void closeHeader(TranslationRun& run, std::int64_t start) {
  if (run.dxf.mark() == start) {
    run.dxf.write("  0\nSECTION\n  2\nHEADER\n  0\nENDSEC");
    return;
  }
  constexpr std::string_view kAnnouncement = "\r\n  9";  // as the writer holds it
  if (run.dxf.text().ends_with(kAnnouncement))
    run.dxf.rollback(run.dxf.mark() - static_cast<std::int64_t>(kAnnouncement.size()));
  run.dxf.write("\n  0\nENDSEC");
}

void writeSections(TranslationRun& run, OutputLevel level) {
  RunObserver& observer = run.observer;
  // The writer is flushed between the pieces, never inside one, so a stop can take back a
  // half-written entity.
  DxfWriter& dxf = run.dxf;
  run.salvaging = run.salvage;
  observer.phaseText("** PHASE I **   : ");
  if (run.release->checkedHeaderSize != 0)
    checkStoredChecksum(run, 0, run.release->checkedHeaderSize, "the drawing's header");
  if (run.release->auxiliaryHeader) checkAuxiliaryHeader(run);
  if (run.release->sentinels) checkSentinels(run);
  const std::int64_t headerStart = dxf.mark();
  salvageable(
      run, "header values", [&] { writeHeaderSection(run, level); }, [&] { closeHeader(run, headerStart); });
  observer.phaseText(" HEADER ");

  dxf.write("\n  0\nSECTION\n  2\nTABLES");
  observer.phaseText("\n** PHASE II **  : ");
  // A table that a stop ends is closed with its ENDTAB already, or left out whole (the viewport,
  // whose values are read before it is written).
  const auto writeTable = [&](void (*writer)(TranslationRun&), const char* text) {
    dxf.flushIfFull();
    salvageable(
        run, "tables", [&] { writer(run); }, [] {});
    observer.phaseText(text);
  };
  // Release 10 and 12 readers expect the viewport first and the UCS table (Release 12: with APPID
  // and DIMSTYLE) last. A drawing that holds VPORT and UCS tables gives them; the others' viewport
  // is the one that their header describes.
  const bool release12 = level == OutputLevel::release12;
  const bool tablesInHeader = run.release->hasTablesInHeader();
  if (tablesInHeader && (release12 || level == OutputLevel::release10))
    writeTable(writeReleaseVportTable, "");
  else if (release12)
    writeTable(writeVportTable, "");
  writeTable(writeLtypeTable, " LINETYPES ");
  writeTable(writeLayerTable, ": LAYERS ");
  writeTable(writeStyleTable, ": STYLES ");
  writeTable(writeViewTable, ": VIEWS ");
  if (release12) writeTable(writeRelease12StandardTables, "");
  if (level == OutputLevel::release10) writeTable(writeUcsTable, "");
  dxf.write("\n  0\nENDSEC");

  dxf.flushIfFull();
  // A block definition that a stop ends is closed with its ENDBLK; the section then ends there.
  salvageable(
      run, "block definitions", [&] { writeBlocksSection(run, EntityStreamMode::blockDefinition); },
      [&] {
        run.openBlock.reset();
        dxf.write("\nENDSEC");
      });
  run.salvaging = false;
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
  // the Windows code page of the DXF; Release 2.10 and Release 10 their reals so too and their
  // texts as the drawing holds them.
  if (level == OutputLevel::release12) {
    Release12Run& release12 = run.release12;
    if (release12.dxfCodePage == 0) release12.dxfCodePage = CodePage::dxfNumberFor(release12.codePage);
    run.dxf.setValueForm({true, &CodePage::require(release12.codePage, release12.dxfCodePage)});
  }
  if (level == OutputLevel::release10 || level == OutputLevel::release210) run.dxf.setValueForm({true, nullptr});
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
  if (run.drawingStop) throw *run.drawingStop;
  // A salvaged drawing is whole but for what its first stop left out: the run ends with that stop.
  if (run.salvagedStop) throw *run.salvagedStop;
}

}  // namespace morvane
