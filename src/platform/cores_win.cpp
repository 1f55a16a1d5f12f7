#include <algorithm>
#include <thread>

#include "platform/cores.h"

namespace morvane {

int availableCores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace morvane
