// libFuzzer target: feeds arbitrary bytes, as a drawing, to the whole translation (HEADER,
// TABLES, BLOCKS and ENTITIES) at both levels, in memory. A stop with a message is a correct
// outcome; a crash, a hang, a leak or a sanitizer report is a fault, and so are a stop that
// does not name the drawing and its offset and a DXF text out of all proportion to the drawing
// (work that grows without bound). Each drawing is also translated with its entity records
// formatted on three threads, in stretches of one to three records: a difference from the
// translation on one thread is a fault. Every other length of input is translated with salvage,
// as the converter's --salvage translates, and salvage on three threads must match it on one too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "translate/translate_drawing.h"

namespace {

// The most DXF bytes a drawing may give per byte of the file (or per byte of its first 1024).
constexpr std::size_t kMostDxfPerDrawingByte = 64;

[[noreturn]] void fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "translate_fuzzer: %s: %s\n", what, detail.c_str());
  std::abort();
}

struct Outcome {
  std::string dxf;
  std::string stop;  // the stop's console text, reason and offset; empty without a stop
  std::int32_t deletedCount;
  std::int64_t entityRecords;
  bool operator==(const Outcome&) const = default;
};

Outcome translateAt(const std::uint8_t* data, std::size_t size, morvane::OutputLevel level, int formatThreads) {
  morvane::RunObserver observer;
  morvane::TranslationRun run(morvane::DrawingReader(std::vector<std::uint8_t>(data, data + size), "FUZZ.DWG"), nullptr,
                              observer);
  run.formatThreads = formatThreads;
  run.segmentRecords = static_cast<std::int64_t>(size % 3) + 1;
  run.salvage = size / 3 % 2 == 1;
  std::string stopped;
  try {
    morvane::readPrologue(run);
    morvane::translateDrawing(run, level);
  } catch (const morvane::TranslationStop& stop) {
    if (stop.reason().find("FUZZ.DWG") == std::string::npos || stop.offset() < 0 ||
        stop.reason().find("offset " + std::to_string(stop.offset())) == std::string::npos)
      fault("a stop without the drawing's name and offset", stop.reason());
    stopped = stop.consoleText() + "|" + stop.reason() + "|" + std::to_string(stop.offset());
  }
  const std::size_t written = run.dxf.text().size();
  if (written > kMostDxfPerDrawingByte * (size < 1024 ? 1024 : size))
    fault("DXF text out of proportion", std::to_string(written) + " bytes from " + std::to_string(size));
  return {std::string(run.dxf.text()), stopped, run.deletedCount, run.entityRecords};
}

void translateBothWays(const std::uint8_t* data, std::size_t size, morvane::OutputLevel level) {
  const Outcome one = translateAt(data, size, level, 1);
  if (!(translateAt(data, size, level, 3) == one))
    fault("three threads translate otherwise than one", one.stop.empty() ? "no stop" : one.stop);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The levels that the drawing's signature offers: a Release 10 or 2.10 drawing's own and
  // Release 12, a Release 1.40, 11 or 12 drawing's Release 12, any other drawing's first two.
  const std::string_view signature(reinterpret_cast<const char*>(data), size < 6 ? size : 6);
  const morvane::OutputLevel offered = morvane::classifyVersion(signature);
  if (offered == morvane::OutputLevel::release12) {
    translateBothWays(data, size, morvane::OutputLevel::release12);
    return 0;
  }
  if (offered == morvane::OutputLevel::release10 || offered == morvane::OutputLevel::release210) {
    translateBothWays(data, size, offered);
    translateBothWays(data, size, morvane::OutputLevel::release12);
    return 0;
  }
  translateBothWays(data, size, morvane::OutputLevel::release26);
  translateBothWays(data, size, morvane::OutputLevel::release9);
  return 0;
}
