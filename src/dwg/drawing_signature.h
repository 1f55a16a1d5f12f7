// What a drawing's first bytes say about the release that wrote it: the two releases that are
// translated, a release that the converter reads from its description (ReleaseDescription), the
// other releases known by their signatures, a signature of the usual form ("AC" and four
// characters) that no release is known to write, or no signature at all.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace morvane {

struct DrawingSignature {
  enum class Kind { translated, described, otherRelease, unknown, notDwg };
  Kind kind;
  // The signature as the file holds it: a known one's characters, else the first six bytes
  // (fewer when the file is shorter).
  std::string text;
  // described, otherRelease: the release in words, such as "Release 11 or 12".
  std::string_view release;

  bool operator==(const DrawingSignature&) const = default;
};

// A known signature is compared over as many bytes as it has ("AC1.2" over five).
DrawingSignature readSignature(std::span<const std::uint8_t> bytes);

}  // namespace morvane
