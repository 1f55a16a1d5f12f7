// The tests that a drawing's bytes pass before a run translates them: the refused 2.5x
// signature and the 120-byte prologue. The interactive run and the converter both take them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace morvane {

enum class DrawingAcceptance { accepted, refusedVersion, tooShort };

// The refused signature is tested first, so that a short 2.5x file is refused as 2.5x.
DrawingAcceptance acceptDrawing(std::span<const std::uint8_t> bytes);

// Why a drawing of `size` bytes, shorter than its prologue, is not translated.
std::string tooShortReason(std::string_view drawingPath, std::size_t size);

}  // namespace morvane
