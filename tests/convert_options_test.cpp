// The command line of morvane-convert as parseOptions reads it: every option in its short, long
// and "=" forms with its values, grouped one-letter options, paths among and after the options,
// --help and --version, and the usage errors (the UsageError texts that the program prints
// before it ends with exit code 2).
#include "convert/convert_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvane {
namespace {

using Arguments = std::vector<std::string>;

// The options as one line, every field shown, so that a case's expectation is one text:
// "level 12, output '', jobs 4, flags none, paths A.DWG".
std::string described(const ConvertOptions& options) {
  std::string text = "level ";
  switch (options.level) {
    case LevelChoice::native:
      text += "native";
      break;
    case LevelChoice::release26:
      text += "2.6";
      break;
    case LevelChoice::release9:
      text += "9";
      break;
    case LevelChoice::release10:
      text += "10";
      break;
    case LevelChoice::release12:
      text += "12";
      break;
  }
  text += ", output '" + options.outputDir + "', jobs " + std::to_string(options.jobs) + ", flags";
  std::string flags;
  if (options.recursive) flags += " recursive";
  if (options.flat) flags += " flat";
  if (options.drawingFromStandardInput) flags += " standard-input";
  if (options.keepPartial) flags += " keep-partial";
  if (options.noClobber) flags += " no-clobber";
  if (options.anySignature) flags += " any-signature";
  if (options.follow) flags += " follow";
  if (options.quiet) flags += " quiet";
  if (options.help) flags += " help";
  if (options.version) flags += " version";
  if (options.verify) flags += " verify";
  if (options.info) flags += " info";
  if (options.texts) flags += " texts";
  if (options.nulSeparated) flags += " null";
  if (options.preserveTime) flags += " preserve-time";
  text += flags.empty() ? " none" : flags;
  text += ", paths";
  for (const std::string& path : options.paths) text += " " + path;
  // The options of the manifest, the catalogue and the input list, where given.
  if (!options.manifestPath.empty()) text += ", manifest '" + options.manifestPath + "'";
  if (!options.catalogPath.empty()) text += ", catalog '" + options.catalogPath + "'";
  if (!options.filesFrom.empty()) text += ", files from '" + options.filesFrom + "'";
  if (options.shard.parts != 1)
    text += ", shard " + std::to_string(options.shard.part) + " of " + std::to_string(options.shard.parts);
  return text;
}

std::string shown(const Arguments& arguments) {
  std::string text = "morvane-convert";
  for (const std::string& argument : arguments) text += " '" + argument + "'";
  return text;
}

// The UsageError's text for the arguments, or "(accepted)" when they parse.
std::string usageError(const Arguments& arguments, int cores = 4) {
  try {
    parseOptions(arguments, cores);
  } catch (const UsageError& error) {
    return error.what();
  }
  return "(accepted)";
}

struct ParseCase {
  const char* name;
  Arguments arguments;
  int cores;
  const char* expected;  // described(options)
};

TEST(ConvertOptions, EveryOptionAndItsValues) {
  const std::vector<ParseCase> cases = {
      {"defaults: Release 12, beside each drawing, a job per core",
       {"A.DWG"},
       6,
       "level 12, output '', jobs 6, flags none, paths A.DWG"},
      {"no core count known: one job", {"A.DWG"}, 0, "level 12, output '', jobs 1, flags none, paths A.DWG"},
      {"-l 2.6", {"-l", "2.6", "A.DWG"}, 4, "level 2.6, output '', jobs 4, flags none, paths A.DWG"},
      {"-l 9", {"-l", "9", "A.DWG"}, 4, "level 9, output '', jobs 4, flags none, paths A.DWG"},
      {"-l 10", {"-l", "10", "A.DWG"}, 4, "level 10, output '', jobs 4, flags none, paths A.DWG"},
      {"-l native", {"-l", "native", "A.DWG"}, 4, "level native, output '', jobs 4, flags none, paths A.DWG"},
      {"-l auto, the synonym of native",
       {"--level=auto", "A.DWG"},
       4,
       "level native, output '', jobs 4, flags none, paths A.DWG"},
      {"-l9", {"-l9", "A.DWG"}, 4, "level 9, output '', jobs 4, flags none, paths A.DWG"},
      {"--level 2.6", {"--level", "2.6", "A.DWG"}, 4, "level 2.6, output '', jobs 4, flags none, paths A.DWG"},
      {"--level=9", {"--level=9", "A.DWG"}, 4, "level 9, output '', jobs 4, flags none, paths A.DWG"},
      {"-o DIR", {"-o", "out", "A.DWG"}, 4, "level 12, output 'out', jobs 4, flags none, paths A.DWG"},
      {"-o NAME.dxf with one drawing",
       {"-o", "plan.DXF", "A.DWG"},
       4,
       "level 12, output 'plan.DXF', jobs 4, flags none, paths A.DWG"},
      {"--flat with -o DIR",
       {"--flat", "-o", "out", "A", "B"},
       4,
       "level 12, output 'out', jobs 4, flags flat, paths A B"},
      {"- after --: standard input to standard output",
       {"--", "-"},
       4,
       "level 12, output '-', jobs 4, flags standard-input, paths -"},
      {"- to -o NAME.dxf", {"-", "-o", "x.dxf"}, 4, "level 12, output 'x.dxf', jobs 4, flags standard-input, paths -"},
      {"-oDIR", {"-oout/dxf", "A.DWG"}, 4, "level 12, output 'out/dxf', jobs 4, flags none, paths A.DWG"},
      {"--output DIR", {"--output", "out", "A.DWG"}, 4, "level 12, output 'out', jobs 4, flags none, paths A.DWG"},
      {"--output=DIR", {"--output=out", "A.DWG"}, 4, "level 12, output 'out', jobs 4, flags none, paths A.DWG"},
      {"-o - with one drawing", {"-o", "-", "A.DWG"}, 4, "level 12, output '-', jobs 4, flags none, paths A.DWG"},
      {"-r", {"-r", "dir"}, 4, "level 12, output '', jobs 4, flags recursive, paths dir"},
      {"--recursive", {"--recursive", "dir"}, 4, "level 12, output '', jobs 4, flags recursive, paths dir"},
      {"-j 8", {"-j", "8", "A.DWG"}, 4, "level 12, output '', jobs 8, flags none, paths A.DWG"},
      {"-j8", {"-j8", "A.DWG"}, 4, "level 12, output '', jobs 8, flags none, paths A.DWG"},
      {"-j 1, the fewest", {"-j", "1", "A.DWG"}, 4, "level 12, output '', jobs 1, flags none, paths A.DWG"},
      {"-j 1024, the most", {"-j", "1024", "A.DWG"}, 4, "level 12, output '', jobs 1024, flags none, paths A.DWG"},
      {"--jobs N", {"--jobs", "3", "A.DWG"}, 4, "level 12, output '', jobs 3, flags none, paths A.DWG"},
      {"--jobs=N", {"--jobs=16", "A.DWG"}, 4, "level 12, output '', jobs 16, flags none, paths A.DWG"},
      {"--keep-partial",
       {"--keep-partial", "A.DWG"},
       4,
       "level 12, output '', jobs 4, flags keep-partial, paths A.DWG"},
      {"--no-clobber", {"--no-clobber", "A.DWG"}, 4, "level 12, output '', jobs 4, flags no-clobber, paths A.DWG"},
      {"--any-signature and --follow",
       {"--any-signature", "-r", "--follow", "dir"},
       4,
       "level 12, output '', jobs 4, flags recursive any-signature follow, paths dir"},
      {"-q", {"-q", "A.DWG"}, 4, "level 12, output '', jobs 4, flags quiet, paths A.DWG"},
      {"--quiet", {"--quiet", "A.DWG"}, 4, "level 12, output '', jobs 4, flags quiet, paths A.DWG"},
      {"one-letter options grouped, the last taking the group's rest",
       {"-rqj3", "dir"},
       4,
       "level 12, output '', jobs 3, flags recursive quiet, paths dir"},
      {"one-letter options grouped, the last taking the next argument",
       {"-qrl", "2.6", "dir"},
       4,
       "level 2.6, output '', jobs 4, flags recursive quiet, paths dir"},
      {"everything at once, options and paths in any order",
       {"A.DWG", "-r", "--level=2.6", "dir", "-o", "out", "--keep-partial", "-j", "2", "--no-clobber", "-q", "B.dwg"},
       4,
       "level 2.6, output 'out', jobs 2, flags recursive keep-partial no-clobber quiet, paths A.DWG dir B.dwg"},
      {"\"-\" alone is a path: standard input, its DXF to standard output",
       {"-"},
       4,
       "level 12, output '-', jobs 4, flags standard-input, paths -"},
      {"after \"--\" every argument is a path",
       {"-q", "--", "-r", "--help", "A.DWG"},
       4,
       "level 12, output '', jobs 4, flags quiet, paths -r --help A.DWG"},
      {"a value may begin with '-'",
       {"-o", "-r", "A.DWG"},
       4,
       "level 12, output '-r', jobs 4, flags none, paths A.DWG"},
      {"--manifest FILE, --verify, --preserve-time",
       {"--manifest", "m.jsonl", "--verify", "--preserve-time", "A.DWG"},
       4,
       "level 12, output '', jobs 4, flags verify preserve-time, paths A.DWG, manifest 'm.jsonl'"},
      {"--manifest=- and --catalog=FILE with --texts",
       {"--manifest=-", "--catalog=c.sqlite", "--texts", "A.DWG"},
       4,
       "level 12, output '', jobs 4, flags texts, paths A.DWG, manifest '-', catalog 'c.sqlite'"},
      {"--info --texts", {"--info", "--texts", "dir"}, 4, "level 12, output '', jobs 4, flags info texts, paths dir"},
      {"--files-from - -0, no path",
       {"--files-from", "-", "-0"},
       4,
       "level 12, output '', jobs 4, flags null, paths, files from '-'"},
      {"--files-from=FILE --null with a path too",
       {"--files-from=list", "--null", "A.DWG"},
       4,
       "level 12, output '', jobs 4, flags null, paths A.DWG, files from 'list'"},
      {"-0 grouped",
       {"-r0", "--files-from", "list"},
       4,
       "level 12, output '', jobs 4, flags recursive null, paths, files from 'list'"},
      {"--shard K/N", {"--shard", "2/4", "dir"}, 4, "level 12, output '', jobs 4, flags none, paths dir, shard 2 of 4"},
      {"--shard=N/N", {"--shard=4/4", "dir"}, 4, "level 12, output '', jobs 4, flags none, paths dir, shard 4 of 4"},
      {"-h is --help", {"-h"}, 4, "level 12, output '', jobs 0, flags help, paths"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + shown(c.arguments));
    ConvertOptions options;
    ASSERT_NO_THROW(options = parseOptions(c.arguments, c.cores)) << usageError(c.arguments, c.cores);
    EXPECT_EQ(described(options), c.expected);
    EXPECT_EQ(options.toStandardOutput(), options.outputDir == "-");
  }
}

TEST(ConvertOptions, HelpAndVersionLeaveOutTheOtherChecks) {
  const std::vector<ParseCase> cases = {
      {"--help alone", {"--help"}, 4, "level 12, output '', jobs 0, flags help, paths"},
      {"--version alone", {"--version"}, 4, "level 12, output '', jobs 0, flags version, paths"},
      {"--help with -o - and two drawings",
       {"--help", "-o", "-", "A.DWG", "B.DWG"},
       4,
       "level 12, output '-', jobs 0, flags help, paths A.DWG B.DWG"},
      {"--version after other options",
       {"-q", "-j", "2", "--version"},
       4,
       "level 12, output '', jobs 2, flags quiet version, paths"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + shown(c.arguments));
    ConvertOptions options;
    ASSERT_NO_THROW(options = parseOptions(c.arguments, c.cores)) << usageError(c.arguments, c.cores);
    EXPECT_EQ(described(options), c.expected);
  }
  // The arguments are still read: a wrong one is still an error.
  EXPECT_EQ(usageError({"--help", "--frobnicate"}), "unknown option --frobnicate");
  EXPECT_EQ(usageError({"--help=all"}), "option --help takes no value");
  EXPECT_EQ(usageError({"--version", "-j", "0"}), "the number of jobs must be a whole number from 1 to 1024, not '0'");
}

struct ErrorCase {
  const char* name;
  Arguments arguments;
  const char* message;
};

TEST(ConvertOptions, UsageErrorsSayWhy) {
  const std::vector<ErrorCase> cases = {
      {"nothing given", {}, "no drawing or directory given"},
      {"options but no path", {"-q", "-j", "2"}, "no drawing or directory given"},
      {"only options after which \"--\" gives nothing", {"-r", "--"}, "no drawing or directory given"},
      {"unknown long option", {"--frobnicate", "A.DWG"}, "unknown option --frobnicate"},
      {"unknown long option with a value", {"--frobnicate=1", "A.DWG"}, "unknown option --frobnicate"},
      {"unknown one-letter option", {"-x", "A.DWG"}, "unknown option -x"},
      {"unknown letter in a group", {"-rqx", "A.DWG"}, "unknown option -x"},
      {"a long flag given a value", {"--quiet=yes", "A.DWG"}, "option --quiet takes no value"},
      {"--recursive given a value", {"--recursive=1", "A.DWG"}, "option --recursive takes no value"},
      {"--keep-partial given a value", {"--keep-partial=no", "A.DWG"}, "option --keep-partial takes no value"},
      {"--no-clobber given a value", {"--no-clobber=", "A.DWG"}, "option --no-clobber takes no value"},
      {"-l given twice", {"-l", "9", "--level=native", "A.DWG"}, "--level is given more than once: it takes one value"},
      {"-o given twice", {"-oa", "-o", "a", "A.DWG"}, "--output is given more than once: it takes one value"},
      {"--codepage given twice",
       {"--codepage", "850", "--codepage", "437", "A.DWG"},
       "--codepage is given more than once: it takes one value"},
      {"--catalog given twice",
       {"--catalog=a", "--catalog=b", "A.DWG"},
       "--catalog is given more than once: it takes one value"},
      {"--files-from given twice",
       {"--files-from", "a", "--files-from", "b"},
       "--files-from is given more than once: it takes one value"},
      {"--shard given twice",
       {"--shard", "1/2", "--shard", "2/2", "A.DWG"},
       "--shard is given more than once: it takes one value"},
      {"-l 13", {"-l", "13", "A.DWG"}, "unknown level '13': the levels are 12, native (or auto), 2.6, 9 and 10"},
      {"-l bad", {"-l", "bad", "A.DWG"}, "unknown level 'bad': the levels are 12, native (or auto), 2.6, 9 and 10"},
      {"--level=2.6x",
       {"--level=2.6x", "A.DWG"},
       "unknown level '2.6x': the levels are 12, native (or auto), 2.6, 9 and 10"},
      {"--level= (empty)",
       {"--level=", "A.DWG"},
       "unknown level '': the levels are 12, native (or auto), 2.6, 9 and 10"},
      {"-j 0", {"-j", "0", "A.DWG"}, "the number of jobs must be a whole number from 1 to 1024, not '0'"},
      {"-j 1025", {"-j", "1025", "A.DWG"}, "the number of jobs must be a whole number from 1 to 1024, not '1025'"},
      {"-j -1", {"-j", "-1", "A.DWG"}, "the number of jobs must be a whole number from 1 to 1024, not '-1'"},
      {"--jobs=many", {"--jobs=many", "A.DWG"}, "the number of jobs must be a whole number from 1 to 1024, not 'many'"},
      {"-j4x", {"-j4x", "A.DWG"}, "the number of jobs must be a whole number from 1 to 1024, not '4x'"},
      {"-j 2.5", {"-j", "2.5", "A.DWG"}, "the number of jobs must be a whole number from 1 to 1024, not '2.5'"},
      {"--jobs= (empty)", {"--jobs=", "A.DWG"}, "the number of jobs must be a whole number from 1 to 1024, not ''"},
      {"-j beyond an int",
       {"-j", "99999999999", "A.DWG"},
       "the number of jobs must be a whole number from 1 to 1024, not '99999999999'"},
      {"-l without its value", {"A.DWG", "-l"}, "option -l needs a value"},
      {"-o without its value", {"A.DWG", "-o"}, "option -o needs a value"},
      {"-j without its value", {"A.DWG", "-j"}, "option -j needs a value"},
      {"-j ending a group without its value", {"A.DWG", "-rj"}, "option -j needs a value"},
      {"--level without its value", {"--level"}, "option --level needs a value"},
      {"--output without its value", {"A.DWG", "--output"}, "option --output needs a value"},
      {"--jobs without its value", {"A.DWG", "--jobs"}, "option --jobs needs a value"},
      {"-o with an empty name", {"-o", "", "A.DWG"}, "the output's name is empty"},
      {"--output= with an empty name", {"--output=", "A.DWG"}, "the output's name is empty"},
      {"-o - with two drawings",
       {"-o", "-", "A.DWG", "B.DWG"},
       "-o - writes one drawing's DXF to standard output: give exactly one drawing"},
      {"--output=- with three paths",
       {"A.DWG", "--output=-", "dir", "B.DWG"},
       "-o - writes one drawing's DXF to standard output: give exactly one drawing"},
      {"-o - with no drawing", {"-o", "-"}, "no drawing or directory given"},
      {"-o - with a list",
       {"-o", "-", "--files-from", "list", "A.DWG"},
       "-o - writes one drawing's DXF to standard output: give exactly one drawing"},
      {"-o NAME.dxf with two drawings",
       {"-o", "plan.dxf", "A.DWG", "B.DWG"},
       "-o plan.dxf writes one drawing's DXF file: give exactly one drawing"},
      {"-o NAME.dxf with a list",
       {"--files-from", "list", "-o", "plan.dxf"},
       "-o plan.dxf writes one drawing's DXF file: give exactly one drawing"},
      {"- with another drawing",
       {"-", "A.DWG"},
       "- reads one drawing from standard input: give it alone, without other drawings"},
      {"- with a list",
       {"--files-from", "list", "-"},
       "- reads one drawing from standard input: give it alone, without other drawings"},
      {"- with -o DIR",
       {"-o", "out", "-"},
       "- reads one drawing from standard input: its DXF goes to -o NAME.dxf or to standard output"},
      {"- with --preserve-time",
       {"--preserve-time", "-"},
       "- reads one drawing from standard input: not with --no-clobber, --preserve-time or --info"},
      {"--flat without -o", {"--flat", "A", "B"}, "--flat places the DXF files in the folder of -o DIR: give one"},
      {"--flat with -o -", {"--flat", "-o", "-", "A"}, "--flat places the DXF files in the folder of -o DIR: give one"},
      {"--index with -o NAME.dxf",
       {"--index", "-o", "a.dxf", "A.DWG"},
       "--index writes index.html in the output folder: give -o DIR, and neither --info nor --manifest -"},
      {"--manifest with an empty name", {"--manifest=", "A.DWG"}, "the file name of --manifest is empty"},
      {"--catalog without its value", {"A.DWG", "--catalog"}, "option --catalog needs a value"},
      {"--verify given a value", {"--verify=yes", "A.DWG"}, "option --verify takes no value"},
      {"-0 without --files-from", {"-0", "A.DWG"}, "-0 reads the list of --files-from: give one"},
      {"-o - and --manifest -",
       {"-o", "-", "--manifest", "-", "A.DWG"},
       "-o - and --manifest - cannot both write to standard output"},
      {"--verify with -o -",
       {"--verify", "-o", "-", "A.DWG"},
       "--verify reads each DXF file back from the disk: not with -o - or --info"},
      {"--verify with --info",
       {"--verify", "--info", "A.DWG"},
       "--verify reads each DXF file back from the disk: not with -o - or --info"},
      {"--info with -o",
       {"--info", "-o", "out", "A.DWG"},
       "--info writes no DXF: not with -o, --keep-partial, --no-clobber or --preserve-time"},
      {"--info with --preserve-time",
       {"--info", "--preserve-time", "A.DWG"},
       "--info writes no DXF: not with -o, --keep-partial, --no-clobber or --preserve-time"},
      {"--texts alone",
       {"--texts", "A.DWG"},
       "--texts adds the texts to --info, --manifest or --catalog: give one of them"},
      {"--shard 0/4", {"--shard", "0/4", "dir"}, "--shard takes K/N, the K-th of N parts, with 1 <= K <= N: 0/4"},
      {"--shard 5/4", {"--shard=5/4", "dir"}, "--shard takes K/N, the K-th of N parts, with 1 <= K <= N: 5/4"},
      {"--shard 2", {"--shard", "2", "dir"}, "--shard takes K/N, the K-th of N parts, with 1 <= K <= N: 2"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + shown(c.arguments));
    EXPECT_EQ(usageError(c.arguments), c.message);
  }
}

TEST(ConvertOptions, TheCodePagesOfTheTextsAndOfTheDxf) {
  const struct {
    Arguments arguments;
    int codePage;
    int dxfCodePage;
  } accepted[] = {
      {{"A.DWG"}, 437, 0},
      {{"--codepage", "866", "A.DWG"}, 866, 0},
      {{"--codepage=737", "--dxf-codepage", "ANSI_1253", "A.DWG"}, 737, 1253},
      {{"--dxf-codepage=ansi_1250", "A.DWG"}, 437, 1250},
      {{"--codepage", "1251", "A.DWG"}, 1251, 0},
  };
  for (const auto& c : accepted) {
    SCOPED_TRACE(shown(c.arguments));
    const ConvertOptions options = parseOptions(c.arguments, 4);
    EXPECT_EQ(options.codePage, c.codePage);
    EXPECT_EQ(options.dxfCodePage, c.dxfCodePage);
  }
  const std::vector<std::pair<Arguments, std::string>> refused = {
      {{"--codepage", "1255", "A.DWG"},
       "unknown code page '1255': the code pages are 437, 737, 850, 852, 857, 860, 863, 865, 866 and 1250 to 1254"},
      {{"--codepage", "866x", "A.DWG"},
       "unknown code page '866x': the code pages are 437, 737, 850, 852, 857, 860, 863, 865, 866 and 1250 to 1254"},
      {{"--dxf-codepage", "1251", "A.DWG"},
       "unknown DXF code page '1251': the DXF code pages are ANSI_1250 to ANSI_1254"},
      {{"--dxf-codepage", "ANSI_866", "A.DWG"},
       "unknown DXF code page 'ANSI_866': the DXF code pages are ANSI_1250 to ANSI_1254"},
      {{"--dxf-codepage", "ANSI_", "A.DWG"},
       "unknown DXF code page 'ANSI_': the DXF code pages are ANSI_1250 to ANSI_1254"},
  };
  for (const auto& [arguments, message] : refused) EXPECT_EQ(usageError(arguments), message) << shown(arguments);
}

TEST(ConvertOptions, HelpTextNamesEveryOptionAndTheExitCodes) {
  const std::string help = kHelpText;
  EXPECT_EQ(help.rfind("Usage: morvane-convert [options] PATH...\n", 0), 0u) << help;
  const std::vector<std::string> lines = {
      "case) are translated; - is a drawing read from standard input. For today's CAD and GIS\n"
      "programs keep the default level (Release 12); for the DXF files of the period, the bytes\n"
      "that morvane writes, give -l native.\n",
      "\n  -l, --level 12|native|2.6|9|10\n",
      "\n      --codepage N        the DOS code page of the drawings' texts, 437 (the default), 737,\n",
      "\n      --shapes DIR        at level 12: look for the font and shape files that the\n",
      "\n  -o, --output DIR        write the DXF files into DIR",
      "at its drawing's path below its PATH; with several PATHs or\n"
      "                          --files-from, at the PATH as given followed by that path;\n"
      "                          -o NAME.dxf writes a single drawing's DXF to NAME.dxf, -o - to\n"
      "                          standard output\n",
      "\n      --flat              with -o DIR: each DXF at its path below its PATH alone, also\n",
      "\n  -r, --recursive         take the drawings of each directory's whole tree\n",
      "\n  -j, --jobs N            translate N drawings in parallel (default: the number of cores\n",
      "\n      --keep-partial      keep the partial DXF of a drawing whose translation stopped;\n",
      "\n      --salvage           the same as --keep-partial\n",
      "\n      --no-clobber        skip drawings whose DXF file exists\n",
      "\n      --any-signature     translate files that hold no DWG signature, as morvane does\n",
      "\n      --follow            with -r, follow symbolic links to directories\n",
      "\n  -q, --quiet             report only the drawings not translated cleanly (failed,\n",
      "\n  -h, --help              show this help\n",
      "\n      --version           show the version\n",
      "\nExit code: 0 when every drawing was translated without a warning; 1 when any failed, was\n",
      "(130 for Ctrl-C).\n",
  };
  for (const std::string& line : lines) EXPECT_NE(help.find(line), std::string::npos) << line;
  EXPECT_EQ(help.back(), '\n');
}

}  // namespace
}  // namespace morvane
