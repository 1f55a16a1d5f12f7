// The command line of morvane-convert: its options and the drawings or directories to translate.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "convert/input_list.h"

namespace morvane {

// The DXF level asked for with -l: Release 12, the default, is written for every drawing; native
// is the drawing's own level (Release 9 where the drawing offers it, else 2.6x, the bytes that
// morvane writes; Release 10 for a Release 10 drawing); Release 10 is offered to Release 10
// drawings alone.
enum class LevelChoice { native, release26, release9, release10, release12 };

struct ConvertOptions {
  LevelChoice level = LevelChoice::release12;
  std::string outputDir;  // empty: beside each drawing; "-": standard output; NAME.dxf: that file
  int jobs = 0;           // drawings translated in parallel; 0 until parsed
  bool recursive = false;
  bool flat = false;         // --flat: each DXF below -o at its path relative to its own argument only
  bool keepPartial = false;  // --keep-partial or --salvage: keep a partial DXF, salvage the entities
  bool noClobber = false;
  bool svg = false;           // --svg: a picture of each drawing, NAME.svg beside its NAME.dxf
  bool index = false;         // --index: index.html of the batch in the output folder (with --svg)
  bool anySignature = false;  // translate files whose first bytes are no DWG signature
  bool follow = false;        // with -r, follow symbolic links to directories
  bool quiet = false;
  bool verbose = false;  // -v: the report lines name every font file, found or not
  bool help = false;
  bool version = false;
  std::vector<std::string> paths;
  bool drawingFromStandardInput = false;  // the one path is "-": the drawing is read from standard input
  // What is told of each drawing besides its report line: the manifest (--manifest, "-" for
  // standard output), the catalogue (--catalog), the self-check (--verify), the texts in both
  // (--texts); --info reads and describes the drawings without writing any DXF.
  std::string manifestPath;
  std::string catalogPath;
  bool verify = false;
  bool texts = false;
  bool info = false;
  // The drawings of a list (--files-from, "-" for standard input), NUL-separated with -0; the
  // part of the batch taken (--shard).
  std::string filesFrom;
  bool nulSeparated = false;
  Shard shard;
  bool preserveTime = false;           // each DXF file takes its drawing's modification time
  std::vector<std::string> arguments;  // the command line's, as given, for the manifest
  // At Release 12: the code page of the drawings' texts (--codepage), the Windows code page of
  // the DXF's bytes (--dxf-codepage; 0: the one that holds the texts' characters), and the
  // folders where the font and shape files are looked for after each drawing's own (--shapes,
  // in order).
  int codePage = 437;
  int dxfCodePage = 0;
  std::vector<std::string> shapeFolders;

  // The library's: each drawing's facts gathered for its report, as for a manifest line
  // (`reports`), and with --info the DXF translated in memory kept in the outcome (`keepsDxf`).
  bool reports = false;
  bool keepsDxf = false;

  bool toStandardOutput() const { return outputDir == "-"; }
  // -o NAME.dxf: the one drawing's DXF is that file.
  bool toOutputFile() const;
  // Whether the command line names several paths or a list: the DXF files below -o DIR then keep
  // the paths as given, not only the paths below them (unless --flat).
  bool keepsGivenPaths() const { return !flat && (paths.size() > 1 || !filesFrom.empty()); }
  // Whether each drawing's facts are gathered: its identity, its DXF file's and what it holds.
  bool describes() const { return !manifestPath.empty() || !catalogPath.empty() || verify || info || reports; }
};

// A command line that cannot be carried out; its text says why.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The value of -l ("2.6", "9", "12", "auto") and of --codepage ("866"). Throw UsageError.
LevelChoice parseLevel(const std::string& value);
int parseCodePage(const std::string& value);
// The value of --dxf-codepage ("ANSI_1251"): its number. Throws UsageError.
int parseDxfCodePage(const std::string& value);

// Parses the arguments after the program's name. `cores` is the default number of jobs.
// Throws UsageError; with --help or --version the other checks are left out.
ConvertOptions parseOptions(const std::vector<std::string>& arguments, int cores);

// The text of --help.
extern const char* const kHelpText;

}  // namespace morvane
