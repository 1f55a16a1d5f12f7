#include "convert/convert_options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <set>
#include <string_view>

#include "base/letter_case.h"
#include "platform/code_page.h"

namespace morvane {

const char* const kHelpText =
    "Usage: morvane-convert [options] PATH...\n"
    "Translates DWG drawings of releases 2.6x (AC1003), 9 (AC1004), 10 (AC1006), 2.10 (AC2.10),\n"
    "11 or 12 (AC1009) and 1.40 (AC1.40) into ASCII DXF files.\n"
    "Each PATH is a drawing or a directory, whose drawings (names ending in \".dwg\" in any\n"
    "case) are translated; - is a drawing read from standard input. For today's CAD and GIS\n"
    "programs keep the default level (Release 12); for the DXF files of the period, the bytes\n"
    "that morvane writes, give -l native.\n"
    "\n"
    "  -l, --level 12|native|2.6|9|10\n"
    "                          the DXF level; 12 (the default) is Release 12 (AC1009) for any\n"
    "                          drawing, read fully by today's programs; native (or auto) is the\n"
    "                          drawing's own level, Release 9 where the drawing offers it, else\n"
    "                          2.6x, and Release 10 (AC1006, also -l 10) for a Release 10\n"
    "                          drawing, which offers 10 and 12 alone, Release 2.10 (AC2.10)\n"
    "                          for a Release 2.10 drawing, which offers 2.10 and 12 alone; a\n"
    "                          Release 1.40 (AC1.40) drawing offers 12 alone; for a Release 11\n"
    "                          or 12 (AC1009) drawing native is 12, its own level\n"
    "      --codepage N        the DOS code page of the drawings' texts, 437 (the default), 737,\n"
    "                          850, 852, 857, 860, 863, 865 or 866, or a Windows one, 1250 to\n"
    "                          1254: the texts shown and stored are read in it at every level\n"
    "      --dxf-codepage ANSI_N\n"
    "                          at level 12: the Windows code page of the DXF's texts, ANSI_1250\n"
    "                          to ANSI_1254 (default: the one that holds the characters of\n"
    "                          --codepage: 1250 for 852, 1251 for 866, 1253 for 737, 1254 for\n"
    "                          857, 1252 for the others)\n"
    "      --shapes DIR        at level 12: look for the font and shape files that the\n"
    "                          drawings name in DIR too, after each drawing's own folder\n"
    "                          (repeatable)\n"
    "  -o, --output DIR        write the DXF files into DIR (default: beside each drawing), each\n"
    "                          at its drawing's path below its PATH; with several PATHs or\n"
    "                          --files-from, at the PATH as given followed by that path;\n"
    "                          -o NAME.dxf writes a single drawing's DXF to NAME.dxf, -o - to\n"
    "                          standard output\n"
    "      --flat              with -o DIR: each DXF at its path below its PATH alone, also\n"
    "                          with several PATHs or --files-from\n"
    "  -r, --recursive         take the drawings of each directory's whole tree\n"
    "  -j, --jobs N            translate N drawings in parallel (default: the number of cores\n"
    "                          it may run on, as taskset or a CPU set allows);\n"
    "                          with fewer drawings than N, the entity records of a drawing\n"
    "                          of 768 KiB or more are formatted on up to N / drawings threads\n"
    "      --keep-partial      keep the partial DXF of a drawing whose translation stopped;\n"
    "                          where it stopped before the entity records, translate those all\n"
    "                          the same (header and tables as far as they are readable)\n"
    "      --salvage           the same as --keep-partial\n"
    "      --svg               draw each DXF file's picture, NAME.svg beside NAME.dxf\n"
    "      --index             write index.html in the output folder: a row per drawing with\n"
    "                          its picture (--index implies --svg); a later batch adds its rows\n"
    "      --no-clobber        skip drawings whose DXF file exists\n"
    "      --any-signature     translate files that hold no DWG signature, as morvane does\n"
    "      --follow            with -r, follow symbolic links to directories\n"
    "  -q, --quiet             report only the drawings not translated cleanly (failed,\n"
    "                          refused, with warnings), and no summary\n"
    "  -v, --verbose           name every font file in the report lines, found or not (without\n"
    "                          it, those found and a count of the others)\n"
    "      --manifest FILE     write a JSON Lines manifest to FILE (- for standard output):\n"
    "                          one object per drawing as it ends, in input order, then a summary\n"
    "      --verify            read each DXF file back and check that it holds the entities\n"
    "                          translated, kind by kind; a difference fails the drawing\n"
    "      --info              read and describe the drawings without writing any DXF: a table\n"
    "                          on standard output, and the manifest's lines with --manifest\n"
    "      --texts             add the drawings' texts and block names (table and manifest)\n"
    "      --catalog FILE      put the drawings' facts and texts in the SQLite database FILE,\n"
    "                          with a full-text index; a drawing seen again is updated\n"
    "      --files-from FILE   take the drawings or directories named in FILE (- for standard\n"
    "                          input), one name a line\n"
    "  -0, --null              with --files-from: the names end with NUL, as find -print0\n"
    "                          writes them\n"
    "      --shard K/N         take only the K-th of N parts of the drawings (by sorted path)\n"
    "      --preserve-time     give each DXF file its drawing's modification time\n"
    "  -h, --help              show this help\n"
    "      --version           show the version\n"
    "\n"
    "One line per drawing and a summary go to standard output (to standard error with -o -).\n"
    "Exit code: 0 when every drawing was translated without a warning; 1 when any failed, was\n"
    "refused or translated with warnings, or the report could not be written; 2 for a usage\n"
    "error; 128 + the signal's number when a signal interrupted the batch (130 for Ctrl-C).\n";

namespace {

constexpr int kMostJobs = 1024;

// The number of `value` when it is one of `numbers`, else 0.
template <std::size_t N>
int numberAmong(std::string_view value, const std::array<int, N>& numbers) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (error != std::errc() || end != value.data() + value.size()) return 0;
  return std::find(numbers.begin(), numbers.end(), number) != numbers.end() ? number : 0;
}

int parseJobs(const std::string& value) {
  int jobs = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), jobs);
  if (error != std::errc() || end != value.data() + value.size() || jobs < 1 || jobs > kMostJobs)
    throw UsageError("the number of jobs must be a whole number from 1 to " + std::to_string(kMostJobs) + ", not '" +
                     value + "'");
  return jobs;
}

// Walks the arguments: options (with their values) and paths in any order; after "--" every
// argument is a path, and so is "-".
class ArgumentParser {
 public:
  explicit ArgumentParser(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  ConvertOptions parse() {
    bool optionsEnded = false;
    for (index_ = 0; index_ < arguments_.size(); ++index_) {
      const std::string& argument = arguments_[index_];
      if (optionsEnded || argument.size() < 2 || argument[0] != '-')
        options_.paths.push_back(argument);
      else if (argument == "--")
        optionsEnded = true;
      else if (argument[1] == '-')
        longOption(argument.substr(2));
      else
        shortOptions(argument.substr(1));
    }
    return options_;
  }

 private:
  void longOption(const std::string& text) {
    const std::size_t equals = text.find('=');
    const std::string name = text.substr(0, equals);
    const auto value = [&]() {
      if (equals != std::string::npos) return text.substr(equals + 1);
      return nextValue("--" + name);
    };
    const auto flag = [&](bool& target) {
      if (equals != std::string::npos) throw UsageError("option --" + name + " takes no value");
      target = true;
    };
    if (name == "level")
      options_.level = parseLevel(once("--level", value()));
    else if (name == "output")
      setOutput(once("--output", value()));
    else if (name == "jobs")
      options_.jobs = parseJobs(once("--jobs", value()));
    else if (name == "codepage")
      options_.codePage = parseCodePage(once("--codepage", value()));
    else if (name == "dxf-codepage")
      options_.dxfCodePage = parseDxfCodePage(once("--dxf-codepage", value()));
    else if (name == "shapes")
      options_.shapeFolders.push_back(nonEmpty("--shapes", value()));
    else if (name == "recursive")
      flag(options_.recursive);
    else if (name == "flat")
      flag(options_.flat);
    else if (name == "keep-partial" || name == "salvage")
      flag(options_.keepPartial);
    else if (name == "svg")
      flag(options_.svg);
    else if (name == "index")
      flag(options_.index);
    else if (name == "no-clobber")
      flag(options_.noClobber);
    else if (name == "any-signature")
      flag(options_.anySignature);
    else if (name == "follow")
      flag(options_.follow);
    else if (name == "quiet")
      flag(options_.quiet);
    else if (name == "verbose")
      flag(options_.verbose);
    else if (name == "manifest")
      options_.manifestPath = nonEmpty("--manifest", once("--manifest", value()));
    else if (name == "catalog")
      options_.catalogPath = nonEmpty("--catalog", once("--catalog", value()));
    else if (name == "files-from")
      options_.filesFrom = nonEmpty("--files-from", once("--files-from", value()));
    else if (name == "shard")
      options_.shard = parseShard(once("--shard", value()));
    else if (name == "verify")
      flag(options_.verify);
    else if (name == "info")
      flag(options_.info);
    else if (name == "texts")
      flag(options_.texts);
    else if (name == "null")
      flag(options_.nulSeparated);
    else if (name == "preserve-time")
      flag(options_.preserveTime);
    else if (name == "help")
      flag(options_.help);
    else if (name == "version")
      flag(options_.version);
    else
      throw UsageError("unknown option --" + name);
  }

  // A group of one-letter options ("-rq"); one that takes a value takes the rest of the group
  // ("-j8") or the next argument ("-j 8").
  void shortOptions(const std::string& group) {
    for (std::size_t i = 0; i < group.size(); ++i) {
      const char letter = group[i];
      const std::string rest = group.substr(i + 1);
      const auto value = [&]() { return rest.empty() ? nextValue(std::string("-") + letter) : rest; };
      switch (letter) {
        case 'l':
          options_.level = parseLevel(once("--level", value()));
          return;
        case 'o':
          setOutput(once("--output", value()));
          return;
        case 'j':
          options_.jobs = parseJobs(once("--jobs", value()));
          return;
        case 'r':
          options_.recursive = true;
          break;
        case 'q':
          options_.quiet = true;
          break;
        case 'v':
          options_.verbose = true;
          break;
        case '0':
          options_.nulSeparated = true;
          break;
        case 'h':
          options_.help = true;
          break;
        default:
          throw UsageError(std::string("unknown option -") + letter);
      }
    }
  }

  static std::string nonEmpty(const std::string& option, const std::string& name) {
    if (name.empty()) throw UsageError("the file name of " + option + " is empty");
    return name;
  }

  // The value of an option that takes one, given once: a second value would be taken in silence
  // for the first, or the first for it.
  std::string once(const std::string& option, std::string value) {
    if (!given_.insert(option).second) throw UsageError(option + " is given more than once: it takes one value");
    return value;
  }

  void setOutput(const std::string& directory) {
    if (directory.empty()) throw UsageError("the output's name is empty");
    options_.outputDir = directory;
  }

  std::string nextValue(const std::string& option) {
    if (index_ + 1 >= arguments_.size()) throw UsageError("option " + option + " needs a value");
    return arguments_[++index_];
  }

  const std::vector<std::string>& arguments_;
  std::size_t index_ = 0;
  ConvertOptions options_;
  std::set<std::string> given_;  // the options of one value given so far, by their long names
};

}  // namespace

bool ConvertOptions::toOutputFile() const { return outputDir.size() > 4 && endsWithIgnoringCase(outputDir, ".dxf"); }

LevelChoice parseLevel(const std::string& value) {
  if (value == "2.6") return LevelChoice::release26;
  if (value == "9") return LevelChoice::release9;
  if (value == "10") return LevelChoice::release10;
  if (value == "12") return LevelChoice::release12;
  if (value == "native" || value == "auto") return LevelChoice::native;
  throw UsageError("unknown level '" + value + "': the levels are 12, native (or auto), 2.6, 9 and 10");
}

int parseCodePage(const std::string& value) {
  if (const int number = numberAmong(value, CodePage::kNumbers)) return number;
  throw UsageError("unknown code page '" + value +
                   "': the code pages are 437, 737, 850, 852, 857, 860, 863, 865, 866 and 1250 to 1254");
}

// "ANSI_1251" in any case.
int parseDxfCodePage(const std::string& value) {
  constexpr std::string_view kPrefix = "ANSI_";
  const bool prefixed = value.size() > kPrefix.size() &&
                        std::equal(kPrefix.begin(), kPrefix.end(), value.begin(),
                                   [](char a, char b) { return a == std::toupper(static_cast<unsigned char>(b)); });
  if (const int number =
          prefixed ? numberAmong(std::string_view(value).substr(kPrefix.size()), CodePage::kDxfNumbers) : 0)
    return number;
  throw UsageError("unknown DXF code page '" + value + "': the DXF code pages are ANSI_1250 to ANSI_1254");
}

ConvertOptions parseOptions(const std::vector<std::string>& arguments, int cores) {
  ConvertOptions options = ArgumentParser(arguments).parse();
  options.arguments = arguments;
  if (options.help || options.version) return options;
  if (options.jobs == 0) options.jobs = cores > 0 ? cores : 1;
  if (options.paths.empty() && options.filesFrom.empty()) throw UsageError("no drawing or directory given");
  options.drawingFromStandardInput = std::find(options.paths.begin(), options.paths.end(), "-") != options.paths.end();
  if (options.drawingFromStandardInput) {
    if (options.paths.size() != 1 || !options.filesFrom.empty())
      throw UsageError("- reads one drawing from standard input: give it alone, without other drawings");
    if (!options.outputDir.empty() && !options.toStandardOutput() && !options.toOutputFile())
      throw UsageError("- reads one drawing from standard input: its DXF goes to -o NAME.dxf or to standard output");
    if (options.noClobber || options.preserveTime || options.info)
      throw UsageError("- reads one drawing from standard input: not with --no-clobber, --preserve-time or --info");
    if (options.outputDir.empty()) options.outputDir = "-";
  }
  if (options.toStandardOutput() && (options.paths.size() != 1 || !options.filesFrom.empty()))
    throw UsageError("-o - writes one drawing's DXF to standard output: give exactly one drawing");
  if (options.toOutputFile() && (options.paths.size() != 1 || !options.filesFrom.empty()))
    throw UsageError("-o " + options.outputDir + " writes one drawing's DXF file: give exactly one drawing");
  if (options.flat && (options.outputDir.empty() || options.toStandardOutput() || options.toOutputFile()))
    throw UsageError("--flat places the DXF files in the folder of -o DIR: give one");
  if (options.index && (options.outputDir.empty() || options.toStandardOutput() || options.toOutputFile() ||
                        options.info || options.manifestPath == "-"))
    throw UsageError(
        "--index writes index.html in the output folder: give -o DIR, and neither --info nor --manifest -");
  options.svg = options.svg || options.index;
  if (options.svg && (options.toStandardOutput() || options.info))
    throw UsageError("--svg draws the picture of each DXF file beside it: not with -o - or --info");
  if (options.nulSeparated && options.filesFrom.empty())
    throw UsageError("-0 reads the list of --files-from: give one");
  if (options.toStandardOutput() && options.manifestPath == "-")
    throw UsageError("-o - and --manifest - cannot both write to standard output");
  if (options.verify && (options.toStandardOutput() || options.info))
    throw UsageError("--verify reads each DXF file back from the disk: not with -o - or --info");
  if (options.info && (options.toStandardOutput() || !options.outputDir.empty() || options.keepPartial ||
                       options.noClobber || options.preserveTime))
    throw UsageError("--info writes no DXF: not with -o, --keep-partial, --no-clobber or --preserve-time");
  if (options.texts && options.manifestPath.empty() && options.catalogPath.empty() && !options.info)
    throw UsageError("--texts adds the texts to --info, --manifest or --catalog: give one of them");
  return options;
}

}  // namespace morvane
