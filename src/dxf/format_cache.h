// FormatCache: the format texts of the DXF writers parsed once for each thread, found again by
// their addresses. A format text is a string literal, or points to one, so that its address
// stands for it for as long as the program runs: a batch of drawings parses each text once on
// each thread, not once for each drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/parsed_format.h"

namespace morvane {

class FormatCache {
 public:
  FormatCache();

  // The cache of the calling thread; inline, as every write of a DXF value looks it up.
#ifdef _WIN32
  // MinGW's threads may free a thread_local object's own memory before its destructor runs at
  // the thread's end: the cache is taken from the heap and destroyed through a thread key,
  // which is handed the cache itself.
  static FormatCache& ofThisThread() {
    thread_local FormatCache* cache = nullptr;
    if (!cache) cache = &forThisThread();
    return *cache;
  }
#else
  static FormatCache& ofThisThread() {
    thread_local FormatCache cache;
    return cache;
  }
#endif

  const ParsedFormat& parsed(const char* format) {
    for (std::size_t i = (reinterpret_cast<std::uintptr_t>(format) * kSlotHash) >> slotShift_;;
         i = (i + 1) & (slotCount_ - 1)) {
      const Slot& slot = slots_[i];
      if (slot.key == format) return *slot.format;
      if (!slot.key) return parse(format);
    }
  }

 private:
  // A format text's address and its parsed form.
  struct Slot {
    const char* key = nullptr;
    const ParsedFormat* format = nullptr;
  };
  // The slot of a format text's address is the top bits of the address times this.
  static constexpr std::uint64_t kSlotHash = 0x9e3779b97f4a7c15;

#ifdef _WIN32
  // A new cache, destroyed when the calling thread ends.
  static FormatCache& forThisThread();
#endif
  const ParsedFormat& parse(const char* format);
  void place(const char* key, const ParsedFormat* format);
  // `count` objects' room of the memory of the parses, which the cache keeps to its end.
  template <typename T>
  T* take(std::size_t count);

  // The parses, each with its text and pieces, in blocks of memory taken one after another: a
  // block holds many of them (a small drawing's run takes one), all trivially destroyed.
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* free_ = nullptr;
  std::size_t left_ = 0;
  std::size_t formatCount_ = 0;
  std::unique_ptr<Slot[]> slots_;
  std::size_t slotCount_ = 0;
  int slotShift_ = 0;
};

}  // namespace morvane
