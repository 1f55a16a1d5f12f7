// The whole translation of a mixed drawing in memory, without files: the entity walk, the
// translators and the DXF formatting, per entity record.
#include <benchmark/benchmark.h>

#include "support/mixed_drawing.h"
#include "support/translate_in_memory.h"

namespace {

void translateMixedDrawing(benchmark::State& state) {
  const auto records = static_cast<std::size_t>(state.range(0));
  const morvane::test::MixedDrawing drawing = morvane::test::mixedDrawing(records);
  std::size_t dxfBytes = 0;
  for (auto _ : state) {
    const morvane::test::MemoryTranslation translation =
        morvane::test::translateInMemory(drawing.bytes, morvane::OutputLevel::release9);
    dxfBytes = translation.dxf.size();
    benchmark::DoNotOptimize(dxfBytes);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * records));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dxfBytes));
}
BENCHMARK(translateMixedDrawing)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
