// What morvane-convert reports of a batch: the report line of each outcome (names escaped), the
// summary and interruption lines, and the BatchReporter's lines in the order reported, its
// counts, -q (only the drawings not translated cleanly, no summary) and a report file that
// cannot be written.
#include "convert/batch_report.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scratch_file.h"

namespace morvane {
namespace {

using Status = DrawingOutcome::Status;

DrawingJob job(const std::string& drawing, const std::string& dxf) {
  DrawingJob result;
  result.drawingPath = drawing;
  result.dxfPath = dxf;
  return result;
}

DrawingOutcome translated(OutputLevel level, std::int64_t records, std::int32_t deleted) {
  DrawingOutcome outcome;
  outcome.status = Status::translated;
  outcome.level = level;
  outcome.records = records;
  outcome.deleted = deleted;
  return outcome;
}

DrawingOutcome failed(long long offset, const std::string& reason, bool partialKept = false) {
  DrawingOutcome outcome;
  outcome.status = Status::failed;
  outcome.offset = offset;
  outcome.reason = reason;
  outcome.partialKept = partialKept;
  return outcome;
}

DrawingOutcome withStatus(Status status) {
  DrawingOutcome outcome;
  outcome.status = status;
  return outcome;
}

DrawingOutcome skipped() { return withStatus(Status::skipped); }

DrawingOutcome refused(const std::string& reason) {
  DrawingOutcome outcome = withStatus(Status::refused);
  outcome.reason = reason;
  return outcome;
}

DrawingOutcome partialLost(long long offset, const std::string& reason, const std::string& why) {
  DrawingOutcome outcome = failed(offset, reason);
  outcome.partialLost = why;
  return outcome;
}

DrawingOutcome warned(DrawingOutcome outcome, int count, const std::string& first, long long offset) {
  outcome.warnings = count;
  outcome.warning = first;
  outcome.warningOffset = offset;
  return outcome;
}

DrawingOutcome signatureTaken(DrawingOutcome outcome, const std::string& note) {
  outcome.signatureTaken = note;
  return outcome;
}

DrawingOutcome readIn(DrawingOutcome outcome, int codePage) {
  outcome.textCodePage = codePage;
  return outcome;
}

struct LineCase {
  const char* name;
  DrawingJob job;
  DrawingOutcome outcome;
  const char* line;
};

TEST(BatchReport, EachFormOfTheReportLine) {
  const std::vector<LineCase> cases = {
      {"translated at Release 9", job("dir/A.DWG", "dir/A.dxf"), translated(OutputLevel::release9, 1234, 56),
       "translated dir/A.DWG -> dir/A.dxf: Release 9, 1234 entity records, 56 deleted"},
      {"translated at 2.6x", job("B.dwg", "out/B.dxf"), translated(OutputLevel::release26, 7, 0),
       "translated B.dwg -> out/B.dxf: 2.6x, 7 entity records, 0 deleted"},
      {"translated, no entity records", job("EMPTY.DWG", "EMPTY.dxf"), translated(OutputLevel::release9, 0, 0),
       "translated EMPTY.DWG -> EMPTY.dxf: Release 9, 0 entity records, 0 deleted"},
      {"translated, one entity record", job("ONE.DWG", "ONE.dxf"), translated(OutputLevel::release9, 1, 0),
       "translated ONE.DWG -> ONE.dxf: Release 9, 1 entity record, 0 deleted"},
      {"translated, more records than 32 bits count", job("BIG.DWG", "BIG.dxf"),
       translated(OutputLevel::release26, 5000000000LL, 2147483647),
       "translated BIG.DWG -> BIG.dxf: 2.6x, 5000000000 entity records, 2147483647 deleted"},
      {"translated to standard output (-o -)", job("PLAN.DWG", "-"), translated(OutputLevel::release9, 12, 3),
       "translated PLAN.DWG -> standard output: Release 9, 12 entity records, 3 deleted"},
      {"failed at an offset", job("batch/C.DWG", "batch/C.dxf"),
       failed(4242, "the entity records walked from offset 4096 run past their section"),
       "failed     batch/C.DWG at offset 4242: the entity records walked from offset 4096 run past their section"},
      {"failed at offset 0", job("Z.DWG", "Z.dxf"), failed(0, "not a drawing"),
       "failed     Z.DWG at offset 0: not a drawing"},
      {"failed at an offset beyond 2 GB", job("H.DWG", "H.dxf"), failed(3000000000LL, "the entity section ends there"),
       "failed     H.DWG at offset 3000000000: the entity section ends there"},
      {"failed where no offset applies", job("batch/F.DWG", "batch/F.dxf"),
       failed(-1, "batch/F.DWG is too short for a drawing: 50 bytes, fewer than the 120 of its prologue"),
       "failed     batch/F.DWG: batch/F.DWG is too short for a drawing: 50 bytes, fewer than the 120 of its prologue"},
      {"failed, its partial DXF kept (--keep-partial)", job("batch/C.DWG", "batch/C.dxf"),
       failed(4242, "it stopped", true),
       "failed     batch/C.DWG at offset 4242: it stopped; partial DXF kept in batch/C.dxf"},
      {"failed without an offset, its partial DXF kept", job("D.DWG", "out/D.dxf"), failed(-1, "it stopped", true),
       "failed     D.DWG: it stopped; partial DXF kept in out/D.dxf"},
      {"failed, its partial DXF not kept (the disk full)", job("D.DWG", "out/D.dxf"),
       partialLost(7, "it stopped", "cannot write out/D.dxf: No space left on device"),
       "failed     D.DWG at offset 7: it stopped; partial DXF not kept: cannot write out/D.dxf: No space left on "
       "device"},
      {"translated with a warning", job("W.DWG", "W.dxf"),
       warned(translated(OutputLevel::release9, 10, 0), 1,
              "an entity record of the unrecognised kind 44 ends its block "
              "definition",
              1187),
       "warnings   W.DWG -> W.dxf: Release 9, 10 entity records, 0 deleted; translated with warnings: an entity "
       "record of the unrecognised kind 44 ends its block definition at offset 1187"},
      {"translated with three warnings", job("W.DWG", "W.dxf"),
       warned(translated(OutputLevel::release26, 4, 1), 3, "the first", 900),
       "warnings   W.DWG -> W.dxf: 2.6x, 4 entity records, 1 deleted; translated with warnings: the first at offset "
       "900; 3 warnings in all"},
      {"translated, an unknown signature taken for a level", job("U.DWG", "U.dxf"),
       signatureTaken(translated(OutputLevel::release9, 2, 0), "signature \"AC1005\" taken for Release 9"),
       "translated U.DWG -> U.dxf: Release 9, 2 entity records, 0 deleted; signature \"AC1005\" taken for Release 9"},
      {"translated at the drawing's level, its texts read in another code page than 437", job("R.DWG", "R.dxf"),
       readIn(signatureTaken(translated(OutputLevel::release9, 2, 0), "signature \"AC1005\" taken for Release 9"), 866),
       "translated R.DWG -> R.dxf: Release 9, 2 entity records, 0 deleted; texts read in code page 866; signature "
       "\"AC1005\" taken for Release 9"},
      {"refused", job("old/R12.DWG", "old/R12.dxf"),
       refused("A Release 11 or 12 drawing (AC1009): Morvane reads 2.6x and Release 9 drawings"),
       "refused    old/R12.DWG: A Release 11 or 12 drawing (AC1009): Morvane reads 2.6x and Release 9 "
       "drawings"},
      {"interrupted", job("I.DWG", "I.dxf"), withStatus(Status::interrupted),
       "interrupted I.DWG: abandoned, no DXF written"},
      {"never begun: no line", job("N.DWG", "N.dxf"), withStatus(Status::notBegun), ""},
      {"names with control characters are escaped", job("a\nb\x1b[2J.dwg", "a\nb\x1b[2J.dxf"), skipped(),
       "skipped    a\\nb\\x1b[2J.dwg: a\\nb\\x1b[2J.dxf exists"},
      {"a right-to-left override is shown, not obeyed", job("\u202egnp.dwg", "\u202egnp.dxf"), skipped(),
       "skipped    \\u202egnp.dwg: \\u202egnp.dxf exists"},
      {"skipped (--no-clobber)", job("dir/A.DWG", "dir/A.dxf"), skipped(), "skipped    dir/A.DWG: dir/A.dxf exists"},
      {"skipped, the DXF in the output folder", job("A.DWG", "out/A.dxf"), skipped(),
       "skipped    A.DWG: out/A.dxf exists"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(reportLine(c.job, c.outcome), c.line);
  }
}

struct SummaryCase {
  BatchCounts counts;
  const char* line;
};

TEST(BatchReport, SummaryLine) {
  const std::vector<SummaryCase> cases = {
      {{}, "0 drawings: 0 translated, 0 with warnings, 0 failed, 0 refused, 0 skipped"},
      {{.translated = 1}, "1 drawing: 1 translated, 0 with warnings, 0 failed, 0 refused, 0 skipped"},
      {{.warned = 1}, "1 drawing: 0 translated, 1 with warnings, 0 failed, 0 refused, 0 skipped"},
      {{.failed = 1}, "1 drawing: 0 translated, 0 with warnings, 1 failed, 0 refused, 0 skipped"},
      {{.refused = 1}, "1 drawing: 0 translated, 0 with warnings, 0 failed, 1 refused, 0 skipped"},
      {{.skipped = 1}, "1 drawing: 0 translated, 0 with warnings, 0 failed, 0 refused, 1 skipped"},
      {{.translated = 3, .warned = 1, .failed = 2, .refused = 4, .skipped = 1},
       "11 drawings: 3 translated, 1 with warnings, 2 failed, 4 refused, 1 skipped"},
      {{.translated = 10000, .failed = 200, .skipped = 30},
       "10230 drawings: 10000 translated, 0 with warnings, 200 failed, 0 refused, 30 skipped"},
      {{.translated = 2, .interrupted = 3, .notBegun = 5},
       "10 drawings: 2 translated, 0 with warnings, 0 failed, 0 refused, 0 skipped"},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(summaryLine(c.counts), c.line);
  }
  EXPECT_EQ(interruptedLine({.translated = 2, .failed = 1, .interrupted = 3, .notBegun = 5}, SIGINT),
            "interrupted by SIGINT: 3 drawings done, 3 abandoned, 5 not begun");
  EXPECT_EQ(interruptedLine({.skipped = 1}, SIGPIPE),
            "interrupted by SIGPIPE: 1 drawing done, 0 abandoned, 0 not begun");
}

using test::File;
using test::fileText;
using test::scratchFile;

struct Reported {
  DrawingJob job;
  DrawingOutcome outcome;
};

// A batch of every outcome, in the order the pool hands them on.
const std::vector<Reported>& batch() {
  static const std::vector<Reported> drawings = {
      {job("batch/A.DWG", "batch/A.dxf"), translated(OutputLevel::release9, 30, 2)},
      {job("batch/B.DWG", "batch/B.dxf"), failed(812, "it stopped")},
      {job("batch/C.DWG", "batch/C.dxf"), skipped()},
      {job("batch/D.DWG", "batch/D.dxf"), translated(OutputLevel::release26, 5, 0)},
      {job("batch/E.DWG", "batch/E.dxf"), failed(-1, "batch/E.DWG cannot be read", false)},
      {job("batch/F.DWG", "batch/F.dxf"), failed(90, "it stopped", true)},
      {job("batch/G.DWG", "batch/G.dxf"), warned(translated(OutputLevel::release9, 8, 0), 1, "a block ends early", 77)},
      {job("batch/H.DWG", "batch/H.dxf"), refused("not a DWG drawing")},
  };
  return drawings;
}

struct ReporterCase {
  const char* name;
  bool quiet;
  const char* text;
};

TEST(BatchReport, ReporterWritesTheLinesInOrderAndTheSummary) {
  const std::vector<ReporterCase> cases = {
      {"every drawing and the summary", false,
       "translated batch/A.DWG -> batch/A.dxf: Release 9, 30 entity records, 2 deleted\n"
       "failed     batch/B.DWG at offset 812: it stopped\n"
       "skipped    batch/C.DWG: batch/C.dxf exists\n"
       "translated batch/D.DWG -> batch/D.dxf: 2.6x, 5 entity records, 0 deleted\n"
       "failed     batch/E.DWG: batch/E.DWG cannot be read\n"
       "failed     batch/F.DWG at offset 90: it stopped; partial DXF kept in batch/F.dxf\n"
       "warnings   batch/G.DWG -> batch/G.dxf: Release 9, 8 entity records, 0 deleted; translated with warnings: a "
       "block ends early at offset 77\n"
       "refused    batch/H.DWG: not a DWG drawing\n"
       "8 drawings: 2 translated, 1 with warnings, 3 failed, 1 refused, 1 skipped\n"},
      {"-q: only the drawings not translated cleanly, no summary", true,
       "failed     batch/B.DWG at offset 812: it stopped\n"
       "failed     batch/E.DWG: batch/E.DWG cannot be read\n"
       "failed     batch/F.DWG at offset 90: it stopped; partial DXF kept in batch/F.dxf\n"
       "warnings   batch/G.DWG -> batch/G.dxf: Release 9, 8 entity records, 0 deleted; translated with warnings: a "
       "block ends early at offset 77\n"
       "refused    batch/H.DWG: not a DWG drawing\n"},
  };
  for (const ReporterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const File out = scratchFile();
    BatchReporter reporter(out.get(), c.quiet, nullptr);
    for (const Reported& drawing : batch()) reporter.report(drawing.job, drawing.outcome);
    reporter.finish(0);
    EXPECT_EQ(fileText(out.get()), c.text);
    // -q leaves lines out, not drawings out of the counts (they decide the exit code).
    EXPECT_EQ(reporter.counts().translated, 2u);
    EXPECT_EQ(reporter.counts().failed, 3u);
    EXPECT_EQ(reporter.counts().skipped, 1u);
    EXPECT_EQ(reporter.counts().warned, 1u);
    EXPECT_EQ(reporter.counts().refused, 1u);
    EXPECT_FALSE(reporter.counts().clean());
  }
}

TEST(BatchReport, AReportThatCannotBeWrittenIsNoticed) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  BatchReporter reporter(full, false, nullptr);
  reporter.report(job("A.DWG", "A.dxf"), translated(OutputLevel::release9, 3, 0));
  reporter.finish(0);
  EXPECT_FALSE(reporter.written());
  EXPECT_EQ(reporter.writeError(), ENOSPC);
  std::fclose(full);
}

TEST(BatchReport, ReporterWritesEachLineAsItIsReported) {
  const File out = scratchFile();
  BatchReporter reporter(out.get(), false, nullptr);
  reporter.report(job("A.DWG", "A.dxf"), translated(OutputLevel::release9, 3, 0));
  EXPECT_EQ(fileText(out.get()), "translated A.DWG -> A.dxf: Release 9, 3 entity records, 0 deleted\n")
      << "the line is written before the next drawing is reported, the summary only at the end";
  reporter.report(job("B.DWG", "B.dxf"), skipped());
  reporter.finish(0);
  EXPECT_EQ(fileText(out.get()),
            "translated A.DWG -> A.dxf: Release 9, 3 entity records, 0 deleted\n"
            "skipped    B.DWG: B.dxf exists\n"
            "2 drawings: 1 translated, 0 with warnings, 0 failed, 0 refused, 1 skipped\n");
}

// The font files not found, once for the batch after the summary: each by the drawings that name
// it, most first (in name order among equals); a drawing naming one twice counts once.
TEST(BatchReport, FontFilesNotFoundAreSummedUpOnceAfterTheSummary) {
  const File out = scratchFile();
  BatchReporter reporter(out.get(), false, nullptr);
  const auto drawing = [&](const std::string& name, std::vector<FontFile> files) {
    DrawingOutcome outcome;
    outcome.status = DrawingOutcome::Status::translated;
    outcome.level = OutputLevel::release12;
    outcome.fontFiles = std::move(files);
    reporter.report(DrawingJob{name, name + ".dxf", "", 0}, outcome);
  };
  drawing("A", {{"txt.shx", false}, {"romans.shx", false}, {"txt.shx", false}});
  drawing("B", {{"txt.shx", false}, {"es.shx", true}});
  drawing("C", {{"es.shx", true}});
  drawing("D", {{"gothic.shx", false}});
  reporter.finish(0);
  EXPECT_EQ(fileText(out.get()),
            "translated A -> A.dxf: Release 12, 0 entity records, 0 deleted, 0 text bytes above 127; font files: 3 "
            "not found\n"
            "translated B -> B.dxf: Release 12, 0 entity records, 0 deleted, 0 text bytes above 127; font files: "
            "es.shx (found), 1 not found\n"
            "translated C -> C.dxf: Release 12, 0 entity records, 0 deleted, 0 text bytes above 127; font files: "
            "es.shx (found)\n"
            "translated D -> D.dxf: Release 12, 0 entity records, 0 deleted, 0 text bytes above 127; font files: 1 "
            "not found\n"
            "4 drawings: 4 translated, 0 with warnings, 0 failed, 0 refused, 0 skipped\n"
            "3 drawings name shape files that were not found: txt.shx (2), gothic.shx (1), romans.shx (1); give "
            "--shapes DIR\n");
}

TEST(BatchReport, EmptyBatchWritesOnlyTheSummary) {
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "-q" : "without -q");
    const File out = scratchFile();
    BatchReporter reporter(out.get(), quiet, nullptr);
    reporter.finish(0);
    EXPECT_EQ(fileText(out.get()),
              quiet ? "" : "0 drawings: 0 translated, 0 with warnings, 0 failed, 0 refused, 0 skipped\n");
  }
}

}  // namespace
}  // namespace morvane
