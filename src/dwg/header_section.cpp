#include "dwg/header_section.h"

namespace morvane {

void writeHeaderSection(TranslationRun&, OutputLevel) {}

}  // namespace morvane
