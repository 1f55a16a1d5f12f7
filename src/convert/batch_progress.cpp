#include "convert/batch_progress.h"

#include <algorithm>

#include "base/format_text.h"

namespace morvane {

namespace {

constexpr int kBarWidth = 20;
constexpr double kSecondsBeforeEstimate = 0.5;

}  // namespace

BatchProgress::BatchProgress(std::size_t drawings, std::int64_t totalBytes, int workers)
    : drawings_(drawings),
      totalBytes_(totalBytes),
      workers_(workers),
      slots_(new Slot[static_cast<std::size_t>(workers)]) {}

void BatchProgress::drawingDone(int worker, std::int64_t size) {
  finishedBytes_.fetch_add(size, std::memory_order_relaxed);
  slots_[worker].offset.store(0, std::memory_order_relaxed);
  drawingsDone_.fetch_add(1, std::memory_order_relaxed);
}

void BatchProgress::restart(std::size_t drawings, std::int64_t totalBytes) {
  drawings_ = drawings;
  totalBytes_ = totalBytes;
  start_ = std::chrono::steady_clock::now();
  drawingsDone_ = 0;
  finishedBytes_ = 0;
}

std::int64_t BatchProgress::bytesDone() const {
  std::int64_t bytes = finishedBytes_.load(std::memory_order_relaxed);
  for (int worker = 0; worker < workers_; ++worker) bytes += slots_[worker].offset.load(std::memory_order_relaxed);
  return std::min(bytes, totalBytes_);
}

std::string BatchProgress::line() const {
  const std::int64_t bytes = bytesDone();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const int filled = totalBytes_ > 0 ? static_cast<int>(bytes * kBarWidth / totalBytes_) : 0;
  std::string text = formatText(" %ld/%ld drawings [", static_cast<long long>(drawingsDone_.load()),
                                static_cast<long long>(drawings_));
  text.append(static_cast<std::size_t>(filled), '#');
  text.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  if (seconds < kSecondsBeforeEstimate || bytes == 0) return text + "]";
  const double rate = bytes / seconds;
  const long long left = static_cast<long long>((totalBytes_ - bytes) / rate + 0.5);
  return text + formatText("]  %.1lf MB/s  %ld:%02d left", rate / 1e6, left / 60, static_cast<int>(left % 60));
}

}  // namespace morvane
