// How far a batch has come: the workers publish the position of the record they translate, the
// progress bar reads the sum. Counters only; the workers never wait on it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace morvane {

class BatchProgress {
 public:
  BatchProgress(std::size_t drawings, std::int64_t totalBytes, int workers);

  // The drawing offset of the record that `worker` is translating.
  void setPosition(int worker, std::int64_t offset) { slots_[worker].offset.store(offset, std::memory_order_relaxed); }
  // `worker` has ended its drawing of `size` bytes, by any outcome.
  void drawingDone(int worker, std::int64_t size);
  // From now on the progress of the next `drawings` of `totalBytes` (a list's next window),
  // while no worker translates.
  void restart(std::size_t drawings, std::int64_t totalBytes);

  // " 12/64 drawings [#####.....]  35.2 MB/s  0:12 left": drawings done of all, the drawing
  // bytes read per second so far and the time the rest takes at that rate.
  std::string line() const;

 private:
  struct alignas(64) Slot {
    std::atomic<std::int64_t> offset{0};
  };

  std::int64_t bytesDone() const;

  std::size_t drawings_;
  std::int64_t totalBytes_;
  const int workers_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::unique_ptr<Slot[]> slots_;
  std::atomic<std::size_t> drawingsDone_{0};
  std::atomic<std::int64_t> finishedBytes_{0};
};

}  // namespace morvane
