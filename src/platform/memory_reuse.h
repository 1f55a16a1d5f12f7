// How the programs' freed memory is kept: a batch translates drawing after drawing of like size,
// and memory that the system has to give again, and clear, for each one costs it far more than
// the translation's own work on it (about a quarter of a 100,000-record drawing's time). The
// system's parts are in memory_reuse_posix.cpp and memory_reuse_win.cpp.
#pragma once

namespace morvane {

// From now on, blocks of up to 32 MB are taken from the program's own heap, and what is freed
// stays there for the next drawing instead of going back to the system; called once, first
// thing in main.
void keepFreedMemoryForReuse();

}  // namespace morvane
