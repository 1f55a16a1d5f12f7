#include "archive/manifest.h"

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "base/utf8_text.h"
#include "platform/file_truncation.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

Json text(std::string_view bytes) { return utf8Text(bytes); }

// A text that is empty when it does not apply, or a number that is negative then: null.
Json textOrNull(std::string_view bytes) { return bytes.empty() ? Json() : text(bytes); }

Json textList(const std::vector<std::string>& list) {
  Json array = Json::array();
  for (const std::string& name : list) array.push_back(text(name));
  return array;
}

// The names of a DXF file, in its code page.
Json dxfNames(const std::vector<std::string>& list, const DxfContents& contents) {
  Json array = Json::array();
  for (const std::string& name : list) array.push_back(contents.utf8Of(name));
  return array;
}

Json point(const std::optional<DxfPoint>& stored) { return stored ? Json::array({stored->x, stored->y}) : Json(); }

// A file's path as text (utf8Text) and, where its bytes are no UTF-8, the bytes themselves in
// base64, which a script decodes to open the file.
Json file(const std::string& path, const FileFacts& facts) {
  return {{"path", text(path)},
          {"path_bytes", isUtf8(path) ? Json() : Json(base64(path))},
          {"size", facts.size},
          {"sha256", textOrNull(facts.sha256)},
          {"modified", textOrNull(facts.modified)}};
}

// The records of the drawing by what they are, and whether they make up its own entity count (the
// header's): the ENTITIES section's records but its jump records, and the block definitions'
// records, their BLOCK and ENDBLK records too. VERTEX, SEQEND and ATTRIB records are among the
// ENTITIES section's, one entity each, as the DXF read back counts them.
Json recordCounts(const DrawingRecord& record) {
  const std::int64_t counted = record.entityRecords - record.jumpRecords + record.blockRecords;
  Json counts = {{"entities_section", record.entityRecords},
                 {"extra_section", record.extraRecords},
                 {"deleted", record.deletedRecords},
                 {"jump", record.jumpRecords},
                 {"block_definitions", record.blockRecords},
                 {"checksums_checked", record.checksumsChecked},
                 {"checksums_failed", record.checksumsFailed},
                 {"counted", counted},
                 {"vertex_seqend", nullptr},
                 {"attrib", nullptr},
                 {"matches_header_count", nullptr}};
  if (record.contents) {
    const auto entities = [&](const char* kind) {
      const auto found = record.contents->entities.find(kind);
      return found == record.contents->entities.end() ? std::int64_t{0} : found->second;
    };
    counts["vertex_seqend"] = entities("VERTEX") + entities("SEQEND");
    counts["attrib"] = entities("ATTRIB");
  }
  // The header's count is 16 bits, unsigned.
  if (record.drawing.headerEntityCount)
    counts["matches_header_count"] =
        (counted & 0xffff) == static_cast<std::uint16_t>(*record.drawing.headerEntityCount);
  return counts;
}

void addContents(Json& line, const std::optional<DxfContents>& contents, bool withTexts) {
  const auto count = [&](std::string_view table) {
    return contents ? Json(contents->entriesOf(table).size()) : Json();
  };
  Json entities;
  if (contents) {
    entities = Json::object();
    for (const auto& [kind, number] : contents->entities) entities[utf8Text(kind)] = number;
  }
  line["entities"] = entities;
  line["layers"] = count("LAYER");
  line["linetypes"] = count("LTYPE");
  line["styles"] = count("STYLE");
  line["views"] = count("VIEW");
  line["blocks"] = contents ? Json(contents->blockNames.size()) : Json();
  line["layer_names"] = contents ? dxfNames(contents->entriesOf("LAYER"), *contents) : Json();
  line["extmin"] = contents ? point(contents->extmin) : Json();
  line["extmax"] = contents ? point(contents->extmax) : Json();
  line["limmin"] = contents ? point(contents->limmin) : Json();
  line["limmax"] = contents ? point(contents->limmax) : Json();
  if (!withTexts) return;
  Json texts;
  if (contents) {
    texts = Json::array();
    for (const DxfText& found : contents->texts)
      texts.push_back({{"kind", found.kind}, {"value", contents->utf8OfText(found.value)}});
  }
  line["texts"] = texts;
  line["block_names"] = contents ? dxfNames(contents->blockNames, *contents) : Json();
}

}  // namespace

std::string manifestLine(const DrawingRecord& record, const Provenance& provenance, std::string_view time,
                         bool withTexts) {
  const DrawingFacts& drawing = record.drawing;
  Json line = {{"record", "drawing"}};
  line.update(file(drawing.path, drawing.file));
  line["signature"] = text(drawing.signature);
  line["release"] = textOrNull(drawing.release);
  line["levels_offered"] = drawing.levelsOffered;
  line["format"] = textOrNull(drawing.format);
  line["header_entity_count"] = drawing.headerEntityCount ? Json(*drawing.headerEntityCount) : Json();
  if (drawing.untranslated) {
    Json stretches = Json::array();
    for (const UntranslatedBytes& stretch : *drawing.untranslated)
      stretches.push_back({{"offset", stretch.offset}, {"size", stretch.size}, {"what", stretch.what}});
    line["untranslated"] = std::move(stretches);
  } else {
    line["untranslated"] = Json();
  }
  line["outcome"] = outcomeName(record.outcome);
  line["level_written"] = textOrNull(record.levelWritten);
  const bool translated = !record.levelWritten.empty();
  line["entity_records"] = translated ? Json(record.entityRecords) : Json();
  line["deleted_records"] = translated ? Json(record.deletedRecords) : Json();
  line["record_counts"] = translated ? recordCounts(record) : Json();
  line["values_not_written"] = translated ? Json(record.valuesNotWritten) : Json();
  line["reason"] = textOrNull(record.reason);
  line["console_text"] = textOrNull(record.consoleText);
  line["meaning"] = textOrNull(record.meaning);
  line["offset"] = record.offset >= 0 ? Json(record.offset) : Json();
  Json dxf;
  if (record.dxf) {
    dxf = file(record.dxf->path, record.dxf->file);
    dxf["format"] = record.dxf->format;
    dxf["partial_kept"] = record.dxf->partialKept;
  }
  line["dxf"] = dxf;
  addContents(line, record.contents, withTexts);
  line["seconds"] = record.seconds;
  line["verified"] = record.verified ? Json(*record.verified) : Json();
  line["copy_of"] = textOrNull(record.copyOf);
  line["event"] = {{"type", "migration"},
                   {"tool", provenance.tool},
                   {"version", provenance.version},
                   {"options", textList(provenance.options)},
                   {"time", time},
                   {"format_in", textOrNull(drawing.format)},
                   {"format_out", record.dxf ? Json(record.dxf->format) : Json()}};
  return line.dump() + "\n";
}

std::string manifestSummaryLine(const std::vector<std::pair<std::string, std::size_t>>& counts, double seconds,
                                const Provenance& provenance, std::string_view time) {
  Json line = {{"record", "summary"}};
  for (const auto& [name, count] : counts) line[name] = count;
  line["seconds"] = seconds;
  line["tool"] = provenance.tool;
  line["version"] = provenance.version;
  line["options"] = textList(provenance.options);
  line["time"] = time;
  return line.dump() + "\n";
}

ManifestWriter::ManifestWriter(std::string path) : path_(std::move(path)) {
  file_ = path_ == "-" ? stdout : std::fopen(path_.c_str(), "w");
  if (!file_) throw ManifestError("cannot create the manifest " + path_ + ": " + std::strerror(errno));
  // Each line goes to the system in one write, never split by a buffer's edge.
  std::setvbuf(file_, nullptr, _IONBF, 0);
}

ManifestWriter::~ManifestWriter() {
  if (file_ && file_ != stdout) std::fclose(file_);
}

void ManifestWriter::write(std::string_view line) {
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) == line.size()) {
    complete_ += static_cast<std::int64_t>(line.size());
    return;
  }
  const std::string why = errno ? std::strerror(errno) : "the line was not written whole";
  std::clearerr(file_);
  // Standard output may be a pipe, which keeps what it took.
  if (file_ != stdout && truncateFile(file_, static_cast<std::uint64_t>(complete_)))
    std::fseek(file_, complete_, SEEK_SET);
  throw ManifestError("cannot write the manifest " + path_ + ": " + why);
}

}  // namespace morvane
