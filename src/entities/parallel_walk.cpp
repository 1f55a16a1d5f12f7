#include "entities/parallel_walk.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "entities/entity_walk.h"

namespace morvane {

namespace {

// Keeps what a stretch's records tell the observer, to tell it again when the stretch is
// written.
class RecordedObserver : public RunObserver {
 public:
  void recordNumber(int number, std::int64_t offset) override {
    number_ = number;
    offset_ = offset;
  }
  void consoleText(std::string_view text) override { texts_.push_back({number_, offset_, std::string(text), {}, -1}); }
  void damage(std::string_view text, const std::string& reason, std::int64_t offset) override {
    texts_.push_back({number_, offset_, std::string(text), reason, offset});
  }

  // Tells `observer` each console text after the number of its record, then the last number.
  void retell(RunObserver& observer) {
    for (const Text& text : texts_) {
      observer.recordNumber(text.number, text.offset);
      if (text.damageOffset >= 0)
        observer.damage(text.text, text.reason, text.damageOffset);
      else
        observer.consoleText(text.text);
    }
    observer.recordNumber(number_, offset_);
    texts_.clear();
  }

 private:
  struct Text {
    int number;
    std::int64_t offset;
    std::string text;
    std::string reason;         // a damage report's
    std::int64_t damageOffset;  // a damage report's; -1 for a plain console text
  };
  int number_ = 0;
  std::int64_t offset_ = 0;
  std::vector<Text> texts_;
};

// The run in which one stretch in flight is formatted, and how its walk ended.
struct Slot {
  explicit Slot(const TranslationRun& base) : run(base, observer) {}
  RecordedObserver observer;
  TranslationRun run;
  bool completed = false;                    // the stretch's records were walked without a stop
  DrawingReader::ControlBytes controlBytes;  // those of the stretch's texts
  WalkPoint end;                             // where its walk stood after them
  std::vector<WalkJump> jumps;               // the jumps it took
};

// The most stretches that the calling thread writes in one write of the file (about 1.5 MB).
constexpr std::size_t kMostStretchesWrittenAtOnce = 8;

// Where the calling thread's own walk goes on: a point and the jumps taken before it.
struct Resumption {
  WalkPoint point;
  std::vector<WalkJump> jumps;
};

class ParallelWalk {
 public:
  ParallelWalk(TranslationRun& run, std::int32_t start);
  void walk();

 private:
  // The finder: hops from record to record by their lengths, without translating them, and
  // publishes a point every segmentRecords records. It ends where its walk ends or stops.
  void find();
  // A formatting thread: takes the stretches between published points in order.
  void format();
  // Formats one stretch in the slot, making the slot's run first if it has none.
  void formatStretch(std::unique_ptr<Slot>& slot, const WalkPoint& from) const;
  // The calling thread: writes the formatted stretches in order while each one's walk ends
  // where the finder's next point stands; returns where its own walk must go on.
  Resumption writeStretches();
  // Whether the next stretch's end is known and a slot is free for it (under the lock).
  bool stretchReady() const { return nextStretch_ + 1 < points_.size() && nextStretch_ < written_ + slots_.size(); }
  // The finder's jumps before `point` (under the lock).
  std::vector<WalkJump> jumpsBefore(const WalkPoint& point) const {
    return {jumps_.begin(), jumps_.begin() + static_cast<std::ptrdiff_t>(point.jumpCount)};
  }

  TranslationRun& run_;
  const std::int32_t start_;
  RunObserver quiet_;
  TranslationRun finder_;
  std::vector<std::unique_ptr<Slot>> slots_;
  int formatters_;

  std::mutex mutex_;
  // The formatting threads wait on stretchFree_ (a point published, a stretch written, the end),
  // the calling thread on stretchDone_ (a stretch formatted, the finder's end): each event wakes
  // the threads that can act on it.
  std::condition_variable stretchFree_;
  std::condition_variable stretchDone_;
  // The points every segmentRecords records from the start, the first at the start; stretch i
  // runs from point i to point i + 1 and is formatted when formatted_[i] is set.
  std::vector<WalkPoint> points_;
  std::vector<std::uint8_t> formatted_;
  std::vector<WalkJump> jumps_;  // the finder's jumps, as far as its last point
  bool found_ = false;
  bool abandoned_ = false;
  std::size_t nextStretch_ = 0;
  std::size_t written_ = 0;
  // The control bytes of the stretches written, handed to the run's reader once the formatting
  // threads have ended: until then they copy the reader for each stretch.
  DrawingReader::ControlBytes controlBytes_;
};

ParallelWalk::ParallelWalk(TranslationRun& run, std::int32_t start)
    : run_(run), start_(start), finder_(run, quiet_), formatters_(std::max(1, run.formatThreads - 1)) {
  finder_.dxf.discardWrites();
  points_.push_back(EntityWalk(finder_, start, EntityStreamMode::entitiesSection).point());
  // Two stretches in flight for each formatting thread: one being formatted, one waiting to
  // be written. A slot's run is made by the first thread that needs it.
  slots_.resize(2 * static_cast<std::size_t>(formatters_));
}

void ParallelWalk::walk() {
  std::vector<std::jthread> threads;
  threads.emplace_back(&ParallelWalk::find, this);
  for (int i = 0; i < formatters_; ++i) threads.emplace_back(&ParallelWalk::format, this);
  std::exception_ptr failure;
  Resumption resumption;
  try {
    resumption = writeStretches();
  } catch (...) {
    failure = std::current_exception();
  }
  {
    const std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  stretchFree_.notify_all();
  threads.clear();
  run_.drawing.controlBytes().add(controlBytes_);
  if (failure) std::rethrow_exception(failure);
  // The section's end, or a stop, is met by a walk on this thread, as without the others.
  EntityWalk walk(run_, start_, EntityStreamMode::entitiesSection);
  walk.resume(resumption.point, resumption.jumps);
  walk.walk();
}

void ParallelWalk::find() {
  EntityWalk walk(finder_, start_, EntityStreamMode::entitiesSection);
  walk.hopOverRecords();
  try {
    // Counted down rather than divided: the hop over one record takes only a few times a division.
    for (std::int64_t untilPoint = run_.segmentRecords; walk.step();) {
      if (--untilPoint != 0) continue;
      untilPoint = run_.segmentRecords;
      {
        const std::lock_guard lock(mutex_);
        if (abandoned_) break;
        const std::vector<WalkJump>& taken = walk.jumpsTaken();
        jumps_.insert(jumps_.end(), taken.begin() + static_cast<std::ptrdiff_t>(jumps_.size()), taken.end());
        points_.push_back(walk.point());
        formatted_.push_back(0);
      }
      stretchFree_.notify_one();
    }
  } catch (...) {
    // The finder goes no further; the calling thread walks on from its last point.
  }
  {
    const std::lock_guard lock(mutex_);
    found_ = true;
  }
  stretchFree_.notify_all();
  stretchDone_.notify_one();
}

void ParallelWalk::format() {
  std::unique_lock lock(mutex_);
  for (;;) {
    stretchFree_.wait(
        lock, [this] { return abandoned_ || stretchReady() || (found_ && nextStretch_ + 1 >= points_.size()); });
    if (abandoned_ || !stretchReady()) return;
    const std::size_t stretch = nextStretch_++;
    const WalkPoint from = points_[stretch];
    lock.unlock();
    formatStretch(slots_[stretch % slots_.size()], from);
    lock.lock();
    formatted_[stretch] = 1;
    lock.unlock();
    stretchDone_.notify_one();
    lock.lock();
  }
}

void ParallelWalk::formatStretch(std::unique_ptr<Slot>& slotHeld, const WalkPoint& from) const {
  try {
    if (!slotHeld) slotHeld = std::make_unique<Slot>(run_);
    Slot& slot = *slotHeld;
    slot.completed = false;
    slot.run.dxf.rollback(0);
    slot.run.entitiesWritten.clear();
    slot.run.valuesNotWritten = 0;
    slot.run.checksumsChecked = 0;
    slot.run.checksumsFailed = 0;
    slot.run.drawing.controlBytes() = {};
    EntityWalk walk(slot.run, start_, EntityStreamMode::entitiesSection);
    // Without the jumps before the stretch: a jump back into records walked before it is met
    // by the finder too, which then publishes no point behind it.
    walk.resume(from, {});
    for (std::int64_t record = 0; record < run_.segmentRecords; ++record)
      if (!walk.step()) return;
    slot.end = walk.point();
    slot.end.jumpCount += from.jumpCount;  // the walk counted only the stretch's own jumps
    slot.jumps = walk.jumpsTaken();
    slot.controlBytes = slot.run.drawing.controlBytes();
    slot.completed = true;
  } catch (...) {
    // The stretch stops: the calling thread walks it again and meets the stop itself.
  }
}

Resumption ParallelWalk::writeStretches() {
  std::vector<Slot*> ready;
  std::vector<std::string_view> texts;
  std::unique_lock lock(mutex_);
  for (std::size_t stretch = 0;;) {
    const auto formatted = [&](std::size_t i) { return i < formatted_.size() && formatted_[i]; };
    stretchDone_.wait(lock, [&] { return formatted(stretch) || (found_ && stretch + 1 >= points_.size()); });
    // The stretches formatted from here on are written together, as long as each one's walk
    // ended where the finder's next point stands. The finder hopped by record lengths; a
    // stretch's walk read the records. Where they part, that stretch stands (it began at a
    // point they agreed on) and the rest is walked here.
    ready.clear();
    std::optional<Resumption> resumption;
    for (std::size_t next = stretch; ready.size() < kMostStretchesWrittenAtOnce; ++next) {
      Slot* slot = formatted(next) ? slots_[next % slots_.size()].get() : nullptr;
      if (!slot || !slot->completed) {
        if (ready.empty()) resumption = Resumption{points_[next], jumpsBefore(points_[next])};
        break;
      }
      ready.push_back(slot);
      const WalkPoint& from = points_[next];
      const WalkPoint& to = points_[next + 1];
      const bool agreed = slot->end == to && std::equal(slot->jumps.begin(), slot->jumps.end(),
                                                        jumps_.begin() + static_cast<std::ptrdiff_t>(from.jumpCount),
                                                        jumps_.begin() + static_cast<std::ptrdiff_t>(to.jumpCount));
      if (!agreed) {
        resumption = Resumption{slot->end, jumpsBefore(from)};
        resumption->jumps.insert(resumption->jumps.end(), slot->jumps.begin(), slot->jumps.end());
        break;
      }
    }
    lock.unlock();
    texts.clear();
    std::int64_t highBytes = 0;
    for (Slot* slot : ready) {
      slot->observer.retell(run_.observer);
      texts.push_back(slot->run.dxf.text());
      highBytes += slot->run.dxf.highBytes();
    }
    run_.dxf.writeFormatted(texts, highBytes);
    for (const Slot* slot : ready) {
      for (const auto& [kind, count] : slot->run.entitiesWritten) run_.entitiesWritten[kind] += count;
      run_.valuesNotWritten += slot->run.valuesNotWritten;
      run_.checksumsChecked += slot->run.checksumsChecked;
      run_.checksumsFailed += slot->run.checksumsFailed;
      controlBytes_.add(slot->controlBytes);
    }
    if (resumption) return *resumption;
    stretch += ready.size();
    lock.lock();
    written_ = stretch;
    lock.unlock();
    stretchFree_.notify_all();
    lock.lock();
  }
}

}  // namespace

void translateEntitiesInParallel(TranslationRun& run, std::int32_t start) { ParallelWalk(run, start).walk(); }

}  // namespace morvane
