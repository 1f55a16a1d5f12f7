#include "dxf/format_cache.h"

#include <bit>
#include <string_view>

namespace morvane {

namespace {

constexpr std::size_t kFirstSlots = 256;

}  // namespace

FormatCache::FormatCache()
    : slots_(std::make_unique<Slot[]>(kFirstSlots)),
      slotCount_(kFirstSlots),
      slotShift_(64 - std::countr_zero(kFirstSlots)) {}

const ParsedFormat& FormatCache::parse(const char* format) {
  const ParsedFormat& parsed = formats_.emplace_back(std::string_view(format));
  if (2 * formats_.size() > slotCount_) {
    // Half full: twice the slots, every format placed again.
    const std::unique_ptr<Slot[]> old = std::move(slots_);
    const std::size_t oldCount = slotCount_;
    slotCount_ *= 2;
    --slotShift_;
    slots_ = std::make_unique<Slot[]>(slotCount_);
    for (std::size_t i = 0; i < oldCount; ++i)
      if (old[i].key) place(old[i].key, old[i].format);
  }
  place(format, &parsed);
  return parsed;
}

void FormatCache::place(const char* key, const ParsedFormat* format) {
  std::size_t i = (reinterpret_cast<std::uintptr_t>(key) * kSlotHash) >> slotShift_;
  while (slots_[i].key) i = (i + 1) & (slotCount_ - 1);
  slots_[i] = Slot{key, format};
}

}  // namespace morvane
