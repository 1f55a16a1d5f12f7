// A translation run over a drawing's bytes held in memory, its prologue read, for tests that
// call the section writers one by one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/translate_in_memory.h"
#include "translate/translate_drawing.h"
#include "run/translation_run.h"

namespace morvane::test {

struct DrawingRun {
  explicit DrawingRun(std::string_view drawing)
      : run(DrawingReader(std::vector<std::uint8_t>(drawing.begin(), drawing.end()), "TEST.DWG"), nullptr,
            observer) {
    readPrologue(run);
  }
  // The DXF written so far, with "\n" line ends.
  std::string dxf() const { return withoutCarriageReturns(run.dxf.text()); }

  RunObserver observer;
  TranslationRun run;
};

}  // namespace morvane::test
