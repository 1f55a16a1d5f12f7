#include "archive/drawing_facts.h"

#include <ctime>
#include <filesystem>
#include <system_error>

#include "archive/sha256.h"
#include "dwg/drawing_header.h"
#include "translate/translate_drawing.h"

namespace morvane {

namespace {

// The file's modification time in UTC, or "" when it cannot be had.
std::string modificationTime(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, error);
  if (error) return "";
  return utcTime(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(time)));
}

std::int16_t storedEntityCount(std::span<const std::uint8_t> bytes) {
  DrawingHeader header;
  std::copy_n(bytes.begin(), DrawingHeader::kSize, header.bytes().begin());
  return header.entityCount();
}

}  // namespace

std::string_view outcomeName(DrawingOutcomeKind outcome) {
  switch (outcome) {
    case DrawingOutcomeKind::translated:
      return "translated";
    case DrawingOutcomeKind::translatedWithWarnings:
      return "translated_with_warnings";
    case DrawingOutcomeKind::failed:
      return "failed";
    case DrawingOutcomeKind::refused:
      return "refused";
    case DrawingOutcomeKind::skipped:
      return "skipped";
    case DrawingOutcomeKind::interrupted:
      break;
  }
  return "interrupted";
}

DrawingFacts drawingFacts(const std::string& path, std::span<const std::uint8_t> bytes) {
  DrawingFacts facts;
  facts.path = path;
  facts.file = {static_cast<std::int64_t>(bytes.size()), sha256Hex(bytes), modificationTime(path)};
  const DrawingSignature signature = readSignature(bytes);
  facts.signature = signature.text;
  const OutputLevel offered = classifyVersion(signature.text);
  if (signature.kind == DrawingSignature::Kind::translated) facts.release = levelName(offered);
  if (signature.kind == DrawingSignature::Kind::otherRelease || signature.kind == DrawingSignature::Kind::described)
    facts.release = signature.release;
  if (offered == OutputLevel::release26) facts.format = "fmt/29";
  if (offered == OutputLevel::release9) facts.format = "fmt/30";
  if (signature.kind == DrawingSignature::Kind::described) {
    const ReleaseDescription& release = describedRelease(signature.text);
    facts.format = release.format;
    facts.levelsOffered.emplace_back(levelName(offered));
    facts.untranslated = untranslatedBytes(release, bytes);
  }
  if (signature.kind == DrawingSignature::Kind::translated || signature.kind == DrawingSignature::Kind::unknown) {
    facts.levelsOffered.emplace_back(levelName(OutputLevel::release26));
    if (offered != OutputLevel::release26) facts.levelsOffered.emplace_back(levelName(OutputLevel::release9));
  }
  // Release 10 stores no entity count in its prologue.
  if (bytes.size() >= DrawingHeader::kSize &&
      (signature.kind != DrawingSignature::Kind::described || describedRelease(signature.text).entityCountInPrologue))
    facts.headerEntityCount = storedEntityCount(bytes);
  return facts;
}

FileFacts dxfFileFacts(const std::string& path, std::string_view text) {
  return {static_cast<std::int64_t>(text.size()), sha256Hex(text), modificationTime(path)};
}

std::string_view dxfFormat(std::string_view acadver) {
  if (acadver == "AC1003") return "fmt/72";
  if (acadver == "AC1004") return "fmt/73";
  if (acadver == "AC2.10") return "fmt/69";
  if (acadver == "AC1006") return "fmt/74";
  if (acadver == "AC1009") return "fmt/75";
  return "fmt/63";
}

std::string_view levelName(OutputLevel level) {
  if (level == OutputLevel::release12) return "Release 12";
  if (level == OutputLevel::release10) return "Release 10";
  if (level == OutputLevel::release210) return "Release 2.10";
  return level == OutputLevel::release26 ? "2.6x" : "Release 9";
}

std::string utcTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace morvane
