#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <thread>

#include "platform/cores.h"

namespace morvane {

int availableCores() {
#ifdef __linux__
  cpu_set_t cores;
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
#endif
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace morvane
