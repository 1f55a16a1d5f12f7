// The job pool of morvane-convert (runInOrder): every drawing's job runs once, the reports come
// on the calling thread in input order whatever order the jobs finish in, each as soon as it and
// those before it are done, on no more threads than asked for (and on that many), with idle()
// called while the calling thread waits. The jobs order themselves by waiting on one another,
// never by sleeping; a wait that would hang gives up after a few seconds and fails the test.
#include "convert/job_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <numeric>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace morvane {
namespace {

// Longer than any test takes when the pool works; only a broken pool makes a wait last it.
constexpr auto kPatience = std::chrono::seconds(3);

// State that the jobs and the reports share: changed under its lock, waited on with kPatience.
class Board {
 public:
  template <typename Change>
  void change(Change change) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      change();
    }
    changed_.notify_all();
  }
  // False when `ready` did not come to hold in time.
  template <typename Ready>
  bool waitUntil(Ready ready) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, kPatience, ready);
  }
  template <typename Read>
  auto read(Read read) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return read();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

std::vector<std::size_t> upTo(std::size_t count) {
  std::vector<std::size_t> indices(count);
  std::iota(indices.begin(), indices.end(), std::size_t{0});
  return indices;
}

struct PoolCase {
  int workers;
  std::size_t count;
};

std::string named(const PoolCase& c) {
  return std::to_string(c.count) + " jobs on " + std::to_string(c.workers) + " workers";
}

TEST(JobPool, RunsEveryJobOnceAndReportsEachInInputOrderOnTheCallingThread) {
  const std::vector<PoolCase> cases = {{1, 1}, {1, 20}, {2, 2}, {3, 50}, {8, 200}, {8, 3}, {4, 0}};
  const std::thread::id caller = std::this_thread::get_id();
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(named(c));
    std::vector<std::atomic<int>> runs(c.count);
    std::vector<std::atomic<bool>> done(c.count);
    std::mutex mutex;
    std::vector<std::size_t> started;  // in the order the jobs began
    std::atomic<int> badWorker{0};
    std::vector<std::size_t> reported;
    std::size_t reportedEarly = 0;  // reports of an index before it and all before it were done
    std::size_t reportedElsewhere = 0;
    runInOrder(
        c.count, c.workers,
        [&](std::size_t index, int worker) {
          {
            const std::lock_guard<std::mutex> lock(mutex);
            started.push_back(index);
          }
          if (worker < 0 || worker >= c.workers) ++badWorker;
          ++runs[index];
          done[index] = true;
        },
        [&](std::size_t index) {
          if (std::this_thread::get_id() != caller) ++reportedElsewhere;
          for (std::size_t before = 0; before <= index && before < c.count; ++before)
            if (!done[before]) {
              ++reportedEarly;
              break;
            }
          reported.push_back(index);
        },
        [] {});
    EXPECT_EQ(reported, upTo(c.count));
    for (std::size_t index = 0; index < c.count; ++index) EXPECT_EQ(runs[index], 1) << "job " << index;
    EXPECT_EQ(started.size(), c.count);
    EXPECT_EQ(badWorker, 0) << "a worker number outside 0 to " << c.workers - 1;
    EXPECT_EQ(reportedEarly, 0u);
    EXPECT_EQ(reportedElsewhere, 0u);
    // One worker takes the jobs one after the other, in increasing order.
    if (c.workers == 1) {
      EXPECT_EQ(started, upTo(c.count));
    }
  }
}

struct FinishCase {
  const char* name;
  std::vector<std::size_t> finishOrder;  // the jobs' indices in the order they are made to finish
};

TEST(JobPool, ReportsInInputOrderWhateverOrderTheJobsFinishIn) {
  const std::vector<FinishCase> cases = {
      {"in input order", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"the last first", {7, 6, 5, 4, 3, 2, 1, 0}},
      {"interleaved", {3, 0, 5, 1, 7, 2, 6, 4}},
      {"the first last", {1, 2, 3, 4, 5, 6, 7, 0}},
  };
  for (const FinishCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t count = c.finishOrder.size();
    std::vector<std::size_t> turnOf(count);
    for (std::size_t turn = 0; turn < count; ++turn) turnOf[c.finishOrder[turn]] = turn;
    Board board;
    std::size_t turn = 0;
    std::vector<std::size_t> finished;
    bool timedOut = false;
    std::vector<std::size_t> reported;
    std::vector<std::size_t> finishedWhenReported;
    // As many workers as jobs: every job is in flight at once, waiting for its turn to finish.
    runInOrder(
        count, static_cast<int>(count),
        [&](std::size_t index, int) {
          // After one wait has given up, the others do not wait their own time out too.
          const bool myTurn = board.waitUntil([&] { return turn == turnOf[index] || timedOut; });
          board.change([&] {
            if (!myTurn) timedOut = true;
            finished.push_back(index);
            ++turn;
          });
        },
        [&](std::size_t index) {
          reported.push_back(index);
          finishedWhenReported.push_back(board.read([&] { return finished.size(); }));
        },
        [] {});
    ASSERT_FALSE(timedOut) << "the jobs were not all in flight at once";
    EXPECT_EQ(finished, c.finishOrder);
    EXPECT_EQ(reported, upTo(count));
    // A report comes only once its job and all before it have finished.
    for (std::size_t index = 0; index < count; ++index) {
      const std::size_t needed = 1 + *std::max_element(turnOf.begin(), turnOf.begin() + index + 1);
      EXPECT_GE(finishedWhenReported[index], needed) << "report " << index;
    }
  }
}

TEST(JobPool, ReportsEachJobWhileTheLaterOnesStillRun) {
  // Each job after the first finishes only once the report of the job before it has come: a
  // pool that held the reports back until the end would make every one of them time out.
  for (const int workers : {1, 2, 4}) {
    SCOPED_TRACE(std::to_string(workers) + " workers");
    constexpr std::size_t kCount = 6;
    Board board;
    std::size_t reportsSeen = 0;
    int timedOut = 0;
    std::vector<std::size_t> reported;
    runInOrder(
        kCount, workers,
        [&](std::size_t index, int) {
          if (index > 0 && !board.waitUntil([&] { return reportsSeen >= index || timedOut > 0; }))
            board.change([&] { ++timedOut; });
        },
        [&](std::size_t index) {
          reported.push_back(index);
          board.change([&] { ++reportsSeen; });
        },
        [] {});
    EXPECT_EQ(timedOut, 0) << "a report waited for jobs after it";
    EXPECT_EQ(reported, upTo(kCount));
  }
}

TEST(JobPool, RunsOnAsManyThreadsAsAskedAndNoMore) {
  const std::vector<PoolCase> cases = {{1, 10}, {2, 10}, {3, 30}, {8, 64}, {16, 16}, {6, 4}};
  const std::thread::id caller = std::this_thread::get_id();
  for (const PoolCase& c : cases) {
    SCOPED_TRACE(named(c));
    // The first `together` jobs wait until that many are in flight: the pool must run them at once.
    const std::size_t together = std::min<std::size_t>(static_cast<std::size_t>(c.workers), c.count);
    Board board;
    std::size_t inFlight = 0;
    std::size_t mostInFlight = 0;
    std::size_t arrived = 0;  // of the first `together` jobs
    bool timedOut = false;
    std::map<int, std::set<std::thread::id>> threadsOfWorker;
    std::set<std::thread::id> threads;
    runInOrder(
        c.count, c.workers,
        [&](std::size_t index, int worker) {
          board.change([&] {
            mostInFlight = std::max(mostInFlight, ++inFlight);
            if (index < together) ++arrived;
            threadsOfWorker[worker].insert(std::this_thread::get_id());
            threads.insert(std::this_thread::get_id());
          });
          if (index < together && !board.waitUntil([&] { return arrived == together || timedOut; }))
            board.change([&] { timedOut = true; });
          board.change([&] { --inFlight; });
        },
        [](std::size_t) {}, [] {});
    EXPECT_FALSE(timedOut) << "fewer than " << together << " jobs ran at once";
    EXPECT_EQ(mostInFlight, together);
    EXPECT_LE(threads.size(), static_cast<std::size_t>(c.workers));
    EXPECT_GE(threads.size(), together);
    EXPECT_EQ(threads.count(caller), 0u) << "a job ran on the calling thread";
    for (const auto& [worker, workerThreads] : threadsOfWorker) {
      EXPECT_GE(worker, 0);
      EXPECT_LT(worker, c.workers);
      EXPECT_EQ(workerThreads.size(), 1u) << "worker " << worker << " is not one thread";
    }
    EXPECT_EQ(threadsOfWorker.size(), threads.size()) << "two workers share a thread";
  }
}

TEST(JobPool, CallsIdleOnTheCallingThreadWhileItWaits) {
  // The first job ends only once idle() has been called, so the calling thread must wait for it.
  const std::thread::id caller = std::this_thread::get_id();
  Board board;
  int idleCalls = 0;
  bool idleElsewhere = false;
  bool timedOut = false;
  std::vector<std::size_t> reported;
  runInOrder(
      3, 2,
      [&](std::size_t index, int) {
        if (index == 0 && !board.waitUntil([&] { return idleCalls > 0; })) board.change([&] { timedOut = true; });
      },
      [&](std::size_t index) { reported.push_back(index); },
      [&] {
        board.change([&] {
          ++idleCalls;
          if (std::this_thread::get_id() != caller) idleElsewhere = true;
        });
      });
  EXPECT_FALSE(timedOut) << "idle() was not called while the report waited";
  EXPECT_GE(idleCalls, 1);
  EXPECT_FALSE(idleElsewhere);
  EXPECT_EQ(reported, upTo(3));
}

}  // namespace
}  // namespace morvane
