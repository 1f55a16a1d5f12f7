/*
 * Parses a format text the first time its thread meets it and enters the result in an
 * open-addressing table keyed by the text's address. A lookup that reaches an empty slot calls
 * parse(), which builds the parse in block memory, enlarges the table if needed and places the
 * entry.
 */
#include "dxf/format_cache.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <string_view>
#include <type_traits>

namespace morvane {

namespace {

// A power of two, since probes wrap with a mask and the shift comes from its trailing zeros: 256
// slots give 56, so the hash's top 8 bits choose the slot.
constexpr std::size_t kFirstSlots = 256;
// The memory of the parses is taken in blocks of this size (or one parse's, if larger).
constexpr std::size_t kBlockBytes = std::size_t{32} << 10;

}  // namespace

FormatCache::FormatCache()
    : slots_(std::make_unique<Slot[]>(kFirstSlots)),
      slotCount_(kFirstSlots),
      slotShift_(64 - std::countr_zero(kFirstSlots)) {}

template <typename T>
T* FormatCache::take(std::size_t count) {
  static_assert(std::is_trivially_destructible_v<T>, "the blocks are freed without destroying what they hold");
  const std::size_t bytes = count * sizeof(T);
  const std::size_t skip = static_cast<std::size_t>(-reinterpret_cast<std::uintptr_t>(free_) & (alignof(T) - 1));
  // A new block leaves the old one's rest unused; the extra alignment bytes let the repeated call
  // fit.
  if (!free_ || skip + bytes > left_) {
    const std::size_t size = std::max(kBlockBytes, bytes + alignof(std::max_align_t));
    blocks_.push_back(std::make_unique_for_overwrite<std::byte[]>(size));
    free_ = blocks_.back().get();
    left_ = size;
    return take<T>(count);
  }
  T* taken = reinterpret_cast<T*>(free_ + skip);
  free_ += skip + bytes;
  left_ -= skip + bytes;
  return taken;
}

const ParsedFormat& FormatCache::parse(const char* format) {
  const std::string_view text(format);
  char* literals = take<char>(ParsedFormat::textRoom(text));
  ParsedFormat::Piece* pieces = take<ParsedFormat::Piece>(ParsedFormat::mostPieces(text));
  const ParsedFormat& parsed = *new (take<ParsedFormat>(1)) ParsedFormat(text, literals, pieces);
  // At most half full, the table keeps empty slots to end the probes; the 129th format makes 256
  // slots 512. Only pointers move, so references already returned stay valid.
  if (2 * ++formatCount_ > slotCount_) {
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
