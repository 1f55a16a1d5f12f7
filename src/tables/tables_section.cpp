#include "tables/tables_section.h"

#include "dwg/drawing_header.h"
#include "entities/entity_common.h"

namespace morvane {

namespace {

constexpr std::int64_t kNameWidth = 32;

// Entry i's name goes to slot i; entries 256 and up have no slot and stay unregistered.
void registerName(NameRegistry& names, int index, std::string_view name) {
  names.set(index, name);
}

// Writes the head of table `kind` with the table's count, then each entry from 0 while the
// index is below the count, the drawing positioned at the entry. An entry beyond the end of
// the drawing stops the run at its first read.
template <typename WriteEntry>
void writeEntries(TranslationRun& run, std::string_view kind, const TableDescriptor& table, WriteEntry writeEntry) {
  run.dxf.write("\n  0\nTABLE\n  2\n%s\n 70\n%6d\n  0", kind, static_cast<int>(table.count));
  for (int i = 0; i < table.count; ++i) {
    run.drawing.seek(tableEntryOffset(table.start, static_cast<std::uint16_t>(i), table.entrySize));
    writeEntry(i);
  }
}

}  // namespace

void writeLtypeTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  writeEntries(run, "LTYPE", run.header.linetypeTable(), [&](int i) {
    const int flags = in.i8();
    const std::string_view name = in.textField(kNameWidth);
    const std::string_view description = in.textField(48);
    registerName(run.linetypeNames, i, name);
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
    registerName(run.layerNames, i, name);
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
    registerName(run.styleNames, i, name);
    run.dxf.write("\nSTYLE\n  2\n%s\n 70\n%6d", name, flags);
    run.dxf.write("\n 40\n%6lf", in.f64());
    run.dxf.write("\n 41\n%6lf", in.f64());
    run.dxf.write("\n 50\n%6lf", toDegrees(in.f64()));
    run.dxf.write("\n 71\n%6d", static_cast<int>(in.i8()));
    run.dxf.write("\n 42\n%6lf", in.f64());
    run.dxf.write("\n  3\n%s", in.textField(kNameWidth));
    run.dxf.write("\n  4\n%s\n  0", in.textField(kNameWidth));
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
