#include "support/translate_in_memory.h"

#include <vector>

#include "translate/translate_drawing.h"

namespace morvane::test {

MemoryTranslation translateInMemory(std::string_view drawing, OutputLevel level, std::string_view name,
                                    Threading threading, bool salvage) {
  MemoryTranslation result;
  DrawingReader reader(std::vector<std::uint8_t>(drawing.begin(), drawing.end()), std::string(name));
  TranslationRun run(std::move(reader), nullptr, result.observer);
  run.formatThreads = threading.formatThreads;
  run.segmentRecords = threading.segmentRecords;
  run.salvage = salvage;
  try {
    readPrologue(run);
    translateDrawing(run, level);
  } catch (const TranslationStop& stop) {
    result.stop = stop;
  }
  result.dxf = run.dxf.text();
  result.deletedCount = run.deletedCount;
  result.entityRecords = run.entityRecords;
  result.extraRecords = run.extraRecords;
  result.checksumsChecked = run.checksumsChecked;
  result.checksumsFailed = run.checksumsFailed;
  return result;
}

std::string withoutCarriageReturns(std::string_view dxf) {
  std::string text;
  text.reserve(dxf.size());
  for (std::size_t i = 0; i < dxf.size(); ++i)
    if (!(dxf[i] == '\r' && i + 1 < dxf.size() && dxf[i + 1] == '\n')) text.push_back(dxf[i]);
  return text;
}

}  // namespace morvane::test
