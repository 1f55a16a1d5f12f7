// TranslationStop: the one way a fatal condition leaves the translation core. It carries what
// kind of stop it is, what `morvane` shows on the console before it ends with the exit code,
// and the plain reason and drawing offset that `morvane-convert` reports for the file.
#pragma once

#include <stdexcept>
#include <string>

namespace morvane {

class TranslationStop : public std::runtime_error {
 public:
  enum class Kind {
    damagedDrawing,      // the drawing is short or damaged at offset()
    unrecognisedRecord,  // an entity record at offset() is of a kind without a translator
    dxfNotWritten,       // the DXF file could not be created or written
    refused,             // the drawing is not one that the program translates
    outOfMemory,         // the storage of a registered name could not be had
    interrupted,         // the program abandoned the run (a signal to the converter)
  };

  TranslationStop(Kind kind, std::string consoleText, std::string reason, long long offset = -1, int exitCode = 1);

  Kind kind() const { return kind_; }
  const std::string& consoleText() const { return consoleText_; }
  // The reason in plain words, without the console's line breaks.
  std::string reason() const { return what(); }
  // The drawing offset at which the translation stopped, or -1 when no offset applies.
  long long offset() const { return offset_; }
  int exitCode() const { return exitCode_; }

 private:
  Kind kind_;
  std::string consoleText_;
  long long offset_;
  int exitCode_;
};

// What a stop means for the user, in one plain line that follows its own text: where the
// drawing is damaged and what became of the DXF. `partialKept`: the DXF file holds what was
// translated before the stop.
std::string plainMeaning(const TranslationStop& stop, bool partialKept);

}  // namespace morvane
