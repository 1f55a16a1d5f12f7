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

  // A read past the file's end, which is at byte `fileEnd`: the file is cut short. `part` names
  // what the read was for, as the run knows it ("tables"); empty where it is not known.
  void setCutShort(long long fileEnd) { fileEnd_ = fileEnd; }
  void setPart(std::string part) { part_ = std::move(part); }
  long long fileEnd() const { return fileEnd_; }
  const std::string& part() const { return part_; }
  // The reason in plain words for a report: for a file cut short in a known part, "the file is
  // cut short: it ends at byte 1738, and the drawing's tables begin at byte 2683"; else reason().
  std::string plainReason() const;

 private:
  Kind kind_;
  std::string consoleText_;
  long long offset_;
  int exitCode_;
  long long fileEnd_ = -1;
  std::string part_;
};

// What a stop means for the user, in one plain line that follows its own text: where the
// drawing is damaged and what became of the DXF. `partialKept`: the DXF file holds what was
// translated before the stop, or with `salvaged` what salvage recovered (records behind it too).
std::string plainMeaning(const TranslationStop& stop, bool partialKept, bool salvaged = false);

}  // namespace morvane
