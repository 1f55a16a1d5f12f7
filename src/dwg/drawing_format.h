// Constants of the drawing format that more than one reader of the drawing needs.
#pragma once

#include <cstdint>

namespace morvane {

// The width of a name field of a table entry or a block table entry, NUL-padded.
inline constexpr std::int64_t kNameWidth = 32;
// The head of every entity record: kind, flags, record length, layer index, option bits. A
// record's length counts from the head's start.
inline constexpr std::uint16_t kRecordHeadSize = 8;

}  // namespace morvane
