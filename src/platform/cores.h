// The cores that the program may run on: those of its CPU affinity (taskset, a container's or
// a batch system's CPU set), not all those of the machine. The system's parts are in
// cores_posix.cpp and cores_win.cpp.
#pragma once

namespace morvane {

// At least 1.
int availableCores();

}  // namespace morvane
