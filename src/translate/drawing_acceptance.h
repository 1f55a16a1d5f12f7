// The tests that a drawing's bytes pass before a run translates them: its signature (the 2.5x
// one and those of the other known releases are refused) and the 120-byte prologue (of every
// release but 1.40, whose reader tests its own header). The
// interactive run and the converter both take them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dwg/drawing_signature.h"

namespace morvane {

struct DrawingAcceptance {
  // described: a release that morvane-convert reads from its description and morvane does not.
  enum class Verdict { accepted, described, refusedVersion, otherRelease, tooShort };
  Verdict verdict;
  DrawingSignature signature;
};

// The signature is tested first, so that a short file of another release is refused by its
// release. An unknown signature, or none, is accepted: the caller decides what it does with it.
DrawingAcceptance acceptDrawing(std::span<const std::uint8_t> bytes);

// What each program reads, said where it refuses a drawing of another release.
inline constexpr std::string_view kMorvaneReads = "Morvane reads 2.6x and Release 9 drawings";
inline constexpr std::string_view kConverterReads = "morvane-convert reads the releases 1.40 to 12";

// "A Release 13 drawing (AC1012): " followed by what the program reads (`programReads`),
// `kMorvaneReads` fitting on a row of the screen; for the releases 2.05, 2.2 and 2.5: "A Release
// 2.5 drawing (AC1002): no drawing of this release has been seen to check a translation against".
std::string otherReleaseReason(const DrawingSignature& signature, std::string_view programReads);

// "A Release 10 drawing (AC1006): translate it with morvane-convert": morvane's refusal of a
// release that the converter reads, which fits on a row of the screen.
std::string describedReleaseReason(const DrawingSignature& signature);

// Why a drawing of `size` bytes, shorter than its prologue, is not translated.
std::string tooShortReason(std::string_view drawingPath, std::size_t size);

}  // namespace morvane
