// TranslationStop: the one way a fatal condition leaves the translation core. It carries what
// `morvane` shows on the console before it ends with the exit code, and the plain reason and
// drawing offset that `morvane-convert` reports for the file.
#pragma once

#include <stdexcept>
#include <string>

namespace morvane {

class TranslationStop : public std::runtime_error {
 public:
  TranslationStop(std::string consoleText, std::string reason, long long offset = -1, int exitCode = 1)
      : std::runtime_error(reason), consoleText_(std::move(consoleText)), offset_(offset), exitCode_(exitCode) {}

  const std::string& consoleText() const { return consoleText_; }
  // The reason in plain words, without the console's line breaks.
  std::string reason() const { return what(); }
  // The drawing offset at which the translation stopped, or -1 when no offset applies.
  long long offset() const { return offset_; }
  int exitCode() const { return exitCode_; }

 private:
  std::string consoleText_;
  long long offset_;
  int exitCode_;
};

}  // namespace morvane
