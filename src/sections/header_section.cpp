#include "sections/header_section.h"

#include <algorithm>
#include <span>
#include <stdexcept>

#include "dwg/drawing_format.h"
#include "dwg/header_var_table.h"
#include "dwg/release_description.h"
#include "entities/entity_common.h"

namespace morvane {

namespace {

constexpr std::int64_t kUserReal5Offset = 921;
// The Z of the insertion base point, in the prologue's bytes that the 2.6x and Release 9 levels
// do not read.
constexpr std::int64_t kInsBaseZOffset = 110;
constexpr double kMillisecondsPerDay = 86400000.0;
// The line "  9" that announces a variable's name, with the line end before it, as written.
constexpr std::string_view kAnnouncement = "\r\n  9";

bool isWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The first parts of the two text pairs, kept until their second part is reached.
struct KeptTexts {
  std::string menuPart1;
  std::string arrowBlock;
};

std::string currentLinetype(TranslationRun& run, std::uint16_t index) {
  // 16-bit linetype indexes (Release 11 and 12) stand for BYLAYER with 0x7fff, BYBLOCK with 0x7ffe.
  if (run.release->records.wideLinetypes && index == kWideByLayerLinetype) return "BYLAYER";
  if (run.release->records.wideLinetypes && index == kWideByBlockLinetype) return "BYBLOCK";
  if (index == 0 || index == byBlockSlot) return "BYBLOCK";
  if (index == 256) return "BYLAYER";
  return readTableEntryName(run.drawing, run.header.linetypeTable(), index);
}

// The "F" family, told apart by the fifth character of the member's name. At Release 12 the 50
// bytes behind the arrow block's name are the user integers and reals, each a variable.
void writeTextField(TranslationRun& run, std::string_view name, KeptTexts& kept, bool release12) {
  DrawingReader& in = run.drawing;
  switch (name[4]) {
    case '1':
      kept.menuPart1 = in.textField(15);
      return;
    case '2':
      run.dxf.write("\n$MENU\n  1\n%s%s\n  9", kept.menuPart1, in.textField(45));
      return;
    case 'W':
      kept.arrowBlock = in.textField(33);
      return;
    case 'B':
      if (release12) {
        run.dxf.write("\n$DIMBLK\n  1\n%s\n  9", kept.arrowBlock);
        for (const std::string_view user : kUserIntegerNames) run.dxf.write("\n%s\n 70\n%6d\n  9", user, int{in.i16()});
        for (const std::string_view user : kUserRealNames) run.dxf.write("\n%s\n 40\n%lf\n  9", user, in.f64());
        return;
      }
      // Five user integers and five user reals, not a continuation of the arrow block's name.
      in.bytes(50);
      run.dxf.write("\n$DIMBLK\n  1\n%s\n  9", kept.arrowBlock);
      return;
    case 'P':
    case 'A':
      run.dxf.write("\n%s\n  1\n%s\n  9", name, in.textField(16));
      return;
  }
}

// The Release 12 variable of a date descriptor, or "".
std::string_view release12Date(std::string_view descriptor) {
  for (const Release12Date& date : kRelease12Dates)
    if (date.descriptor == descriptor) return date.variable;
  return "";
}

// Reads one variable's bytes and writes it when its type and name say so. Release 12 writes the
// Z of $EXTMIN and $EXTMAX and has variables for the dates and the user values.
void writeVariable(TranslationRun& run, const HeaderVarDescriptor& var, KeptTexts& kept, bool release12) {
  DrawingReader& in = run.drawing;
  DxfWriter& out = run.dxf;
  const bool written = var.name.find('$') != std::string_view::npos;
  switch (var.type) {
    case '1': {
      if (const std::string_view date = release12 ? release12Date(var.name) : ""; !date.empty()) {
        const std::uint32_t days = in.u32();
        const std::uint32_t milliseconds = in.u32();
        out.write("\n%s\n 40\n%lf\n  9", date, days + milliseconds / kMillisecondsPerDay);
        return;
      }
      const double value = in.f64();
      if (written) out.write("\n%s\n 40\n%6lf\n  9", var.name, value);
      return;
    }
    case '2':
    case '5': {
      const double x = in.f64();
      const double y = in.f64();
      if (var.type == '5' && release12 && var.name != "$VIEWCTR") {
        out.write("\n%s\n 10\n%6lf\n 20\n%6lf\n 30\n%6lf\n  9", var.name, x, y, in.f64());
        return;
      }
      if (var.type == '5') in.f64();  // Z is read and not written
      if (written) out.write("\n%s\n 10\n%6lf\n 20\n%6lf\n  9", var.name, x, y);
      return;
    }
    case '3': {
      const double x = in.f64();
      const double y = in.f64();
      const double z = in.f64();
      if (written) out.write("\n%s\n 10\n%6lf\n 20\n%6lf\n 30\n%6lf\n  9", var.name, x, y, z);
      return;
    }
    case '7':
    case 'C': {
      const int value = var.type == '7' ? int{in.i16()} : int{in.i8()};
      if (written) out.write("\n%s\n 70\n%6d\n  9", var.name, value);
      return;
    }
    case 'A': {
      const double value = in.f64();
      if (written) out.write("\n%s\n 50\n%.1lf\n  9", var.name, toDegrees(value));
      return;
    }
    case 'Z':
      out.write("\n%s\n 70\n%6d", var.name, static_cast<int>(in.i8()));
      return;
    case 'X':
      out.write("\n$CECOLOR\n 62\n%6d\n  9", static_cast<int>(in.i16()));
      return;
    case 'Y':
      out.write("\n$CELTYPE\n  6\n%s\n  9", currentLinetype(run, in.u16()));
      return;
    case 'T': {
      const std::uint16_t index = in.u16();
      out.write("\n%s\n  7\n%s\n  9", var.name, readTableEntryName(in, run.header.styleTable(), index));
      return;
    }
    case '8': {
      const std::uint16_t index = in.u16();
      out.write("\n%s\n  8\n%s\n  9", var.name, readTableEntryName(in, run.header.layerTable(), index));
      return;
    }
    case 'L':
    case 'M':
      in.bytes(4);
      return;
    case 'F':
      writeTextField(run, var.name, kept, release12);
      return;
    case 'D': {
      const std::uint32_t days = in.u32();
      const std::uint32_t milliseconds = in.u32();
      if (written) out.write("\n%s\n 40\n%lf\n  9", var.name, days + milliseconds / kMillisecondsPerDay);
      return;
    }
    case 'B': {
      const std::string_view text = in.textField(33);
      if (written) out.write("\n%s\n  1\n%s\n  9", var.name, text);
      return;
    }
    case 'H': {
      const std::string_view seed = in.bytes(8);
      HandleText room;
      if (written) out.write("\n%s\n  5\n%s\n  9", var.name, handleText(seed, room));
      return;
    }
    case 'Q':
      in.bytes(10);
      return;
    case 'N':
      in.bytes(32);
      return;
    case 'U':
    case 'S': {
      // The index of the current UCS in the UCS table, none (0xffff) the world's, which has no name;
      // of the current dimension style in the DIMSTYLE table, none the unnamed style.
      const bool ucs = var.type == 'U';
      const std::uint16_t index = in.u16();
      const std::string name =
          index == 0xffff
              ? (ucs ? "" : "*UNNAMED")
              : readTableEntryName(in, readHeaderTable(in, ucs ? run.release->ucs : run.release->dimstyle), index);
      if (written) out.write("\n%s\n  2\n%s\n  9", var.name, name);
      return;
    }
  }
}

// The descriptors of HeaderVarTable that a Release 12 HEADER reads: a Release 9 drawing's up to
// $ATTREQ (the rest is read as kRelease9Tail), a 2.6x drawing's 103, and its scale factors
// where its count of header variables says that it holds them.
std::size_t release12Descriptors(TranslationRun& run) {
  if (run.header.signature() != "AC1003") return kRelease9TailDescriptor;
  const auto& prologue = run.header.bytes();
  const int count = prologue[kVariableCountOffset] | prologue[kVariableCountOffset + 1] << 8;
  return static_cast<std::size_t>(OutputLevel::release26) + (count == kRelease26ScaleFactorsCount ? 2 : 0);
}

// Writes the variables of `descriptors` in order. A value beyond the drawing's end stops the run:
// the section so far ends with the value before it, not with the "  9" that announced the next
// name. Nothing of the section has gone to the file.
void writeVariables(TranslationRun& run, std::span<const HeaderVarDescriptor> descriptors, KeptTexts& kept,
                    bool release12) {
  for (const HeaderVarDescriptor& var : descriptors) {
    try {
      writeVariable(run, var, kept, release12);
    } catch (const TranslationStop& stop) {
      if (stop.kind() == TranslationStop::Kind::damagedDrawing && run.dxf.text().ends_with(kAnnouncement))
        run.dxf.rollback(run.dxf.mark() - static_cast<std::int64_t>(kAnnouncement.size()));
      throw;
    }
  }
}

// The variables of a release that its description lists, under their names at the level.
void writeReleaseVariables(TranslationRun& run, KeptTexts& kept, bool release12) {
  for (const ReleaseHeaderVar& var : run.release->headerOf(run.header.headerVarCount())) {
    const HeaderVarDescriptor descriptor{var.type, var.at(release12)};
    writeVariables(run, std::span(&descriptor, 1), kept, release12);
  }
}

// The insertion base point with its Z, which the 2.6x and Release 9 levels leave out.
void writeInsBaseInSpace(TranslationRun& run) {
  run.drawing.seek(kInsBaseZOffset);
  const double insBaseZ = run.drawing.f64();
  run.dxf.write("\n$INSBASE\n 10\n%lf\n 20\n%lf\n 30\n%lf\n  9", run.header.insBaseX(), run.header.insBaseY(),
                insBaseZ);
}

void writeInsBase(TranslationRun& run) {
  run.dxf.write("\n$INSBASE\n 10\n%lf\n 20\n%lf\n  9", run.header.insBaseX(), run.header.insBaseY());
}

// Every variable ends with the "  9" of a next one: the last one's is taken back.
void endHeader(TranslationRun& run) {
  run.dxf.rollback(run.dxf.mark() - static_cast<std::int64_t>(kAnnouncement.size()));
  run.dxf.write("\n  0\nENDSEC");
}

// The Release 12 HEADER: "AC1009" and the code page of its texts, the insertion base point with
// its Z, the variables of the drawing's own level with those that only Release 12 has.
void writeRelease12Header(TranslationRun& run) {
  run.dxf.write("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_%d\n  9",
                run.dxf.valueForm().codePage->dxfNumber());
  writeInsBaseInSpace(run);
  run.drawing.seek(DrawingHeader::kSize);
  KeptTexts kept;
  if (!run.release->header.empty()) {
    if (run.release->plineGenOffset != 0) {
      run.drawing.seek(run.release->plineGenOffset);
      run.dxf.write("\n$PLINEGEN\n 70\n%6d\n  9", int{run.drawing.i16()});
      run.drawing.seek(DrawingHeader::kSize);
    }
    writeReleaseVariables(run, kept, true);
    return endHeader(run);
  }
  const std::size_t count = release12Descriptors(run);
  writeVariables(run, std::span(HeaderVarTable).first(count), kept, true);
  if (count == kRelease9TailDescriptor) {
    run.drawing.seek(kRelease9TailOffset);
    writeVariables(run, kRelease9Tail, kept, true);
  }
  endHeader(run);
}

// The HEADER of a release's own level (Release 2.10, Release 10): its $ACADVER, the insertion
// base point (with its Z where the level's points have one), and the variables that the release's
// description names, in the drawing's order or in the level's own where the description gives it.
void writeReleaseHeader(TranslationRun& run) {
  run.dxf.write("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n%s\n  9", run.header.versionText());
  if (writesZ(run))
    writeInsBaseInSpace(run);
  else
    writeInsBase(run);
  run.drawing.seek(DrawingHeader::kSize);
  KeptTexts kept;
  const ReleaseDescription& release = *run.release;
  if (release.levelOrder.empty()) {
    writeReleaseVariables(run, kept, false);
    return endHeader(run);
  }
  for (const std::string_view name : release.levelOrder) {
    const PlacedHeaderVar placed = placedHeaderVar(release, run.header.headerVarCount(), name);
    if (!placed.var) continue;
    const HeaderVarDescriptor descriptor{placed.var->type, placed.var->name};
    run.drawing.seek(placed.offset);
    writeVariables(run, std::span(&descriptor, 1), kept, false);
  }
  endHeader(run);
}

}  // namespace

std::string readTableEntryName(DrawingReader& drawing, const TableDescriptor& table, std::uint16_t index) {
  const std::int64_t field = std::int64_t{tableEntryOffset(table.start, index, table.entrySize)} + 1;
  const std::int64_t resume = drawing.position();
  drawing.seek(field);
  if (index >= table.count || !drawing.canRead(kNameWidth)) {
    drawing.seek(resume);
    return NameRegistry::placeholder(index);
  }
  const std::string_view bytes = drawing.bytes(kNameWidth);
  drawing.seek(resume);
  const auto begin = std::find_if_not(bytes.begin(), bytes.end(), isWhiteSpace);
  const auto end = std::find_if(begin, bytes.end(), [](char c) { return c == '\0' || isWhiteSpace(c); });
  return std::string(begin, end);
}

void writeHeaderSection(TranslationRun& run, OutputLevel level) {
  if (level == OutputLevel::release12) {
    writeRelease12Header(run);
    return;
  }
  if ((level == OutputLevel::release10 || level == OutputLevel::release210) && !run.release->header.empty()) {
    writeReleaseHeader(run);
    return;
  }
  if (level != OutputLevel::release26 && level != OutputLevel::release9)
    throw std::invalid_argument("the HEADER section is written at level 103, 118, a release's own or Release 12");
  run.dxf.write("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n%s\n  9", run.header.versionText());
  run.dxf.write("\n$INSBASE\n 10\n%lf\n 20\n%lf\n  9", run.header.insBaseX(), run.header.insBaseY());
  run.drawing.seek(DrawingHeader::kSize);
  KeptTexts kept;
  writeVariables(run, std::span(HeaderVarTable).first(static_cast<std::size_t>(level)), kept, false);
  if (level == OutputLevel::release9) {
    run.dxf.write("\n  0\nENDSEC");
    return;
  }
  // At 2.6x the section closes with the fifth user real, which the drawing holds among the
  // header variables read without output; a drawing holding zero shows it as "0.0".
  const std::int64_t end = run.drawing.position();
  run.drawing.seek(kUserReal5Offset);
  const double userReal5 = run.drawing.f64();
  run.drawing.seek(end);
  if (userReal5 == 0.0)
    run.dxf.write("\n$USERR5\n 40\n0.0\n  0\nENDSEC");
  else
    run.dxf.write("\n$USERR5\n 40\n%6lf\n  0\nENDSEC", userReal5);
}

}  // namespace morvane
