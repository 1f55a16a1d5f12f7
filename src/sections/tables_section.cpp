#include "sections/tables_section.h"

#include <optional>

#include "dwg/drawing_format.h"
#include "dwg/drawing_header.h"
#include "dwg/release_description.h"
#include "run/partial_dxf.h"
#include "run/stored_checksum.h"
#include "sections/release12_tables.h"

namespace morvane {

namespace {

// A table entry that its flags mark deleted.
constexpr int kDeletedEntry = 0x80;

// Stops the run where the entries of table `kind` up to entry `i` at `offset` have read `read`
// bytes, more than the file holds: only entries that overlap can.
[[noreturn]] void stopOverlappingEntries(TranslationRun& run, std::string_view kind, std::int64_t read, int i,
                                         std::int64_t offset, std::uint16_t entrySize) {
  stopWithPartialDxf(
      run,
      formatText("%s: the %s table's entries have read %ld bytes by the end of entry %d at offset "
                 "%ld, more than the %ld bytes of the file: entries of %d bytes overlap",
                 run.drawing.name(), kind, static_cast<long long>(read), i, static_cast<long long>(offset),
                 static_cast<long long>(run.drawing.size()), static_cast<int>(entrySize)),
      offset);
}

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
    if (run.release->records.checksumSize != 0)
      checkStoredChecksum(run, offset, table.entrySize, formatText("%s table entry %d", kind, i));
    const std::int64_t read = run.drawing.bytesRead() - readBefore;
    if (read > run.drawing.size() && run.salvaging) run.dxf.write("\nENDTAB");  // the DXF goes on
    if (read > run.drawing.size()) stopOverlappingEntries(run, kind, read, i, offset, table.entrySize);
  }
}

// The name of the table entry at the drawing's position, the entry's use count passed over where
// the release stores one: the drawing is left at the entry's fields.
std::string_view entryName(TranslationRun& run) {
  const std::string_view name = run.drawing.textField(kNameWidth);
  if (run.release->entryUseCounts) run.drawing.u16();
  return name;
}

}  // namespace

void writeLtypeTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  writeEntries(run, "LTYPE", run.header.linetypeTable(), [&](int i) {
    const int flags = in.i8();
    const std::string_view name = entryName(run);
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
    const std::string_view name = entryName(run);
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
    const std::string_view name = entryName(run);
    run.styleNames.set(i, name);
    run.dxf.write("\nSTYLE\n  2\n%s\n 70\n%6d", name, flags);
    run.dxf.write("\n 40\n%6lf", in.f64());
    run.dxf.write("\n 41\n%6lf", in.f64());
    run.dxf.write("\n 50\n%6lf", toDegrees(in.f64()));
    run.dxf.write("\n 71\n%6d", static_cast<int>(in.i8()));
    run.dxf.write("\n 42\n%6lf", in.f64());
    const std::string_view font = in.textField(run.release->fontNameWidth);
    const std::string_view bigFont = run.release->bigFonts ? in.textField(run.release->fontNameWidth) : "";
    if (run.level == OutputLevel::release12) return writeRelease12Fonts(run, i, flags, font, bigFont);
    run.dxf.write("\n  3\n%s", font);
    if (run.release->bigFonts) run.dxf.write("\n  4\n%s", bigFont);
    run.dxf.write("\n  0");
  });
  run.dxf.write("\nENDTAB");
}

void writeViewTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  writeEntries(run, "VIEW", run.header.viewTable(), [&](int) {
    const int flags = in.i8();
    const std::string_view name = entryName(run);
    run.dxf.write("\nVIEW\n  2\n%s\n 70\n%6d", name, flags);
    double values[7];  // height, centre X and Y, width, direction X, Y and Z
    for (double& value : values) value = in.f64();
    run.dxf.write("\n 40\n%6lf\n 10\n%6lf\n 20\n%6lf\n 41\n%6lf", values[0], values[1], values[2], values[3]);
    run.dxf.write("\n 11\n%6lf\n 21\n%6lf\n 31\n%6lf\n  0", values[4], values[5], values[6]);
  });
  run.dxf.write("\nENDTAB");
}

void writeReleaseVportTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  writeEntries(run, "VPORT", readHeaderTable(in, run.release->vport), [&](int) {
    const int flags = in.u8();
    const std::string_view name = entryName(run);
    if (flags & kDeletedEntry) return;
    // As the entry holds them: corners, target, direction, twist, height, centre, aspect ratio,
    // lens length, front and back clipping; eight 16-bit modes; snap angle, base and spacing, grid.
    double v[18];
    for (double& value : v) value = in.f64();
    int modes[8];
    for (int& mode : modes) mode = in.u16();
    double w[7];
    for (double& value : w) value = in.f64();
    run.dxf.write("\nVPORT\n  2\n%s\n 70\n%6d", name, flags);
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 11\n%lf\n 21\n%lf\n 12\n%lf\n 22\n%lf", v[0], v[1], v[2], v[3], v[12], v[13]);
    run.dxf.write("\n 13\n%lf\n 23\n%lf\n 14\n%lf\n 24\n%lf\n 15\n%lf\n 25\n%lf", w[1], w[2], w[3], w[4], w[5], w[6]);
    run.dxf.write("\n 16\n%lf\n 26\n%lf\n 36\n%lf\n 17\n%lf\n 27\n%lf\n 37\n%lf", v[7], v[8], v[9], v[4], v[5], v[6]);
    run.dxf.write("\n 40\n%lf\n 41\n%lf\n 42\n%lf\n 43\n%lf\n 44\n%lf", v[11], v[14], v[15], v[16], v[17]);
    run.dxf.write("\n 50\n%lf\n 51\n%lf", toDegrees(w[0]), toDegrees(v[10]));
    run.dxf.write("\n 71\n%6d\n 72\n%6d\n 73\n%6d\n 74\n%6d", modes[0], modes[1], modes[2], modes[3]);
    run.dxf.write("\n 75\n%6d\n 76\n%6d\n 77\n%6d\n 78\n%6d\n  0", modes[4], modes[5], modes[6], modes[7]);
  });
  run.dxf.write("\nENDTAB");
}

void writeDimstyleTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  writeEntries(run, "DIMSTYLE", readHeaderTable(in, run.release->dimstyle), [&](int i) {
    const int flags = in.u8();
    const std::string_view name = entryName(run);
    if (flags & kDeletedEntry) return;
    run.dimstyleNames.set(i, name);
    // $DIMSCALE to $DIMTM (groups 40 to 48), $DIMTXT to $DIMTVP (140 to 145).
    double reals[15];
    for (double& value : reals) value = in.f64();
    // $DIMTOL to $DIMZIN (71 to 78), $DIMALT to $DIMSOXD (170 to 175).
    int bytes[14];
    for (int& value : bytes) value = in.u8();
    run.dxf.write("\nDIMSTYLE\n  2\n%s\n 70\n%6d", name, flags);
    // $DIMPOST, $DIMAPOST, $DIMBLK, $DIMBLK1 and $DIMBLK2.
    constexpr std::int64_t kTextWidths[] = {16, 16, 16, 16, 66};
    for (std::size_t i = 0; i < std::size(kTextWidths); ++i)
      run.dxf.write("\n%3d\n%s", static_cast<int>(3 + i), in.textField(kTextWidths[i]));
    for (int i = 0; i < 9; ++i) run.dxf.write("\n%3d\n%lf", 40 + i, reals[i]);
    for (int i = 9; i < 15; ++i) run.dxf.write("\n%3d\n%lf", 131 + i, reals[i]);
    const int colours[] = {in.u16(), in.u16(), in.u16()};  // $DIMCLRD, $DIMCLRE, $DIMCLRT
    in.u8();                                               // not used
    const double textFactor = in.f64(), gap = in.f64();    // $DIMTFAC, $DIMGAP
    run.dxf.write("\n146\n%lf\n147\n%lf", textFactor, gap);
    for (int i = 0; i < 8; ++i) run.dxf.write("\n%3d\n%6d", 71 + i, bytes[i]);
    for (int i = 8; i < 14; ++i) run.dxf.write("\n%3d\n%6d", 162 + i, bytes[i]);
    run.dxf.write("\n176\n%6d\n177\n%6d\n178\n%6d\n  0", colours[0], colours[1], colours[2]);
  });
  run.dxf.write("\nENDTAB");
}

void checkVxEntries(TranslationRun& run) {
  const TableDescriptor table = readHeaderTable(run.drawing, run.release->vx);
  for (int i = 0; i < table.count; ++i)
    checkStoredChecksum(run, tableEntryOffset(table.start, static_cast<std::uint16_t>(i), table.entrySize),
                        table.entrySize, formatText("VX table entry %d", i));
}

void writeUcsTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  writeEntries(run, "UCS", readHeaderTable(in, run.release->ucs), [&](int) {
    const int flags = in.u8();
    const std::string_view name = entryName(run);
    run.dxf.write("\nUCS\n  2\n%s\n 70\n%6d", name, flags);
    double v[9];  // origin, X direction, Y direction
    for (double& value : v) value = in.f64();
    run.dxf.write("\n 10\n%lf\n 20\n%lf\n 30\n%lf", v[0], v[1], v[2]);
    run.dxf.write("\n 11\n%lf\n 21\n%lf\n 31\n%lf", v[3], v[4], v[5]);
    run.dxf.write("\n 12\n%lf\n 22\n%lf\n 32\n%lf\n  0", v[6], v[7], v[8]);
  });
  run.dxf.write("\nENDTAB");
}

namespace {

// The APPID table where the drawing's header holds it.
std::optional<TableDescriptor> appidTable(TranslationRun& run) {
  const ReleaseDescription& release = *run.release;
  if (release.appid.descriptorOffset == 0 || run.header.headerVarCount() != release.longHeaderCount)
    return std::nullopt;
  return readHeaderTable(run.drawing, release.appid);
}

// Calls `entry` with the flags and the name of each APPID entry but those named `skip`; with
// `check`, checks each entry's checksum, where the release's entries have one.
template <typename Entry>
void forAppidEntries(TranslationRun& run, std::string_view skip, bool check, Entry entry) {
  const std::optional<TableDescriptor> table = appidTable(run);
  if (!table) return;
  const std::int64_t readBefore = run.drawing.bytesRead();
  for (int i = 0; i < table->count; ++i) {
    const std::int32_t offset = tableEntryOffset(table->start, static_cast<std::uint16_t>(i), table->entrySize);
    run.drawing.seek(offset);
    const int flags = run.drawing.u8();
    const std::string_view name = entryName(run);
    if (name != skip) entry(flags, name);
    if (check && run.release->records.checksumSize != 0)
      checkStoredChecksum(run, offset, table->entrySize, formatText("APPID table entry %d", i));
    const std::int64_t read = run.drawing.bytesRead() - readBefore;
    if (read > run.drawing.size()) stopOverlappingEntries(run, "APPID", read, i, offset, table->entrySize);
  }
}

}  // namespace

int countAppidEntries(TranslationRun& run, std::string_view skip) {
  int count = 0;
  forAppidEntries(run, skip, false, [&](int, std::string_view) { ++count; });
  return count;
}

int appidEntryFlags(TranslationRun& run, std::string_view name) {
  int found = 0;
  forAppidEntries(run, "", false, [&](int flags, std::string_view entry) {
    if (entry == name) found = flags;
  });
  return found;
}

void writeAppidEntries(TranslationRun& run, std::string_view skip) {
  forAppidEntries(run, skip, true, [&](int flags, std::string_view name) {
    run.dxf.write("\nAPPID\n  2\n%s\n 70\n%6d\n  0", name, flags);
  });
}

}  // namespace morvane
