#include "shell/create_dxf.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <thread>

#include "platform/search_path.h"
#include "translate/drawing_acceptance.h"
#include "translate/translate_drawing.h"

namespace morvane {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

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

void pressAnyKey(Console& console, const char* prompt) {
  console.writeText(prompt);
  console.waitKey();
}

}  // namespace

std::optional<SelectedDrawing> selectDrawing(Shell& shell) {
  Console& console = shell.console;
  console.setCursor(17, 0);
  console.writeText("Enter NAME of drawing: ");
  SelectedDrawing drawing;
  drawing.typedName = console.readLine();
  const std::string drawingName = drawing.typedName + ".dwg";
  if (auto path = searchPath(drawingName)) {
    drawing.drawingPath = std::move(*path);
    return drawing;
  }
  console.writeText("\n%s: File not found", drawingName);
  pressAnyKey(console, "\nPress any key to continue ");
  console.clearWindow(16, 22);
  return std::nullopt;
}

void createDxf(Shell& shell, const SelectedDrawing& drawing) {
  Console& console = shell.console;
  console.clearScreen();
  console.setCursor(0, 0);
  showTitle(console);
  console.writeText("\nCurrent drawing: %s", drawing.drawingPath);
  const std::string dxfName = drawing.typedName + ".dxf";

  const std::shared_ptr<const FileBytes> bytes = FileBytes::load(drawing.drawingPath);
  if (!bytes) {
    console.writeText("\n\nCannot open file %s", drawing.drawingPath);
    pressAnyKey(console, "\nPress any key to continue");
    return;
  }
  switch (acceptDrawing(bytes->span())) {
    case DrawingAcceptance::accepted:
      break;
    case DrawingAcceptance::refusedVersion:
      console.writeText("\n\nCannot go back beyond 2.5x ");
      pressAnyKey(console, "\n\nPress any key to continue ");
      return;
    case DrawingAcceptance::tooShort:
      console.writeText("\n\n%s", tooShortReason(drawing.drawingPath, bytes->size()));
      pressAnyKey(console, "\nPress any key to continue ");
      return;
  }

  FileHandle dxfFile(std::fopen(dxfName.c_str(), "wb"));
  if (!dxfFile) {
    console.writeText("\n\nCannot create file %s", dxfName);
    pressAnyKey(console, "\nPress any key to continue");
    return;
  }
  ConsoleObserver observer(console);
  TranslationRun run(DrawingReader(bytes, drawing.drawingPath), dxfFile.get(), observer);
  run.formatThreads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  readPrologue(run);
  const OutputLevel level = chooseOutputLevel(shell, classifyVersion(run.header.signature()));
  if (level == OutputLevel::mainMenu) return;

  console.setCursor(17, 0);
  translateDrawing(run, level);
  if (std::fclose(dxfFile.release()) != 0) {
    const std::string reason = "cannot write the DXF file " + dxfName;
    throw TranslationStop(TranslationStop::Kind::dxfNotWritten, "\nerror : " + reason, reason);
  }
  console.writeText(" TRANSLATED");
  console.writeText(" : %ld DELETED", static_cast<long long>(run.deletedCount));
  console.writeText("\n\n%s created", dxfName);
  console.setCursor(23, 0);
  pressAnyKey(console, "\nPress any key to continue ");
}

}  // namespace morvane
