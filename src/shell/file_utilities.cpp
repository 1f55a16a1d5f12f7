#include "shell/file_utilities.h"

#include <cstdlib>
#include <string>

#include "base/printable_text.h"
#include "shell/copy_file.h"
#include "shell/find_file.h"
#include "shell/main_menu.h"

namespace morvane {

namespace {

constexpr int kFirstEntryRow = 10;
constexpr int kLastEntryRow = 23;
// The most an entry may take: the whole page, so that it never runs past row 23.
constexpr std::size_t kLongestEntry = (kLastEntryRow - kFirstEntryRow + 1) * ScreenModel::kColumns;
// The longest subject shown whole on the title line, which then takes at most rows 6 and 7.
constexpr std::size_t kLongestSubject = 2 * ScreenModel::kColumns - 12;

std::string entryText(const DirectoryEntry& entry, std::string_view name) {
  std::string text = formatText("\n%13s       ", name);
  text += formatText("%10ld          ", static_cast<long long>(entry.size));
  text += formatText("   %02d-%02d-%d", entry.month, entry.day, entry.year);
  text += formatText("    %02d:%02d", entry.hour, entry.minute);
  return text;
}

// The entry's text, its leading newline included; a name too long for one page keeps its end.
std::string fittedEntryText(const DirectoryEntry& entry) {
  const std::string name = printable(entry.name);
  std::string text = entryText(entry, name);
  const std::size_t length = text.size() - 1;
  if (length <= kLongestEntry) return text;
  const std::string tail = name.substr(length - kLongestEntry + 3);
  return entryText(entry, "..." + tail);
}

void nextPage(Console& console) {
  console.setCursor(24, 0);
  console.writeText("** MORE **");
  console.waitKey();
  console.clearWindow(kFirstEntryRow, kLastEntryRow);
  console.setCursor(kFirstEntryRow - 1, 0);
}

}  // namespace

void drawFileUtilitiesMenu(Console& console) {
  drawMenu(console, {"File Utilities\n", "\n  0.  Main Menu", "\n  1.  List drawing files", "\n  2.  List user files\n",
                     "\n  3.  Find file", "\n  4.  Copy file\n"});
}

void writeListingHead(Console& console, FormatFor<std::string_view> titleFormat, std::string_view typed) {
  const std::string subject = printable(typed);
  console.clearScreen();
  console.setCursor(0, 0);
  showTitle(console);
  console.setCursor(6, 0);
  if (subject.size() <= kLongestSubject) {
    console.writeText(titleFormat, subject);
  } else {
    console.writeText(titleFormat, subject.substr(0, kLongestSubject - 3) + "...");
  }
  console.writeText("        NAME              SIZE                DATE       TIME\n");
  console.writeText("        ----              ----                ----       ----");
}

int writeListingEntries(Console& console, const std::vector<DirectoryEntry>& entries) {
  int count = 0;
  for (const DirectoryEntry& entry : entries) {
    const std::string text = fittedEntryText(entry);
    const int rows = static_cast<int>((text.size() - 1 + ScreenModel::kColumns - 1) / ScreenModel::kColumns);
    if (console.cursorRow() + rows > kLastEntryRow) nextPage(console);
    console.writeText(text);
    ++count;
    if (console.cursorRow() >= kLastEntryRow) nextPage(console);
  }
  return count;
}

void listFiles(Console& console, std::string_view typed, ListingKind kind) {
  std::string pattern(typed);
  if (kind == ListingKind::drawingFiles) pattern += "*.dwg";
  writeListingHead(console, "Listing of %s \n\n", pattern);
  const int count = writeListingEntries(console, listDirectory(pattern));
  console.setCursor(24, 0);
  console.writeText("%d File(s) : %ld Bytes free : Press any key to continue ", count,
                    static_cast<long long>(freeSpace(pattern)));
  console.waitKey();
}

void fileUtilitiesMenu(Shell& shell) {
  Console& console = shell.console;
  for (;;) {
    console.clearScreen();
    console.setCursor(0, 0);
    showTitle(console);
    drawFileUtilitiesMenu(console);
    switch (readMenuChoice(shell, 16, 17, '4')) {
      case 0:
        return;
      case 1:
        console.writeText("\nEnter drive or directory: ");
        listFiles(console, console.readLine(), ListingKind::drawingFiles);
        break;
      case 2:
        console.writeText("\nEnter search parameters: ");
        listFiles(console, console.readLine(), ListingKind::userFiles);
        break;
      case 3: {
        console.writeText("\nEnter file name to search for: ");
        const std::string name = console.readLine();
        const char* path = std::getenv("PATH");
        findFile(console, name, path ? path : "");
        break;
      }
      default:
        copyFile(console);
        break;
    }
  }
}

}  // namespace morvane
