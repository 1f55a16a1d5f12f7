#include "sections/release12_tables.h"

#include <algorithm>
#include <optional>
#include <string>

#include "dwg/drawing_format.h"
#include "dwg/shape_file.h"
#include "platform/file_bytes.h"
#include "sections/tables_section.h"

namespace morvane {

namespace {

// Where the header holds the values of the active viewport (HeaderVarTable's order).
constexpr std::int64_t kViewCentreOffset = 200;
constexpr std::int64_t kViewSizeOffset = 224;
constexpr std::int64_t kSnapOffset = 232;  // $SNAPMODE, $SNAPUNIT, $SNAPBASE, $SNAPANG, $SNAPSTYLE, $SNAPISOPAIR
constexpr std::int64_t kGridOffset = 278;  // $GRIDMODE, $GRIDUNIT
constexpr std::int64_t kViewDirectionOffset = 569;
constexpr std::int64_t kCircleZoomOffset = 791;
constexpr std::int64_t kFastZoomOffset = 833;
// A STYLE entry whose flags hold this bit describes a shape file, not a text font.
constexpr int kShapeFileFlag = 0x01;

// `name` with ".shx" added when its file-name part has no extension; "" stays "".
std::string withShx(std::string_view name) {
  const std::size_t folder = name.find_last_of("\\/:");
  const std::string_view file = folder == std::string_view::npos ? name : name.substr(folder + 1);
  if (name.empty() || file.find('.') != std::string_view::npos) return std::string(name);
  return std::string(name) + ".shx";
}

// The file `name` (its file-name part, matched in any case) in the first folder that holds it.
std::optional<std::string> findFontFile(const TranslationRun& run, const std::string& name) {
  const std::size_t folder = name.find_last_of("\\/:");
  const std::string file = folder == std::string::npos ? name : name.substr(folder + 1);
  for (const std::string& directory : run.release12.fileFolders)
    if (std::optional<std::string> path = run.release12.folderListings->find(directory, file)) return path;
  return std::nullopt;
}

// Notes `name` among the run's font files, once; gives where it was found.
std::optional<std::string> noteFontFile(TranslationRun& run, const std::string& name) {
  std::optional<std::string> path = findFontFile(run, name);
  std::vector<FontFile>& files = run.release12.fontFiles;
  if (std::find_if(files.begin(), files.end(), [&](const FontFile& file) { return file.name == name; }) == files.end())
    files.push_back({name, path.has_value()});
  return path;
}

// Keeps the shape names of the shape file at `path` for STYLE entry `index`, when it is one.
void readShapeFile(TranslationRun& run, int index, const std::string& path) {
  const FileBytes::Loaded file = FileBytes::load(path);
  if (!file.bytes) return;
  std::optional<ShapeNames> names = readShapeNames(file.bytes->span());
  if (!names) return;
  auto files = run.release12.shapeNames ? std::make_shared<std::map<int, ShapeNames>>(*run.release12.shapeNames)
                                        : std::make_shared<std::map<int, ShapeNames>>();
  (*files)[index] = std::move(*names);
  run.release12.shapeNames = std::move(files);
}

}  // namespace

void writeVportTable(TranslationRun& run) {
  DrawingReader& in = run.drawing;
  in.seek(kViewCentreOffset);
  const double centreX = in.f64(), centreY = in.f64();
  in.seek(kViewSizeOffset);
  const double viewSize = in.f64();
  in.seek(kSnapOffset);
  const int snapMode = in.i16();
  const double snapX = in.f64(), snapY = in.f64(), snapBaseX = in.f64(), snapBaseY = in.f64();
  const double snapAngle = in.f64();
  const int snapStyle = in.i16(), snapIsoPair = in.i16();
  in.seek(kGridOffset);
  const int gridMode = in.i16();
  const double gridX = in.f64(), gridY = in.f64();
  in.seek(kViewDirectionOffset);
  const double directionX = in.f64(), directionY = in.f64(), directionZ = in.f64();
  in.seek(kCircleZoomOffset);
  const int circleZoom = in.i16();
  in.seek(kFastZoomOffset);
  const int fastZoom = in.i16();
  // The viewport fills the screen, from its lower left corner (0, 0) to its upper right (1, 1).
  run.dxf.write(
      "\n  0\nTABLE\n  2\nVPORT\n 70\n     1\n  0\nVPORT\n  2\n*ACTIVE\n 70\n     0"
      "\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n1.0");
  run.dxf.write("\n 12\n%lf\n 22\n%lf\n 13\n%lf\n 23\n%lf\n 14\n%lf\n 24\n%lf\n 15\n%lf\n 25\n%lf", centreX, centreY,
                snapBaseX, snapBaseY, snapX, snapY, gridX, gridY);
  run.dxf.write("\n 16\n%lf\n 26\n%lf\n 36\n%lf\n 40\n%lf\n 50\n%lf", directionX, directionY, directionZ, viewSize,
                toDegrees(snapAngle));
  run.dxf.write("\n 72\n%6d\n 73\n%6d\n 75\n%6d\n 76\n%6d\n 77\n%6d\n 78\n%6d\n  0\nENDTAB", circleZoom, fastZoom,
                snapMode, gridMode, snapStyle, snapIsoPair);
}

void writeRelease12StandardTables(TranslationRun& run) {
  if (run.release->hasTablesInHeader())
    writeUcsTable(run);
  else
    run.dxf.write("\n  0\nTABLE\n  2\nUCS\n 70\n     0\n  0\nENDTAB");
  // A stop among the APPID entries, which overlap, comes behind the UCS table's ENDTAB: the DXF
  // ends there with the "  0" of what follows (salvage closes the section itself).
  const std::int64_t beforeCount = run.dxf.mark();
  int applications = 1;
  int acadFlags = 0;
  try {
    applications += countAppidEntries(run, "ACAD");
    acadFlags = appidEntryFlags(run, "ACAD");
  } catch (const TranslationStop& stop) {
    if (stop.kind() != TranslationStop::Kind::damagedDrawing) throw;
    run.dxf.rollback(beforeCount);
    if (!run.salvaging) run.dxf.write("\n  0\nENDSEC\n  0\nEOF");
    throw;
  }
  run.dxf.write("\n  0\nTABLE\n  2\nAPPID\n 70\n%6d\n  0\nAPPID\n  2\nACAD\n 70\n%6d\n  0", applications, acadFlags);
  writeAppidEntries(run, "ACAD");
  run.dxf.write("\nENDTAB");
  if (run.release->dimstyle.descriptorOffset == 0) {
    run.dxf.write("\n  0\nTABLE\n  2\nDIMSTYLE\n 70\n     1\n  0\nDIMSTYLE\n  2\nSTANDARD\n 70\n     0\n  0\nENDTAB");
    return;
  }
  writeDimstyleTable(run);
  checkVxEntries(run);
}

void writeRelease12Fonts(TranslationRun& run, int index, int flags, std::string_view font, std::string_view bigFont) {
  const std::string fontFile = withShx(font);
  const std::string bigFontFile = withShx(bigFont);
  run.dxf.write("\n  3\n%s\n  4\n%s\n  0", fontFile, bigFontFile);
  if (!fontFile.empty()) {
    const std::optional<std::string> path = noteFontFile(run, fontFile);
    if (path && (flags & kShapeFileFlag)) readShapeFile(run, index, *path);
  }
  if (!bigFontFile.empty()) noteFontFile(run, bigFontFile);
}

}  // namespace morvane
