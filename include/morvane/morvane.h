// Morvane's library: translates a binary DWG drawing of the 1980s into ASCII DXF, in memory or
// into a file, with its report (the facts that morvane-convert's manifest gives of it), through
// the translation that morvane-convert runs. Nothing here throws: a failure is the report's
// outcome and reason. Drawings may be translated on several threads at once, one each.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#if defined(_WIN32)
#define MORVANE_API
#else
#define MORVANE_API __attribute__((visibility("default")))
#endif

namespace morvane {

// How a drawing is translated: the DXF level ("12", "native" (or "auto"), "2.6", "9" or "10",
// as morvane-convert's -l), the DOS code page of the drawing's texts (as --codepage: 437, 850,
// 866...), at Release 12 the Windows code page of the DXF's texts (as --dxf-codepage:
// "ANSI_1250" to "ANSI_1254"; empty: the one that holds the characters of `codePage`) and the
// folders where the font and shape files that it names are looked for after the drawing's own
// (--shapes), and the threads that may format its entity records at once.
struct Options {
  std::string level = "12";
  int codePage = 437;
  std::string dxfCodePage{};
  std::vector<std::string> shapeFolders{};
  int threads = 1;
};

// What the translation of one drawing tells.
struct Report {
  // "translated", "translated_with_warnings", "failed" or "refused"; "refused" too for options
  // that cannot be carried out (`manifest` is then empty).
  std::string outcome;
  // Why it failed, was refused or showed damage, in the words of morvane-convert's report
  // line; empty when it translated cleanly. `offset` is the drawing offset the reason names, -1
  // when none applies.
  std::string reason;
  long long offset = -1;
  std::string signature;     // the drawing's first six bytes
  std::string release;       // "2.6x", "Release 9"...; empty for an unknown signature
  std::string levelWritten;  // "2.6x", "Release 9", "Release 10" or "Release 12"; empty when nothing was translated
  std::int64_t entityRecords = 0;                // the ENTITIES section's records walked, deleted ones too
  std::int32_t deletedRecords = 0;               // the deleted records among them
  int warnings = 0;                              // the damage passed over; `reason` tells the first
  std::map<std::string, std::int64_t> entities;  // the DXF's entities by kind ("LINE": 6)
  std::string sha256;                            // of the drawing's bytes
  // The drawing's line of morvane-convert's manifest (a JSON object, no line end): the fields
  // that the README's section "Manifest" lists, under the same names.
  std::string manifest;

  bool translated() const { return outcome == "translated" || outcome == "translated_with_warnings"; }
};

// A translation held in memory: the DXF's bytes (empty when the drawing was not translated) and
// the report.
struct Translation {
  std::string dxf;
  Report report;
};

// The drawing in the file at `drawingPath`, or the bytes `drawing` (`name` naming them in the
// report and in messages; the font and shape files are looked for in its folder first), into a
// DXF held in memory.
MORVANE_API Translation translate(const std::string& drawingPath, const Options& options = {}) noexcept;
MORVANE_API Translation translate(std::span<const std::uint8_t> drawing, const std::string& name,
                                  const Options& options = {}) noexcept;

// The same into the file `dxfPath`, which takes its name only once it is complete: a failure
// leaves any file of that name as it was, and the DXF never replaces the drawing itself. The
// report's manifest then holds the DXF file's facts.
MORVANE_API Report translateToFile(const std::string& drawingPath, const std::string& dxfPath,
                                   const Options& options = {}) noexcept;
MORVANE_API Report translateToFile(std::span<const std::uint8_t> drawing, const std::string& name,
                                   const std::string& dxfPath, const Options& options = {}) noexcept;

// The report of a translation without its DXF, as morvane-convert --info gives it.
MORVANE_API Report info(const std::string& drawingPath, const Options& options = {}) noexcept;

// Whether a file that begins with `firstBytes` (six bytes or more) is a drawing of a release that
// the library translates, by its signature: 1.40, 2.10, 2.6x, 9, 10, 11 and 12 (not a signature
// of no known release, which translate() reads as 2.6x or Release 9 all the same).
MORVANE_API bool isDrawing(std::span<const std::uint8_t> firstBytes) noexcept;

// Why `options` cannot be carried out, in plain words; empty when they can.
MORVANE_API std::string optionsProblem(const Options& options) noexcept;

// The library's version ("0.1.0").
MORVANE_API const char* version() noexcept;

}  // namespace morvane
