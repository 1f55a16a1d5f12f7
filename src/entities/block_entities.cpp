#include "entities/block_entities.h"

#include "entities/simple_entities.h"

namespace morvane {

namespace {

constexpr std::int16_t kBlockVariant = 1;
constexpr std::int16_t kAttdefVariant = 2;

}  // namespace

void translateBlock(TranslationRun& run, const EntityCommon& common) {
  // The BLOCK record's payload is a point; the BLOCKS section has written its head.
  run.kindVariant = kBlockVariant;
  translatePoint(run, common);
  // Behind the point, where the release's records hold them: the path of an external reference
  // (option bit 0x02) and the block's name (0x04), each a 16-bit length and its bytes, read and not
  // written (the block table's name is).
  if (!run.release->records.blockRecordNames) return;
  DrawingReader& drawing = run.drawing;
  if (common.head.optionBits & 0x02) drawing.bytes(drawing.u16());
  if (common.head.optionBits & 0x04) drawing.bytes(drawing.u16());
}

void translateEndblk(TranslationRun& run, const EntityCommon&) { run.dxf.write("\nENDBLK"); }

void translateInsert(TranslationRun& run, const EntityCommon& common) {
  DrawingReader& drawing = run.drawing;
  const std::uint16_t options = common.head.optionBits;
  writeEntityHead(run, "INSERT", common);
  // Six blanks before the 1; the exports' levels right-align it in six places, as every integer.
  if (common.attributesFollow() && writesExportForms(run))
    run.dxf.write("\n 66\n     1");
  else if (common.attributesFollow())
    run.dxf.write("\n 66\n      1");
  writeCommonProperties(run, common);
  // Release 11 and 12 give the block's index 16 bits; the earlier releases one byte, then one not used.
  if (run.release->records.wideBlockIndexes) {
    run.dxf.write("\n  2\n%s", run.blockNames.name(drawing.u16()));
  } else {
    run.dxf.write("\n  2\n%s", run.blockNames.name(drawing.u8()));
    drawing.u8();  // not used
  }
  const double x = drawing.f64(), y = drawing.f64();
  if (writesZ(run))
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 30\n%lf", x, y, common.elevation);
  else
    run.dxf.write("\n 10\n%lf\n 20\n%lf", x, y);
  if (options & 0x01) run.dxf.write("\n 41\n%lf", drawing.f64());
  if (options & 0x02) run.dxf.write("\n 42\n%lf", drawing.f64());
  if (options & 0x04) run.dxf.write("\n 50\n%lf", toDegrees(drawing.f64()));
  if (options & 0x08) run.dxf.write("\n 43\n%lf", drawing.f64());
  if (options & 0x10) run.dxf.write("\n 70\n%6d", int{drawing.i16()});
  if (options & 0x20) run.dxf.write("\n 71\n%6d", int{drawing.i16()});
  if (options & 0x40) run.dxf.write("\n 44\n%lf", drawing.f64());
  if (options & 0x80) run.dxf.write("\n 45\n%lf", drawing.f64());
  translateExtrusion(run, common);
  run.dxf.write("\n  0");
}

void translateAttdef(TranslationRun& run, const EntityCommon& common) {
  // ATTDEF takes ATTRIB's path with its prompt added.
  run.kindVariant = kAttdefVariant;
  translateAttrib(run, common);
}

void translateAttrib(TranslationRun& run, const EntityCommon& common) {
  DrawingReader& drawing = run.drawing;
  const std::uint16_t options = common.head.optionBits;
  const bool attdef = run.kindVariant == kAttdefVariant;
  const double x = drawing.f64(), y = drawing.f64(), height = drawing.f64();
  writeEntityHead(run, attdef ? "ATTDEF" : "ATTRIB", common);
  writeCommonProperties(run, common);
  if (writesZ(run))
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 30\n%lf\n 40\n%lf", x, y, common.elevation, height);
  else
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 40\n%lf", x, y, height);
  run.dxf.write("\n  1\n%s", entityText(run, drawing.countedText()));
  if (attdef) run.dxf.write("\n  3\n%s", drawing.countedText());
  run.dxf.write("\n  2\n%s", drawing.countedText());
  run.dxf.write("\n 70\n%6d", int{drawing.u8()});
  if (options & 0x02) run.dxf.write("\n 50\n%lf", toDegrees(drawing.f64()));
  if (options & 0x04) run.dxf.write("\n 41\n%lf", drawing.f64());
  if (options & 0x08) run.dxf.write("\n 51\n%lf", toDegrees(drawing.f64()));
  if (options & 0x10) run.dxf.write("\n  7\n%s", run.styleNames.name(drawing.u8()));
  if (options & 0x20) run.dxf.write("\n 71\n%6d", int{drawing.u8()});
  if (options & 0xc0) {
    // The justification and the alignment point always come together.
    run.dxf.write("\n 72\n%6d", int{drawing.u8()});
    const double alignX = drawing.f64(), alignY = drawing.f64();
    if (writesZ(run))
      run.dxf.write("\n 11\n%lf\n 21\n%lf\n 31\n%lf", alignX, alignY, common.elevation);
    else
      run.dxf.write("\n 11\n%lf\n 21\n%lf", alignX, alignY);
  }
  // Release 11 and 12: the extrusion direction (option bit 0x100) and the vertical alignment (0x200).
  translateExtrusion(run, common);
  if ((options & 0x200) && run.release->records.textVerticalAlignment) run.dxf.write("\n 74\n%6d", int{drawing.u8()});
  run.kindVariant = 0;
  run.dxf.write("\n  0");
}

void translateSeqend(TranslationRun& run, const EntityCommon& common) {
  run.drawing.bytes(4);  // not used
  writeEntityHead(run, "SEQEND", common);
  writeCommonProperties(run, common);
  // Three blanks before the 0; the exports' levels write the group code in three places, as
  // every one.
  if (writesExportForms(run))
    run.dxf.write("\n  0");
  else
    run.dxf.write("\n   0");
}

}  // namespace morvane
