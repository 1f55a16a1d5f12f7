#include "sections/tables_section.h"

#include "dwg/drawing_format.h"
#include "dwg/drawing_header.h"
#include "run/partial_dxf.h"
#include "sections/release12_tables.h"

namespace morvane {

namespace {

// Writes the head of table `kind` with the table's count, then each entry from 0 while the
// index is below the count, the drawing positioned at the entry. An entry beyond the end of
// the drawing stops the run at its first read. The entries of a sound table lie side by side
// in the file; entries that overlap (an entry size below what an entry reads) stop the run once
// together they have read more than the file holds.
template <typename WriteEntry>
void writeEntries(TranslationRun& run, std::string_view kind, const TableDescriptor& table, WriteEntry writeEntry) {
  run.dxf.write("\n  0\nTABLE\n  2\n%s\n 70\n%6d\n  0", kind, static_cast<int>(table.count));
  const std::int64_t readBefore = run.drawing.bytesRead();
  for (int i = 0; i < table.count; ++i) {
    const std::int32_t offset = tableEntryOffset(table.start, static_cast<std::uint16_t>(i), table.entrySize);
    run.drawing.seek(offset);
    // An entry cut short by the drawing's end is taken back: the partial DXF ends with whole
    // entries and the table's end, the value of the "  0" that the last one ended with.
    run.dxf.flushIfFull();
    const std::int64_t entryMark = run.dxf.mark();
    try {
      writeEntry(i);
    } catch (const TranslationStop& stop) {
      if (stop.kind() == TranslationStop::Kind::damagedDrawing) {
        run.dxf.rollback(entryMark);
        run.dxf.write("\nENDTAB");
      }
      throw;
    }
    const std::int64_t read = run.drawing.bytesRead() - readBefore;
    if (read > run.drawing.size())
      stopWithPartialDxf(
          run,
          formatText("%s: the %s table's entries have read %ld bytes by the end of entry %d at offset "
                     "%ld, more than the %ld bytes of the file: entries of %d bytes overlap",
                     run.drawing.name(), kind, static_cast<long long>(read), i, static_cast<long long>(offset),
                     static_cast<long long>(run.drawing.size()), static_cast<int>(table.entrySize)),
          offset);
  }
}

}  // namespace

void writeLtypeTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  writeEntries(run, "LTYPE", run.header.linetypeTable(), [&](int i) {
    const int flags = in.i8();
    const std::string_view name = in.textField(kNameWidth);
    const std::string_view description = in.textField(48);
    run.linetypeNames.set(i, name);
    run.dxf.write("\nLTYPE\n  2\n%s\n 70\n%6d\n  3\n%s", name, flags, description);
    const int alignment = in.i8();
    const int dashCount = in.i8();
    run.dxf.write("\n 72\n%6d\n 73\n%6d", alignment, dashCount);
    run.dxf.write("\n 40\n%6lf", in.f64());
    for (int dash = 0; dash < dashCount; ++dash) run.dxf.write("\n 49\n%6lf", in.f64());
    run.dxf.write("\n  0");
  });
  run.linetypeNames.set(byBlockSlot, "BYBLOCK", "BYBLOCK");
  run.dxf.write("\nENDTAB");
}

void writeLayerTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  writeEntries(run, "LAYER", run.header.layerTable(), [&](int i) {
    const int flags = in.i8();
    const std::string_view name = in.textField(kNameWidth);
    const int colour = in.i16();
    run.layerNames.set(i, name);
    run.dxf.write("\nLAYER\n  2\n%s\n 70\n%6d\n 62\n%6d", name, flags, colour);
    run.dxf.write("\n  6\n%s\n  0", run.linetypeNames.name(in.u16()));
  });
  run.dxf.write("\nENDTAB");
}

void writeStyleTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  writeEntries(run, "STYLE", run.header.styleTable(), [&](int i) {
    const int flags = in.i8();
    const std::string_view name = in.textField(kNameWidth);
    run.styleNames.set(i, name);
    run.dxf.write("\nSTYLE\n  2\n%s\n 70\n%6d", name, flags);
    run.dxf.write("\n 40\n%6lf", in.f64());
    run.dxf.write("\n 41\n%6lf", in.f64());
    run.dxf.write("\n 50\n%6lf", toDegrees(in.f64()));
    run.dxf.write("\n 71\n%6d", static_cast<int>(in.i8()));
    run.dxf.write("\n 42\n%6lf", in.f64());
    const std::string_view font = in.textField(kNameWidth);
    const std::string_view bigFont = in.textField(kNameWidth);
    if (run.level == OutputLevel::release12) return writeRelease12Fonts(run, i, flags, font, bigFont);
    run.dxf.write("\n  3\n%s", font);
    run.dxf.write("\n  4\n%s\n  0", bigFont);
  });
  run.dxf.write("\nENDTAB");
}

void writeViewTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  writeEntries(run, "VIEW", run.header.viewTable(), [&](int) {
    const int flags = in.i8();
    const std::string_view name = in.textField(kNameWidth);
    run.dxf.write("\nVIEW\n  2\n%s\n 70\n%6d", name, flags);
    double values[7];  // height, centre X and Y, width, direction X, Y and Z
    for (double& value : values) value = in.f64();
    run.dxf.write("\n 40\n%6lf\n 10\n%6lf\n 20\n%6lf\n 41\n%6lf", values[0], values[1], values[2], values[3]);
    run.dxf.write("\n 11\n%6lf\n 21\n%6lf\n 31\n%6lf\n  0", values[4], values[5], values[6]);
  });
  run.dxf.write("\nENDTAB");
}

}  // namespace morvane
