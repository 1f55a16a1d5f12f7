#include <signal.h>

#include "platform/interrupt_signals.h"

namespace morvane {

namespace {

std::atomic<bool> interrupted{false};
std::atomic<int> firstSignal{0};

extern "C" void onInterrupt(int signal) {
  int none = 0;
  if (firstSignal.compare_exchange_strong(none, signal)) {
    interrupted.store(true);
    return;
  }
  // A broken pipe comes again with every write: only a second request to stop ends at once.
  if (signal == SIGPIPE) return;
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void catchInterruptSignals() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal, &action, nullptr);
}

const std::atomic<bool>& interruptFlag() { return interrupted; }

int interruptSignal() { return firstSignal.load(); }

}  // namespace morvane
