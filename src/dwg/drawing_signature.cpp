#include "dwg/drawing_signature.h"

#include <algorithm>
#include <array>

#include "dwg/release_description.h"

namespace morvane {

namespace {

struct KnownRelease {
  std::string_view signature;
  std::string_view release;
};

// Every release's signature; the two translated ones first.
constexpr std::array<KnownRelease, 18> kReleases{{
    {"AC1003", "2.6x"},
    {"AC1004", "Release 9"},
    {"AC1.2", "Release 1.2"},
    {"AC1.40", "Release 1.40"},
    {"AC1.50", "Release 2.05"},
    {"AC2.10", "Release 2.10"},
    {"AC1001", "Release 2.2"},
    {"AC1002", "Release 2.5"},
    {"AC1006", "Release 10"},
    {"AC1009", "Release 11 or 12"},
    {"AC1012", "Release 13"},
    {"AC1014", "Release 14"},
    {"AC1015", "Release 2000"},
    {"AC1018", "Release 2004"},
    {"AC1021", "Release 2007"},
    {"AC1024", "Release 2010"},
    {"AC1027", "Release 2013"},
    {"AC1032", "Release 2018"},
}};
constexpr std::size_t kTranslatedReleases = 2;
constexpr std::size_t kSignatureSize = 6;

bool isSignatureCharacter(std::uint8_t byte) { return byte > 0x20 && byte < 0x7f; }

}  // namespace

DrawingSignature readSignature(std::span<const std::uint8_t> bytes) {
  const std::string_view start(reinterpret_cast<const char*>(bytes.data()), std::min(bytes.size(), kSignatureSize));
  for (std::size_t i = 0; i < kReleases.size(); ++i) {
    const KnownRelease& known = kReleases[i];
    if (!start.starts_with(known.signature)) continue;
    if (i < kTranslatedReleases) return {DrawingSignature::Kind::translated, std::string(known.signature), {}};
    if (isDescribedRelease(known.signature))
      return {DrawingSignature::Kind::described, std::string(known.signature), known.release};
    return {DrawingSignature::Kind::otherRelease, std::string(known.signature), known.release};
  }
  const bool dwgLike = start.size() == kSignatureSize && start.starts_with("AC") &&
                       std::all_of(bytes.begin() + 2, bytes.begin() + 6, isSignatureCharacter);
  return {dwgLike ? DrawingSignature::Kind::unknown : DrawingSignature::Kind::notDwg, std::string(start), {}};
}

}  // namespace morvane
