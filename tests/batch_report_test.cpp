// What morvane-convert reports of a batch: the report line of a drawing translated, failed (with
// and without an offset, with its partial DXF kept) and skipped, the summary line, and the
// BatchReporter's lines in the order reported, its counts and -q (only the failures, no summary).
#include "convert/batch_report.h"

#include <gtest/gtest.h>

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

DrawingOutcome skipped() {
  DrawingOutcome outcome;
  outcome.status = Status::skipped;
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
      {{0, 0, 0}, "0 drawings: 0 translated, 0 failed, 0 skipped"},
      {{1, 0, 0}, "1 drawing: 1 translated, 0 failed, 0 skipped"},
      {{0, 1, 0}, "1 drawing: 0 translated, 1 failed, 0 skipped"},
      {{0, 0, 1}, "1 drawing: 0 translated, 0 failed, 1 skipped"},
      {{2, 0, 0}, "2 drawings: 2 translated, 0 failed, 0 skipped"},
      {{4, 2, 0}, "6 drawings: 4 translated, 2 failed, 0 skipped"},
      {{3, 2, 1}, "6 drawings: 3 translated, 2 failed, 1 skipped"},
      {{10000, 200, 30}, "10230 drawings: 10000 translated, 200 failed, 30 skipped"},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(summaryLine(c.counts), c.line);
  }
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
       "6 drawings: 2 translated, 3 failed, 1 skipped\n"},
      {"-q: only the failures, no summary", true,
       "failed     batch/B.DWG at offset 812: it stopped\n"
       "failed     batch/E.DWG: batch/E.DWG cannot be read\n"
       "failed     batch/F.DWG at offset 90: it stopped; partial DXF kept in batch/F.dxf\n"},
  };
  for (const ReporterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const File out = scratchFile();
    BatchReporter reporter(out.get(), c.quiet, nullptr);
    for (const Reported& drawing : batch()) reporter.report(drawing.job, drawing.outcome);
    reporter.finish();
    EXPECT_EQ(fileText(out.get()), c.text);
    // -q leaves lines out, not drawings out of the counts (they decide the exit code).
    EXPECT_EQ(reporter.counts().translated, 2u);
    EXPECT_EQ(reporter.counts().failed, 3u);
    EXPECT_EQ(reporter.counts().skipped, 1u);
  }
}

TEST(BatchReport, ReporterWritesEachLineAsItIsReported) {
  const File out = scratchFile();
  BatchReporter reporter(out.get(), false, nullptr);
  reporter.report(job("A.DWG", "A.dxf"), translated(OutputLevel::release9, 3, 0));
  EXPECT_EQ(fileText(out.get()), "translated A.DWG -> A.dxf: Release 9, 3 entity records, 0 deleted\n")
      << "the line is written before the next drawing is reported, the summary only at the end";
  reporter.report(job("B.DWG", "B.dxf"), skipped());
  reporter.finish();
  EXPECT_EQ(fileText(out.get()),
            "translated A.DWG -> A.dxf: Release 9, 3 entity records, 0 deleted\n"
            "skipped    B.DWG: B.dxf exists\n"
            "2 drawings: 1 translated, 0 failed, 1 skipped\n");
}

TEST(BatchReport, EmptyBatchWritesOnlyTheSummary) {
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "-q" : "without -q");
    const File out = scratchFile();
    BatchReporter reporter(out.get(), quiet, nullptr);
    reporter.finish();
    EXPECT_EQ(fileText(out.get()), quiet ? "" : "0 drawings: 0 translated, 0 failed, 0 skipped\n");
  }
}

}  // namespace
}  // namespace morvane
