#include <windows.h>

#include <csignal>

#include "platform/interrupt_signals.h"

namespace morvane {

namespace {

std::atomic<bool> interrupted{false};
std::atomic<int> firstSignal{0};

// The console's events under the names of the signals that they stand for on POSIX: Ctrl-C is
// SIGINT, Ctrl-Break SIGTERM, and the console's window closed (or the user logged off, or the
// system shut down) SIGHUP.
int signalOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGTERM;
    default:
      return SIGHUP;
  }
}

// Runs on a thread of its own. The first event sets the interrupt; a second Ctrl-C or
// Ctrl-Break goes to the system's handler, which ends the process at once. After a close the
// system ends the process once this handler returns: it waits instead, so that the program can
// clean up until the system's time runs out.
BOOL WINAPI onConsoleEvent(DWORD event) {
  int none = 0;
  const bool first = firstSignal.compare_exchange_strong(none, signalOf(event));
  if (first) interrupted.store(true);
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return first ? TRUE : FALSE;
  Sleep(INFINITE);
  return TRUE;
}

}  // namespace

void catchInterruptSignals() { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

const std::atomic<bool>& interruptFlag() { return interrupted; }

int interruptSignal() { return firstSignal.load(); }

}  // namespace morvane
