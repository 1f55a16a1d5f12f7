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
// The longest subject shown whole on the title line, which then takes at most rows 6 and 7.
constexpr std::size_t kLongestSubject = 2 * ScreenModel::kColumns - 12;
// The name column of an entry.
constexpr std::size_t kNameColumn = kListingNameColumn;
// The longest path that a row shows whole: the name column and the blanks after it, but one.
constexpr std::size_t kPathColumn = kNameColumn + 6;

// The entry's row, its leading newline included: `name` right-aligned in the name column, or a
// longer one (Find file's path, at most kPathColumn) in the name column and the blanks after it.
std::string entryText(const DirectoryEntry& entry, std::string_view name) {
  std::string text = name.size() <= kNameColumn
                         ? formatText("\n%13s       ", name)
                         : "\n" + std::string(kPathColumn - name.size(), ' ') + std::string(name) + " ";
  text += formatText("%10ld          ", static_cast<long long>(entry.size));
  text += formatText("   %02d-%02d-%d", entry.month, entry.day, entry.year);
  text += formatText("    %02d:%02d", entry.hour, entry.minute);
  return text;
}

// The entry's row showing `name`; a path longer than kPathColumn (Find file's) keeps its end
// after "...", so that the size, date and time keep their columns: "...ers/PLAN.DWG".
std::string fittedEntryText(const DirectoryEntry& entry, const std::string& name) {
  if (name.size() <= kPathColumn) return entryText(entry, name);
  return entryText(entry, "..." + name.substr(name.size() - kPathColumn + 3));
}

// Gives false when the user leaves the listing with Esc or q.
bool nextPage(Console& console) {
  console.setCursor(24, 0);
  console.writeText("** MORE **");
  const int key = console.waitKey();
  if (key == Console::kEscape || key == 'q' || key == 'Q') return false;
  console.clearWindow(kFirstEntryRow, kLastEntryRow);
  console.setCursor(kFirstEntryRow - 1, 0);
  return true;
}

// Says why a listing of `typed` (its pattern `pattern`) found nothing, when a folder is the cause.
void explainEmptyListing(Console& console, const std::string& typed, const std::string& pattern, ListingKind kind) {
  const std::string shown = printable(typed);
  const std::string directory = patternDirectory(pattern);
  if (!typed.empty() && !endsDirectoryPart(typed.back()) && isFolder(typed)) {
    // The folder as the system writes one: "DWG/" on POSIX, "C:\DWG\" on Windows.
    const std::string folder = shown + directorySeparator();
    if (kind == ListingKind::drawingFiles)
      console.writeText("\n%s is a folder: type %s to list its drawings", shown, folder);
    else
      console.writeText("\n%s is a folder: type %s* to list its files", shown, folder);
  } else if (!directory.empty() && !isFolder(directory)) {
    console.writeText("\nno such folder: %s", printable(directory.substr(0, directory.size() - 1)));
  }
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

void writeListingEntries(Console& console, const std::vector<DirectoryEntry>& entries,
                         const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DirectoryEntry& entry = entries[i];
    const std::string text = fittedEntryText(entry, printable(names[i]));
    const int rows = static_cast<int>((text.size() - 1 + ScreenModel::kColumns - 1) / ScreenModel::kColumns);
    if (console.cursorRow() + rows > kLastEntryRow && !nextPage(console)) return;
    console.writeText(text);
    if (console.cursorRow() >= kLastEntryRow && !nextPage(console)) return;
  }
}

void listFiles(Console& console, std::string_view typed, ListingKind kind) {
  std::string pattern(typed);
  if (kind == ListingKind::drawingFiles) pattern += "*.dwg";
  writeListingHead(console, "Listing of %s \n\n", pattern);
  const std::vector<DirectoryEntry> entries = listDirectory(pattern);
  writeListingEntries(console, entries, listedNames(patternDirectory(pattern), entries));
  if (entries.empty()) explainEmptyListing(console, std::string(typed), pattern, kind);
  // The count is that of every file the pattern matches, also when the listing was left early.
  console.setCursor(24, 0);
  console.writeText("%ld File(s) : %ld Bytes free : Press any key to continue ", static_cast<long long>(entries.size()),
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
