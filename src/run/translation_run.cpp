#include "run/translation_run.h"

namespace morvane {

TranslationRun::TranslationRun(DrawingReader reader, std::FILE* dxfFile, RunObserver& observer, std::string dxfName)
    : drawing(std::move(reader)), dxf(dxfFile, std::move(dxfName)), observer(observer) {}

TranslationRun::TranslationRun(const TranslationRun& base, RunObserver& observer)
    : drawing(base.drawing),
      dxf(nullptr),
      observer(observer),
      header(base.header),
      linetypeNames(base.linetypeNames),
      layerNames(base.layerNames),
      styleNames(base.styleNames),
      blockNames(base.blockNames),
      dimstyleNames(base.dimstyleNames),
      interrupt(base.interrupt),
      release(base.release),
      level(base.level),
      release12(base.release12) {
  dxf.setValueForm(base.dxf.valueForm());
}

}  // namespace morvane
