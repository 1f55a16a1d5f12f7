#include "translate/drawing_acceptance.h"

#include "base/format_text.h"
#include "dwg/drawing_header.h"
#include "dwg/release_description.h"

namespace morvane {

DrawingAcceptance acceptDrawing(std::span<const std::uint8_t> bytes) {
  DrawingSignature signature = readSignature(bytes);
  using Verdict = DrawingAcceptance::Verdict;
  if (signature.kind == DrawingSignature::Kind::otherRelease)
    return {signature.text == "AC1002" ? Verdict::refusedVersion : Verdict::otherRelease, std::move(signature)};
  // A Release 1.40 drawing has no such prologue: its reader tells a header cut short.
  if (bytes.size() < DrawingHeader::kSize && signature.text != kRelease140.signature)
    return {Verdict::tooShort, std::move(signature)};
  if (signature.kind == DrawingSignature::Kind::described) return {Verdict::described, std::move(signature)};
  return {Verdict::accepted, std::move(signature)};
}

std::string otherReleaseReason(const DrawingSignature& signature, std::string_view programReads) {
  // The releases between 1.40 and 2.6x have public descriptions, but no drawing of them is known.
  for (const std::string_view unseen : {"AC1.50", "AC1001", "AC1002"})
    if (signature.text == unseen)
      return formatText("A %s drawing (%s): no drawing of this release has been seen to check a translation against",
                        signature.release, signature.text);
  return formatText("A %s drawing (%s): %s", signature.release, signature.text, std::string(programReads).c_str());
}

std::string describedReleaseReason(const DrawingSignature& signature) {
  return formatText("A %s drawing (%s): translate it with morvane-convert", signature.release, signature.text);
}

std::string tooShortReason(std::string_view drawingPath, std::size_t size) {
  return formatText("%s is too short for a drawing: %ld byte%s, fewer than the 120 of its prologue", drawingPath,
                    static_cast<long long>(size), size == 1 ? "" : "s");
}

}  // namespace morvane
