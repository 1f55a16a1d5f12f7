// The parallel job pool: the drawings are translated on worker threads, their reports handed on
// in input order on the calling thread.
#pragma once

#include <cstddef>
#include <functional>

namespace morvane {

// Calls work(index, worker) for every index below `count`, taking the indices in increasing
// order, on `workers` threads (worker 0 to workers - 1). On the calling thread, calls
// report(index) for each index in increasing order as soon as that index and all before it are
// done, and idle() about ten times a second while it waits. Returns when all are reported.
void runInOrder(std::size_t count, int workers, const std::function<void(std::size_t index, int worker)>& work,
                const std::function<void(std::size_t index)>& report, const std::function<void()>& idle);

}  // namespace morvane
