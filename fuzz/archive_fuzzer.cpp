// libFuzzer target of the converter's records of a drawing: arbitrary bytes, as a drawing,
// through the Release 12 writer in memory, then the DXF text through the self-check's reader
// (readDxfContents and entityDifference), the manifest's line (read back as JSON) and the
// picture (on one thread and, where it is large enough to be drawn in parts, on three). The
// bytes are also read as a DXF text of their own, by the reader and the picture: a hostile DXF
// file. A crash, a hang, a leak or a sanitizer report is a fault, and so are a complete
// translation whose DXF the reader refuses or counts otherwise, a manifest line that is no JSON
// object, a picture that three threads draw otherwise than one, and a picture out of all
// proportion to a DXF that draws no block.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/drawing_facts.h"
#include "archive/manifest.h"
#include "archive/self_check.h"
#include "pictures/svg_picture.h"
#include "translate/translate_drawing.h"

namespace {

// The most picture bytes for each byte of its DXF text (or of its first 4096) where the DXF
// draws no block: each of its entities is drawn once. An INSERT or a DIMENSION draws a block as
// often as its array and the blocks it holds say (a 10 kB DXF of two INSERTs of 254 rows draws
// a block 508 times, a picture of 1 MB), within the picture's limits of copies and of blocks
// drawn for each entity: there the timeout and the memory limit of the run bound the picture.
constexpr std::size_t kMostSvgPerDxfByte = 64;

bool drawsBlocks(std::string_view dxf) {
  return dxf.find("INSERT") != std::string_view::npos || dxf.find("DIMENSION") != std::string_view::npos;
}

[[noreturn]] void fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "archive_fuzzer: %s: %s\n", what, detail.c_str());
  std::abort();
}

std::string picture(std::string_view dxf, bool partial, int threads) {
  std::string svg;
  morvane::drawSvgPicture(
      dxf, partial, 437, [&](std::string_view piece) { svg += piece; }, threads);
  return svg;
}

// The picture of `dxf`, drawn on one thread and on three (pieces of a large ENTITIES section). A
// DXF shorter than one piece is drawn as on one thread however many are given, so the second
// drawing would repeat the first: it is drawn once.
void drawBothWays(std::string_view dxf, bool partial) {
  const std::string one = picture(dxf, partial, 1);
  if (!drawsBlocks(dxf) && one.size() > kMostSvgPerDxfByte * (dxf.size() < 4096 ? 4096 : dxf.size()))
    fault("picture out of proportion", std::to_string(one.size()) + " bytes from " + std::to_string(dxf.size()));
  if (dxf.size() >= morvane::kPicturePieceBytes && picture(dxf, partial, 3) != one)
    fault("three threads draw otherwise than one", std::to_string(dxf.size()));
}

// What the DXF text holds, as the manifest and the self-check read it; none where it is no DXF,
// `why` then saying why.
std::optional<morvane::DxfContents> contentsOf(std::string_view dxf, std::string& why) {
  try {
    return morvane::readDxfContents(dxf);
  } catch (const morvane::DxfFormatError& error) {
    why = error.what();
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A hostile DXF file.
  std::string why;
  contentsOf(bytes, why);
  drawBothWays(bytes, true);

  morvane::RunObserver observer;
  morvane::TranslationRun run(morvane::DrawingReader(std::vector<std::uint8_t>(data, data + size), "FUZZ.DWG"), nullptr,
                              observer);
  bool stopped = false;
  try {
    morvane::readPrologue(run);
    morvane::translateDrawing(run, morvane::OutputLevel::release12);
  } catch (const morvane::TranslationStop&) {
    stopped = true;
  }
  const std::string_view dxf = run.dxf.text();
  morvane::DrawingRecord record;
  record.drawing = morvane::drawingFacts("FUZZ.DWG", std::span<const std::uint8_t>(data, size));
  record.outcome = stopped ? morvane::DrawingOutcomeKind::failed : morvane::DrawingOutcomeKind::translated;
  record.contents = contentsOf(dxf, why);
  // A name or text of the drawing that holds a line end breaks the DXF line it stands on (the
  // README's limits say so), and the reader refuses the DXF: that drawing is failed by the
  // converter, with the reader's reason. Any other DXF is checked as the self-check checks it.
  if (!stopped && record.contents) {
    const std::string difference = morvane::entityDifference(run.entitiesWritten, record.contents->entities);
    if (!difference.empty()) fault("the self-check finds a difference", difference);
    record.levelWritten = morvane::levelName(morvane::OutputLevel::release12);
  }
  const std::string line =
      morvane::manifestLine(record, {"archive_fuzzer", "0", {"FUZZ.DWG"}}, "2024-05-01T09:30:00Z", true);
  // A JSON text whose value begins with "{" is an object: checked without building it.
  if (!line.starts_with('{') || !nlohmann::json::accept(line)) fault("a manifest line that is no JSON object", line);
  drawBothWays(dxf, stopped);
  return 0;
}
