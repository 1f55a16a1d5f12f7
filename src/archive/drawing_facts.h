// What the manifest, --info and the catalogue say of a drawing: the drawing file and its
// identity, the outcome of its translation, its DXF file and what the DXF holds.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dwg/drawing_signature.h"
#include "dwg/release_description.h"
#include "dxf/dxf_contents.h"
#include "run/translation_run.h"

namespace morvane {

// A file as it is identified: its size, its SHA-256 and its modification time.
struct FileFacts {
  std::int64_t size = 0;
  std::string sha256;
  std::string modified;  // UTC, as utcTime() writes it; empty when unknown
};

struct DrawingFacts {
  std::string path;  // as given
  FileFacts file;
  std::string signature;  // DrawingSignature::text
  std::string release;    // in words ("2.6x", "Release 11 or 12"); empty for an unknown signature or none
  std::string format;     // the PRONOM format: "fmt/29" (2.6x), "fmt/30" (Release 9); empty for any other
  // The levels that its signature offers ("2.6x", "Release 9"): both for an unknown signature, as
  // morvane offers them; none for another release's signature or for no signature at all.
  std::vector<std::string> levelsOffered;
  // The drawing's own entity count, as its prologue stores it; none for a file shorter than that,
  // and for a release whose prologue stores none.
  std::optional<std::int16_t> headerEntityCount;
  // A release that its description reads: the stretches of the drawing that no level translates.
  std::optional<std::vector<UntranslatedBytes>> untranslated{};
};

// A DXF file that the translation wrote.
struct DxfFile {
  std::string path;
  FileFacts file;
  std::string format;  // the PRONOM format, from the $ACADVER that it holds (dxfFormat)
  bool partialKept = false;
};

// How a drawing of a batch ended. translatedWithWarnings: translated, but the drawing showed damage.
enum class DrawingOutcomeKind { translated, translatedWithWarnings, failed, refused, skipped, interrupted };

// "translated", "translated_with_warnings", "failed", "refused", "skipped", "interrupted"
std::string_view outcomeName(DrawingOutcomeKind outcome);

// Everything that is known of one drawing of a batch.
struct DrawingRecord {
  DrawingFacts drawing;
  DrawingOutcomeKind outcome = DrawingOutcomeKind::failed;
  std::string levelWritten;        // levelName(); empty when nothing was translated
  std::int64_t entityRecords = 0;  // the ENTITIES section's records walked, deleted ones too
  std::int32_t deletedRecords = 0;
  std::int64_t extraRecords = 0;      // those of the ENTITIES section's in the extra entity section
  std::int64_t jumpRecords = 0;       // the jump records among the ENTITIES section's
  std::int64_t blockRecords = 0;      // the records of the block definitions, BLOCK and ENDBLK too
  std::int64_t checksumsChecked = 0;  // the CRC16s of header, table entries and records checked
  std::int64_t checksumsFailed = 0;   // those that do not match their bytes
  std::int64_t valuesNotWritten = 0;  // the values that the level has no place for (TranslationRun)
  // Why the drawing failed, was refused or showed damage: in plain words (the report line's),
  // and as the run shows it on the console; the drawing offset, -1 when none applies.
  std::string reason;
  std::string consoleText;
  std::string meaning;  // a failure's meaning for the user, in plain words
  long long offset = -1;
  std::optional<DxfFile> dxf;
  // What the DXF holds: read back from the file, or (--info) from the translation in memory.
  std::optional<DxfContents> contents;
  double seconds = 0;
  // With --verify: whether the DXF file read back holds the entities translated.
  std::optional<bool> verified;
  // The path of the batch's first file of the same SHA-256, of which this file is a copy; empty
  // for the first (and for a file not read).
  std::string copyOf;
};

// The facts of the drawing at `path` whose bytes (those the translation reads) are `bytes`.
DrawingFacts drawingFacts(const std::string& path, std::span<const std::uint8_t> bytes);

// The facts of the DXF file at `path` whose bytes (read back after it was written) are `text`.
FileFacts dxfFileFacts(const std::string& path, std::string_view text);

// The PRONOM format of an ASCII DXF file that holds `acadver` as its $ACADVER: "fmt/72" for
// "AC1003", "fmt/73" for "AC1004", "fmt/75" for "AC1009" (the Release 12 level), else the
// generic "fmt/63".
std::string_view dxfFormat(std::string_view acadver);

// "2.6x", "Release 9" or "Release 12".
std::string_view levelName(OutputLevel level);

// `time` in UTC to the second: "2024-05-01T09:30:00Z".
std::string utcTime(std::chrono::system_clock::time_point time);

}  // namespace morvane
