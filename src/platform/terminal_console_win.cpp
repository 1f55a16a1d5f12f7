// The terminal console on Windows: the console drawn with its virtual-terminal sequences (or,
// where the console has none, with the console API's cursor placement and filling), lines
// read with the console's own editing, keys read as the console's input events. Texts go to and
// come from the console as UTF-16, so that a name that is not ASCII is shown and typed as it is.
// Where standard input or output is no console (a script, a pipe), the bytes pass as on POSIX.
#include <windows.h>

#include <cstdlib>

#include "platform/console_steps.h"
#include "platform/terminal_console.h"
#include "platform/wide_names.h"

namespace morvane {

namespace {

HANDLE input() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE output() { return GetStdHandle(STD_OUTPUT_HANDLE); }

bool isConsole(HANDLE handle) {
  DWORD mode;
  return GetConsoleMode(handle, &mode) != 0;
}

// The modes to restore at exit, kept where the console's control handler can reach them.
DWORD savedInputMode = 0, savedOutputMode = 0;
bool inputModeSaved = false, outputModeSaved = false;
// Whether the console takes virtual-terminal sequences; else they are drawn as ConsoleSteps.
bool virtualTerminal = false;
// The size of the console's window when it was last looked at.
COORD knownSize = {0, 0};

void writeConsoleText(std::string_view utf8) {
  const std::wstring wide = wideText(utf8);
  DWORD written;
  WriteConsoleW(output(), wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

void drawStep(const ConsoleStep& step) {
  if (step.kind == ConsoleStep::Kind::text) return writeConsoleText(step.text);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output(), &info)) return;
  const SMALL_RECT window = info.srWindow;
  if (step.kind == ConsoleStep::Kind::cursor) {
    SetConsoleCursorPosition(
        output(), {static_cast<SHORT>(window.Left + step.column), static_cast<SHORT>(window.Top + step.row)});
    return;
  }
  // The window's rows, the buffer's whole width, blank in the console's present colours.
  const COORD start = {0, window.Top};
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(window.Bottom - window.Top + 1);
  DWORD filled;
  FillConsoleOutputCharacterW(output(), L' ', cells, start, &filled);
  FillConsoleOutputAttribute(output(), info.wAttributes, cells, start, &filled);
  SetConsoleCursorPosition(output(), {window.Left, window.Top});
}

void writeToConsole(std::string_view bytes) {
  if (virtualTerminal) return writeConsoleText(bytes);
  for (const ConsoleStep& step : consoleSteps(bytes)) drawStep(step);
}

void restoreConsole() {
  if (inputModeSaved) SetConsoleMode(input(), savedInputMode);
  if (outputModeSaved) {
    writeToConsole("\x1b[r\x1b[0m\x1b[25;1H\n");
    SetConsoleMode(output(), savedOutputMode);
  }
  inputModeSaved = outputModeSaved = false;
}

// Ctrl-C and the window's close end the program as on POSIX, with the console restored.
BOOL WINAPI onConsoleEvent(DWORD) {
  restoreConsole();
  return FALSE;
}

COORD windowSize() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output(), &info)) return {0, 0};
  return {static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1),
          static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

void writeBytes(HANDLE handle, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

}  // namespace

TerminalConsole::TerminalConsole() : outputIsTerminal_(isConsole(output())), inputIsTerminal_(isConsole(input())) {
  if (inputIsTerminal_) {
    GetConsoleMode(input(), &savedInputMode);
    inputModeSaved = true;
  }
  if (outputIsTerminal_) {
    GetConsoleMode(output(), &savedOutputMode);
    outputModeSaved = true;
    // A console older than Windows 10's refuses virtual-terminal processing.
    virtualTerminal =
        SetConsoleMode(output(), savedOutputMode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
    // Without them, the last cell of the last row is written without wrapping, so that nothing
    // scrolls, as with the sequences.
    if (!virtualTerminal)
      SetConsoleMode(output(), (savedOutputMode | ENABLE_PROCESSED_OUTPUT) & ~ENABLE_WRAP_AT_EOL_OUTPUT);
  }
  SetConsoleCtrlHandler(onConsoleEvent, TRUE);
  lastFlush_ = std::chrono::steady_clock::now();
}

TerminalConsole::~TerminalConsole() {
  flush();
  SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  restoreConsole();
}

void TerminalConsole::emit(std::string_view bytes) {
  if (!outputIsTerminal_) return writeBytes(output(), bytes);
  writeToConsole(bytes);
}

bool TerminalConsole::sizeChangePending() const {
  if (!outputIsTerminal_) return false;
  const COORD size = windowSize();
  return size.X != knownSize.X || size.Y != knownSize.Y;
}

std::string TerminalConsole::readInputLine() {
  std::string line;
  if (inputIsTerminal_) {
    // The console's line input, echoed where the cursor stands, as the terminal's is.
    SetConsoleMode(input(), savedInputMode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
    std::wstring wide;
    wchar_t buffer[256];
    DWORD got = 0;
    while (wide.find(L'\n') == std::wstring::npos) {
      if (!ReadConsoleW(input(), buffer, 256, &got, nullptr) || got == 0) break;
      wide.append(buffer, got);
    }
    SetConsoleMode(input(), savedInputMode);
    if (wide.empty()) throw InputEnded();
    line = utf8Text(wide.substr(0, wide.find(L'\n')));
  } else {
    // A script: its bytes one by one, up to the line's end, as on POSIX.
    char c;
    for (;;) {
      DWORD got = 0;
      if (!ReadFile(input(), &c, 1, &got, nullptr) || got == 0) {
        if (line.empty()) throw InputEnded();
        return line;
      }
      if (c == '\n') break;
      line.push_back(c);
    }
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void TerminalConsole::takeNewSize() {
  shownValid_ = false;
  for (;;) {
    const COORD size = knownSize = windowSize();
    if (size.Y == 0) return;
    terminalRows_ = size.Y;
    if (!inputIsTerminal_ || (size.X >= ScreenModel::kColumns && size.Y >= ScreenModel::kRows)) return;
    emit("\x1b[0m\x1b[r\x1b[H\x1b[2J");
    emit(smallTerminalNotice(size.X, size.Y));
    // A key: the program goes on at this size. Another change of size: the size is looked at again.
    if (readRawKey(true) != kNoKey || !sizeChangePending()) return;
  }
}

// A key from the console's input events: its character, kEscape for Esc, kOtherKey for a key
// without a character (an arrow, a function key); the keys Shift, Ctrl and Alt alone are passed
// over. A change of the window's size gives kNoKey.
int TerminalConsole::readRawKey(bool wait) {
  SetConsoleMode(input(), (savedInputMode & ~(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_WINDOW_INPUT |
                              ENABLE_PROCESSED_INPUT);
  int result = kNoKey;
  for (;;) {
    DWORD waiting = 0;
    if (!wait && (!GetNumberOfConsoleInputEvents(input(), &waiting) || waiting == 0)) break;
    INPUT_RECORD event;
    DWORD got = 0;
    if (!ReadConsoleInputW(input(), &event, 1, &got) || got == 0) {
      result = kInputEnded;
      break;
    }
    if (event.EventType == WINDOW_BUFFER_SIZE_EVENT && sizeChangePending()) break;
    if (event.EventType != KEY_EVENT || !event.Event.KeyEvent.bKeyDown) continue;
    const WORD key = event.Event.KeyEvent.wVirtualKeyCode;
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL) continue;
    const wchar_t character = event.Event.KeyEvent.uChar.UnicodeChar;
    result = character == 0 || character > 0x7f ? kOtherKey : character == L'\r' ? '\n' : character;
    break;
  }
  SetConsoleMode(input(), savedInputMode);
  return result;
}

}  // namespace morvane
