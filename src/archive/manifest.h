// The manifest (--manifest FILE): JSON Lines, one object per drawing in input order and then one
// summary object. Each line is written whole and flushed as its drawing ends, so that a run that
// is killed leaves every line before the one in flight complete. The fields are listed in the
// README's section "Manifest"; a field is added, never renamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/drawing_facts.h"

namespace morvane {

// What a preservation system records of the migration besides the files: the tool, its version
// and the options it was given.
struct Provenance {
  std::string tool = "morvane-convert";
  std::string version;
  std::vector<std::string> options;  // the command line's arguments, as given
};

// The line of `record` (a JSON object, then "\n"). `time` is the event's UTC time (utcTime);
// `withTexts` adds the drawing's texts and block names.
std::string manifestLine(const DrawingRecord& record, const Provenance& provenance, std::string_view time,
                         bool withTexts);

// The summary line: `counts` by name in their order ({"drawings", 272}, {"translated", 270}...),
// the batch's time in seconds and the time it ended.
std::string manifestSummaryLine(const std::vector<std::pair<std::string, std::size_t>>& counts, double seconds,
                                const Provenance& provenance, std::string_view time);

// A manifest that cannot be written; the text says which and why.
class ManifestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ManifestWriter {
 public:
  // Creates (or empties) the manifest at `path`; "-" is standard output. Throws ManifestError.
  explicit ManifestWriter(std::string path);
  ManifestWriter(const ManifestWriter&) = delete;
  ManifestWriter& operator=(const ManifestWriter&) = delete;
  ~ManifestWriter();

  // Writes `line` in one piece, unbuffered. Throws ManifestError; a file is then cut back to its
  // complete lines.
  void write(std::string_view line);

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  std::int64_t complete_ = 0;  // the bytes of the lines written whole
};

}  // namespace morvane
