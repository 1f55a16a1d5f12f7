#include "convert/job_pool.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace morvane {

void runInOrder(std::size_t count, int workers, const std::function<void(std::size_t, int)>& work,
                const std::function<void(std::size_t)>& report, const std::function<void()>& idle) {
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  std::vector<bool> done(count, false);

  std::vector<std::thread> threads;
  for (int worker = 0; worker < workers; ++worker) {
    threads.emplace_back([&, worker] {
      for (std::size_t index = next++; index < count; index = next++) {
        work(index, worker);
        {
          const std::lock_guard<std::mutex> lock(mutex);
          done[index] = true;
        }
        finished.notify_one();
      }
    });
  }
  for (std::size_t index = 0; index < count; ++index) {
    std::unique_lock<std::mutex> lock(mutex);
    while (!finished.wait_for(lock, std::chrono::milliseconds(100), [&] { return done[index]; })) {
      lock.unlock();
      idle();
      lock.lock();
    }
    lock.unlock();
    report(index);
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace morvane
