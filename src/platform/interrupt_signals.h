// The signals that interrupt a batch: SIGINT (Ctrl-C), SIGTERM, SIGHUP, and SIGPIPE (the reader
// of the report or of the DXF went away). The first sets the interrupt, which the program tests
// to abandon its work and clean up after itself; a second SIGINT, SIGTERM or SIGHUP ends the
// process at once, as that signal would. The system's part is in interrupt_signals_posix.cpp.
#pragma once

#include <atomic>

namespace morvane {

// Catches the signals from now on.
void catchInterruptSignals();
// Set once one of the signals has come.
const std::atomic<bool>& interruptFlag();
// The first signal that came, or 0.
int interruptSignal();

}  // namespace morvane
