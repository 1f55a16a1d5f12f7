#include "shell/create_dxf.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/printable_text.h"
#include "platform/cores.h"
#include "platform/directory_listing.h"
#include "platform/replacement_file.h"
#include "platform/search_path.h"
#include "translate/drawing_acceptance.h"
#include "translate/translate_drawing.h"

namespace morvane {

namespace {

// Shows the phase report and the record number on the console.
class ConsoleObserver : public RunObserver {
 public:
  explicit ConsoleObserver(Console& console) : console_(console) {}
  void phaseText(std::string_view text) override { console_.writeText(text); }
  void recordNumber(int number, std::int64_t) override {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    console_.writeProgress(19, 48, std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  void consoleText(std::string_view text) override { console_.writeText(text); }

 private:
  Console& console_;
};

// The stop with the plain line of what it means after its own text, which stays as it is.
TranslationStop withPlainMeaning(const TranslationStop& stop, bool partialKept) {
  std::string text = stop.consoleText();
  if (!text.ends_with('\n')) text += '\n';
  return TranslationStop(stop.kind(), text + plainMeaning(stop, partialKept), stop.reason(), stop.offset(),
                         stop.exitCode());
}

void pressAnyKey(Console& console, const char* prompt) {
  console.writeText(prompt);
  console.waitKey();
}

// "cannot write NAME.dxf: No space left on device", with the reason that errno holds.
std::string writeFailure(const std::string& dxfName) {
  return formatText("cannot write %s: %s", printable(dxfName), std::strerror(errno));
}

}  // namespace

std::optional<SelectedDrawing> selectDrawing(Shell& shell) {
  Console& console = shell.console;
  console.setCursor(17, 0);
  console.writeText("Enter NAME of drawing: ");
  SelectedDrawing drawing;
  drawing.typedName = console.readLine();
  const std::string drawingName = drawing.typedName + ".dwg";
  // A name typed with its ".dwg" (of any case) is tried as typed when NAME.dwg.dwg is not found;
  // the DXF is then named after the name without it.
  const std::string_view typed = drawing.typedName;
  const bool typedWithDwg = typed.size() > 4 && matchesPattern(".dwg", typed.substr(typed.size() - 4));
  // A name holding a NUL byte would be cut there by the system: it is refused instead.
  if (drawingName.find('\0') != std::string::npos) {
    console.writeText("\n%s: a name cannot hold a NUL byte", printable(drawingName));
  } else if (auto path = searchPath(drawingName)) {
    drawing.drawingPath = std::move(*path);
    return drawing;
  } else if (auto asTyped = typedWithDwg ? searchPath(drawing.typedName) : std::nullopt) {
    drawing.drawingPath = std::move(*asTyped);
    drawing.typedName.resize(drawing.typedName.size() - 4);
    return drawing;
  } else {
    console.writeText("\n%s: File not found", printable(drawingName));
  }
  pressAnyKey(console, "\nPress any key to continue ");
  console.clearWindow(16, 22);
  return std::nullopt;
}

void createDxf(Shell& shell, const SelectedDrawing& drawing) {
  Console& console = shell.console;
  console.clearScreen();
  console.setCursor(0, 0);
  showTitle(console);
  const std::string shownPath = printable(drawing.drawingPath);
  console.writeText("\nCurrent drawing: %s", shownPath);
  const std::string dxfName = drawing.typedName + ".dxf";

  // The drawing is read, and its entity records formatted, on every core.
  const int threads = availableCores();
  FileBytes::Loaded loaded = FileBytes::load(drawing.drawingPath, threads);
  const std::shared_ptr<const FileBytes> bytes = std::move(loaded.bytes);
  if (!bytes) {
    console.writeText("\n\nCannot open file %s", shownPath);
    console.writeText("\n%s", loaded.reason);
    pressAnyKey(console, "\nPress any key to continue");
    return;
  }
  const DrawingAcceptance acceptance = acceptDrawing(bytes->span());
  switch (acceptance.verdict) {
    case DrawingAcceptance::Verdict::accepted:
      break;
    case DrawingAcceptance::Verdict::refusedVersion:
      console.writeText("\n\nCannot go back beyond 2.5x ");
      console.writeText("\n%s", otherReleaseReason(acceptance.signature, kMorvaneReads));
      pressAnyKey(console, "\n\nPress any key to continue ");
      return;
    case DrawingAcceptance::Verdict::otherRelease:
    case DrawingAcceptance::Verdict::described:
      console.writeText("\n\n%s", acceptance.verdict == DrawingAcceptance::Verdict::described
                                      ? describedReleaseReason(acceptance.signature)
                                      : otherReleaseReason(acceptance.signature, kMorvaneReads));
      pressAnyKey(console, "\n\nPress any key to continue ");
      return;
    case DrawingAcceptance::Verdict::tooShort:
      console.writeText("\n\n%s", tooShortReason(shownPath, bytes->size()));
      pressAnyKey(console, "\nPress any key to continue ");
      return;
  }

  // The DXF is written under a temporary name and takes its own name only at the run's end, so
  // that backing out, a crash or a full disk never destroys a DXF file of that name.
  ReplacementFile dxfFile(dxfName, ReplacementFile::Durability::renamed);
  std::error_code error;
  const bool isDirectory = std::filesystem::is_directory(dxfName, error);
  if (isDirectory || !dxfFile.create()) {
    const int reason = isDirectory ? EISDIR : errno;
    console.writeText("\n\nCannot create file %s", printable(dxfName));
    console.writeText("\n%s", std::strerror(reason));
    pressAnyKey(console, "\nPress any key to continue");
    return;
  }
  if (acceptance.signature.kind != DrawingSignature::Kind::translated)
    console.writeText("\n\nUnknown signature \"%s\": read as if 2.6x or Release 9",
                      printable(acceptance.signature.text));
  ConsoleObserver observer(console);
  TranslationRun run(DrawingReader(bytes, shownPath), dxfFile.file(), observer, printable(dxfName));
  run.formatThreads = threads;
  readPrologue(run);
  const OutputLevel level = chooseOutputLevel(shell, classifyVersion(run.header.signature()));
  if (level == OutputLevel::mainMenu) return;

  console.setCursor(17, 0);
  try {
    translateDrawing(run, level);
  } catch (const TranslationStop& stop) {
    // The partial DXF takes the DXF file's name: the user sees where the drawing stopped. One
    // whose writing failed is removed, and the old file of that name stays.
    if (stop.kind() == TranslationStop::Kind::dxfNotWritten) throw withPlainMeaning(stop, false);
    if (!run.dxf.writeFailure().empty() || !dxfFile.complete()) {
      const std::string reason = run.dxf.writeFailure().empty() ? writeFailure(dxfName) : run.dxf.writeFailure();
      throw withPlainMeaning(TranslationStop(TranslationStop::Kind::dxfNotWritten,
                                             stop.consoleText() + "\nerror : " + reason + ": no partial DXF is kept\n",
                                             reason, stop.offset()),
                             false);
    }
    throw withPlainMeaning(stop, true);
  }
  if (!dxfFile.complete()) {
    const std::string reason = writeFailure(dxfName);
    throw withPlainMeaning(
        TranslationStop(TranslationStop::Kind::dxfNotWritten, "\n\nerror : " + reason + "\n", reason), false);
  }
  console.writeText(" TRANSLATED");
  console.writeText(" : %ld DELETED", static_cast<long long>(run.deletedCount));
  console.writeText("\n\n%s created", printable(dxfName));
  console.setCursor(23, 0);
  pressAnyKey(console, "\nPress any key to continue ");
}

}  // namespace morvane
