#include "entities/repeat_records.h"

#include <cstdlib>
#include <vector>

#include "base/format_text.h"

namespace morvane {

namespace {

// The lines of the DXF text `text`, which begins with a line end.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = text.find("\r\n", at);
    if (start == std::string_view::npos) break;
    const std::size_t end = text.find("\r\n", start + 2);
    lines.push_back(text.substr(start + 2, (end == std::string_view::npos ? text.size() : end) - start - 2));
    at = end == std::string_view::npos ? text.size() : end;
  }
  return lines;
}

// Writes `lines` (a group 0's value, then code and value lines, the last a code) with the points
// moved by dx, dy: groups 10 to 18 by dx, 20 to 28 by dy, but for a POLYLINE's own point, which
// only carries its elevation.
void writeMoved(TranslationRun& run, const std::vector<std::string_view>& lines, double dx, double dy) {
  std::string_view kind = lines.empty() ? "" : lines[0];
  const std::string_view lineEnd = "\r\n";
  run.dxf.writeFormatted(std::vector<std::string_view>{lineEnd, kind}, 0);
  for (std::size_t i = 1; i < lines.size(); i += 2) {
    const int code = std::atoi(std::string(lines[i]).c_str());
    run.dxf.writeFormatted(std::vector<std::string_view>{lineEnd, lines[i]}, 0);
    if (i + 1 == lines.size()) break;
    const std::string_view value = lines[i + 1];
    if (code == 0) kind = value;
    const bool x = code >= 10 && code <= 18, y = code >= 20 && code <= 28;
    if ((x || y) && kind != "POLYLINE")
      run.dxf.write("\n%lf", std::strtod(std::string(value).c_str(), nullptr) + (x ? dx : dy));
    else
      run.dxf.writeFormatted(std::vector<std::string_view>{lineEnd, value}, 0);
  }
}

}  // namespace

void RepeatedEntities::begin(TranslationRun& run, const EntityCommon& repeat) {
  repeatOffset_ = repeat.offset;
  repeatMark_ = run.dxf.mark();
  repeatCounted_ = writesRepeatRecords(run) && !run.openBlock;
  if (writesRepeatRecords(run)) {
    writeEntityHead(run, "REPEAT", repeat);
    writeCommonProperties(run, repeat);
    run.dxf.write("\n  0");
  }
  start_ = run.dxf.mark();
  entitiesBefore_.clear();
  for (const auto& [kind, count] : run.entitiesWritten) entitiesBefore_.emplace(kind, count);
  headsBefore_ = run.entityHeadsWritten;
  highBytesBefore_ = run.dxf.highBytes();
}

std::int64_t RepeatedEntities::abandon(TranslationRun& run) {
  if (writesRepeatRecords(run)) {
    const std::string body(
        run.dxf.text().substr(run.dxf.text().size() - static_cast<std::size_t>(run.dxf.mark() - *start_)));
    run.dxf.rollback(repeatMark_);
    run.dxf.writeFormatted(std::vector<std::string_view>{body}, 0);
  }
  if (repeatCounted_) {
    --run.entityHeadsWritten;
    const auto counted = run.entitiesWritten.find("REPEAT");
    if (--counted->second == 0) run.entitiesWritten.erase(counted);
  }
  start_.reset();
  return repeatOffset_;
}

std::string RepeatedEntities::end(TranslationRun& run, const EntityCommon& endrep, const RepeatCounts& counts,
                                  std::int64_t mostBytes) {
  const std::int64_t size = run.dxf.mark() - *start_;
  start_.reset();
  if (counts.columns < 1 || counts.rows < 1)
    return formatText("its ENDREP record repeats its entities in %d columns and %d rows", counts.columns, counts.rows);
  if (writesRepeatRecords(run)) {
    writeEntityHead(run, "ENDREP", endrep);
    writeCommonProperties(run, endrep);
    run.dxf.write("\n 70\n%6d\n 71\n%6d\n 40\n%lf\n 41\n%lf\n  0", counts.columns, counts.rows, counts.columnSpacing,
                  counts.rowSpacing);
    return "";
  }
  const std::int64_t copies = std::int64_t{counts.columns} * counts.rows - 1;
  if (size == 0 || copies == 0) return "";
  if (copies * size > mostBytes)
    return formatText("its ENDREP record repeats %ld bytes of DXF %d x %d times, more than the DXF may hold",
                      static_cast<long long>(size), counts.columns, counts.rows);
  const std::string body(run.dxf.text().substr(run.dxf.text().size() - static_cast<std::size_t>(size)));
  const std::vector<std::string_view> lines = linesOf(body);
  for (int row = 0; row < counts.rows; ++row)
    for (int column = 0; column < counts.columns; ++column)
      if (row != 0 || column != 0) writeMoved(run, lines, column * counts.columnSpacing, row * counts.rowSpacing);
  run.dxf.writeFormatted({}, (run.dxf.highBytes() - highBytesBefore_) * copies);
  run.entityHeadsWritten += (run.entityHeadsWritten - headsBefore_) * copies;
  for (auto& [kind, count] : run.entitiesWritten) {
    const auto before = entitiesBefore_.find(kind);
    count += (count - (before == entitiesBefore_.end() ? 0 : before->second)) * copies;
  }
  return "";
}

}  // namespace morvane
