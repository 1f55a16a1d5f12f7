// Translates a drawing's bytes in memory, as a run would, for tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/translation_stop.h"
#include "run/translation_run.h"

namespace morvane::test {

// Collects everything a run tells its observer.
class RecordingObserver : public RunObserver {
 public:
  void phaseText(std::string_view text) override { phases += text; }
  void recordNumber(int number, std::int64_t) override {
    lastRecordNumber = number;
    ++recordNumbers;
  }
  void consoleText(std::string_view text) override {
    console += text;
    numberedConsole += "[" + std::to_string(lastRecordNumber) + "]" + std::string(text);
  }

  void damage(std::string_view text, const std::string& reason, std::int64_t offset) override {
    consoleText(text);
    damages.push_back({reason, offset});
  }

  struct Damage {
    std::string reason;
    std::int64_t offset;
    bool operator==(const Damage&) const = default;
  };

  std::string phases;
  std::string console;
  std::vector<Damage> damages;
  // Each console text after the record number then standing, as a screen shows them.
  std::string numberedConsole;
  int lastRecordNumber = 0;
  int recordNumbers = 0;
};

struct MemoryTranslation {
  std::string dxf;                      // the DXF bytes written (CR LF line ends)
  std::optional<TranslationStop> stop;  // set when the run stopped
  std::int32_t deletedCount = 0;
  std::int64_t entityRecords = 0;
  std::int64_t extraRecords = 0;      // of them in the extra entity section
  std::int64_t checksumsChecked = 0;  // the CRC16s of a Release 11 or 12 drawing checked
  std::int64_t checksumsFailed = 0;   // of them, those that do not match their bytes
  RecordingObserver observer;
};

// How many threads format the ENTITIES section's records, and how many records each is handed.
struct Threading {
  int formatThreads = 1;
  std::int64_t segmentRecords = 2048;
};

// Reads the prologue and translates `drawing` at `level`, keeping what a stop leaves; with
// `salvage`, as the converter's --salvage translates.
MemoryTranslation translateInMemory(std::string_view drawing, OutputLevel level, std::string_view name = "TEST.DWG",
                                    Threading threading = {}, bool salvage = false);

// `dxf` with every CR LF turned into "\n", for literal expectations.
std::string withoutCarriageReturns(std::string_view dxf);

}  // namespace morvane::test
