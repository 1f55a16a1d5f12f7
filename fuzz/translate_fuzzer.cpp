// libFuzzer target: feeds arbitrary bytes, as a drawing, to the whole translation (HEADER,
// TABLES, BLOCKS and ENTITIES) at both levels, in memory. A stop with a message is a correct
// outcome; a crash, a hang, a leak or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "translate/translate_drawing.h"

namespace {

void translateAt(const std::uint8_t* data, std::size_t size, morvane::OutputLevel level) {
  morvane::RunObserver observer;
  morvane::TranslationRun run(morvane::DrawingReader(std::vector<std::uint8_t>(data, data + size), "FUZZ.DWG"),
                              nullptr, observer);
  try {
    morvane::readPrologue(run);
    morvane::translateDrawing(run, level);
  } catch (const morvane::TranslationStop&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  translateAt(data, size, morvane::OutputLevel::release26);
  translateAt(data, size, morvane::OutputLevel::release9);
  return 0;
}
