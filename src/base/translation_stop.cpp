#include "base/translation_stop.h"

namespace morvane {

TranslationStop::TranslationStop(Kind kind, std::string consoleText, std::string reason, long long offset, int exitCode)
    : std::runtime_error(reason),
      kind_(kind),
      consoleText_(std::move(consoleText)),
      offset_(offset),
      exitCode_(exitCode) {}

}  // namespace morvane
