#include "archive/catalog.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

#include "base/utf8_text.h"

namespace morvane {

namespace {

// The layout's number, kept in the database's user_version: a catalogue of layout 1 (drawings
// without their files) is upgraded, one of another number is not written to.
constexpr int kLayout = 2;
constexpr int kLayoutWithoutFiles = 1;

// The tables of layout 1, which layout 2 keeps as they were.
constexpr const char* kDrawingsSchema = R"sql(
CREATE TABLE drawings (
  sha256 TEXT PRIMARY KEY,
  path TEXT NOT NULL,
  size INTEGER NOT NULL,
  modified TEXT,
  signature TEXT NOT NULL,
  release TEXT,
  format TEXT,
  header_entity_count INTEGER,
  outcome TEXT NOT NULL,
  level_written TEXT,
  entity_records INTEGER,
  deleted_records INTEGER,
  reason TEXT,
  reason_offset INTEGER,
  dxf_path TEXT,
  dxf_size INTEGER,
  dxf_sha256 TEXT,
  dxf_format TEXT,
  entities TEXT,
  layers INTEGER,
  linetypes INTEGER,
  styles INTEGER,
  views INTEGER,
  blocks INTEGER,
  extmin_x REAL, extmin_y REAL, extmax_x REAL, extmax_y REAL,
  limmin_x REAL, limmin_y REAL, limmax_x REAL, limmax_y REAL,
  catalogued TEXT NOT NULL
);
CREATE TABLE texts (
  id INTEGER PRIMARY KEY,
  sha256 TEXT NOT NULL,
  kind TEXT NOT NULL,
  value TEXT NOT NULL
);
CREATE INDEX texts_by_drawing ON texts (sha256);
CREATE VIEW layers AS SELECT sha256, value AS name FROM texts WHERE kind = 'LAYER';
CREATE VIEW blocks AS SELECT sha256, value AS name FROM texts WHERE kind = 'BLOCK';
CREATE VIEW texts_search AS
  SELECT texts.id AS id, texts.value AS value, texts.kind AS kind, drawings.path AS path, texts.sha256 AS sha256
  FROM texts JOIN drawings USING (sha256);
CREATE VIRTUAL TABLE texts_fts USING fts5(
  value, kind UNINDEXED, path UNINDEXED, sha256 UNINDEXED, content = 'texts_search', content_rowid = 'id');
CREATE TRIGGER texts_indexed AFTER INSERT ON texts BEGIN
  INSERT INTO texts_fts (rowid, value) VALUES (new.id, new.value);
END;
CREATE TRIGGER texts_unindexed AFTER DELETE ON texts BEGIN
  INSERT INTO texts_fts (texts_fts, rowid, value) VALUES ('delete', old.id, old.value);
END;
)sql";

// Every file seen, copies of one drawing included: a file not read has no SHA-256.
constexpr const char* kFilesSchema = R"sql(
CREATE TABLE files (
  path TEXT PRIMARY KEY,
  size INTEGER,
  modified TEXT,
  sha256 TEXT,
  outcome TEXT NOT NULL,
  dxf_path TEXT,
  dxf_sha256 TEXT,
  catalogued TEXT NOT NULL
);
CREATE INDEX files_by_drawing ON files (sha256);
PRAGMA user_version = 2;
)sql";

// A catalogue of layout 1 knew one file of each drawing, the last one seen; of two drawings seen at
// one path (the file changed between runs), the later is that file's.
constexpr const char* kFilesOfLayout1 = R"sql(
INSERT OR REPLACE INTO files
  SELECT path, size, modified, sha256, outcome, dxf_path, dxf_sha256, catalogued FROM drawings ORDER BY catalogued;
)sql";

constexpr const char* kPutFile = "INSERT OR REPLACE INTO files VALUES (?, ?, ?, ?, ?, ?, ?, ?)";

constexpr const char* kPutDrawing = R"sql(
INSERT OR REPLACE INTO drawings VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,
                                        ?, ?, ?, ?, ?, ?, ?, ?, ?)
)sql";

// Binds the parameters of a statement in order, from the first.
class Binder {
 public:
  explicit Binder(sqlite3_stmt* statement) : statement_(statement) {}
  // Bytes of the file system or the drawing, made UTF-8 (utf8Text).
  Binder& text(std::string_view value) { return utf8(utf8Text(value)); }
  // A file's path: its bytes as they are, a text where they are UTF-8, else a BLOB, so that the
  // catalogue names the file (SELECT path gives the bytes that open it).
  Binder& path(std::string_view value) {
    if (isUtf8(value)) return utf8(value);
    sqlite3_bind_blob(statement_, ++index_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Binder& utf8(std::string_view value) {
    sqlite3_bind_text(statement_, ++index_, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // An empty text is NULL: the fact does not apply.
  Binder& textOrNull(std::string_view value) { return value.empty() ? null() : text(value); }
  // No value is NULL: the fact does not apply.
  Binder& integer(std::optional<std::int64_t> value) {
    if (!value) return null();
    sqlite3_bind_int64(statement_, ++index_, *value);
    return *this;
  }
  Binder& real(double value) {
    sqlite3_bind_double(statement_, ++index_, value);
    return *this;
  }
  Binder& null() {
    sqlite3_bind_null(statement_, ++index_);
    return *this;
  }

 private:
  sqlite3_stmt* statement_;
  int index_ = 0;
};

// The texts put between two looks at the interrupt.
constexpr std::size_t kTextsBetweenLooks = 1024;

// Thrown between two texts of a drawing when the interrupt has come.
struct Interrupted {};

// Whether this run translated the drawing: only then does its row replace one of a run that did.
bool translatedHere(const DrawingRecord& record) {
  return record.outcome == DrawingOutcomeKind::translated ||
         record.outcome == DrawingOutcomeKind::translatedWithWarnings;
}

// `value` where the fact applies, else none.
std::optional<std::int64_t> when(bool applies, std::int64_t value) {
  return applies ? std::optional(value) : std::nullopt;
}

void bindPoint(Binder& binder, const std::optional<DxfContents>& contents,
               std::optional<DxfPoint> DxfContents::*point) {
  const std::optional<DxfPoint> stored = contents ? (*contents).*point : std::nullopt;
  if (stored)
    binder.real(stored->x).real(stored->y);
  else
    binder.null().null();
}

std::string entitiesJson(const EntityCounts& entities) {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [kind, count] : entities) object[utf8Text(kind)] = count;
  return object.dump();
}

void bindDrawing(sqlite3_stmt* statement, const DrawingRecord& record, std::string_view time) {
  const DrawingFacts& drawing = record.drawing;
  const bool translated = !record.levelWritten.empty();
  const std::optional<DxfContents>& contents = record.contents;
  const auto count = [&](std::string_view table) {
    return when(contents.has_value(), contents ? static_cast<std::int64_t>(contents->entriesOf(table).size()) : 0);
  };
  Binder binder(statement);
  binder.text(drawing.file.sha256)
      .path(drawing.path)
      .integer(drawing.file.size)
      .textOrNull(drawing.file.modified)
      .text(drawing.signature)
      .textOrNull(drawing.release)
      .textOrNull(drawing.format)
      .integer(when(drawing.headerEntityCount.has_value(), drawing.headerEntityCount.value_or(0)))
      .text(outcomeName(record.outcome))
      .textOrNull(record.levelWritten)
      .integer(when(translated, record.entityRecords))
      .integer(when(translated, record.deletedRecords))
      .textOrNull(record.reason)
      .integer(when(record.offset >= 0, record.offset));
  if (record.dxf)
    binder.path(record.dxf->path).integer(record.dxf->file.size).text(record.dxf->file.sha256).text(record.dxf->format);
  else
    binder.null().null().null().null();
  if (contents)
    binder.text(entitiesJson(contents->entities));
  else
    binder.null();
  binder.integer(count("LAYER"))
      .integer(count("LTYPE"))
      .integer(count("STYLE"))
      .integer(count("VIEW"))
      .integer(when(contents.has_value(), contents ? static_cast<std::int64_t>(contents->blockNames.size()) : 0));
  for (const auto point : {&DxfContents::extmin, &DxfContents::extmax, &DxfContents::limmin, &DxfContents::limmax})
    bindPoint(binder, contents, point);
  binder.text(time);
}

void bindFile(sqlite3_stmt* statement, const DrawingRecord& record, std::string_view time) {
  const FileFacts& file = record.drawing.file;
  const bool read = !file.sha256.empty();
  Binder binder(statement);
  binder.path(record.drawing.path)
      .integer(when(read, file.size))
      .textOrNull(file.modified)
      .textOrNull(file.sha256)
      .text(outcomeName(record.outcome));
  if (record.dxf)
    binder.path(record.dxf->path).text(record.dxf->file.sha256);
  else
    binder.null().null();
  binder.text(time);
}

}  // namespace

Catalog::Catalog(const std::string& path, std::size_t batchDrawings) : path_(path), batchDrawings_(batchDrawings) {
  try {
    if (sqlite3_open_v2(path.c_str(), &database_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      fail("cannot open");
    // Another run writing the same catalogue is waited for; with the write-ahead log its readers
    // do not wait for a writer, nor a writer for them.
    sqlite3_busy_timeout(database_, kBusyMilliseconds);
    // SQLite opens a file that may not be written for reading alone, and fails only at the first
    // write: after the batch.
    if (sqlite3_db_readonly(database_, "main") == 1)
      throw CatalogError("cannot write the catalogue " + path_ + ": it is read-only");
    openLayout();
    useWriteAheadLog();
    putFile_ = prepare(kPutFile);
    putDrawing_ = prepare(kPutDrawing);
    dropTexts_ = prepare("DELETE FROM texts WHERE sha256 = ?");
    putText_ = prepare("INSERT INTO texts (sha256, kind, value) VALUES (?, ?, ?)");
    outcomeOf_ = prepare("SELECT outcome FROM drawings WHERE sha256 = ?");
    fileOutcomeOf_ = prepare("SELECT outcome FROM files WHERE path = ?");
  } catch (const CatalogError&) {
    for (sqlite3_stmt* statement : {putFile_, putDrawing_, dropTexts_, putText_, outcomeOf_, fileOutcomeOf_})
      sqlite3_finalize(statement);
    sqlite3_close_v2(database_);
    throw;
  }
}

// The layout is read and, in a new database, made in one write transaction: of two runs that
// open one new catalogue at once, the second waits and finds the layout made. The transaction
// also shows, before any drawing is translated, that the catalogue can be written.
void Catalog::openLayout() {
  if (sqlite3_exec(database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot read");
  sqlite3_stmt* layout = nullptr;
  try {
    layout = prepare("SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM sqlite_schema)");
  } catch (const CatalogError&) {
    sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  const int step = sqlite3_step(layout);
  const int version = sqlite3_column_int(layout, 0), objects = sqlite3_column_int(layout, 1);
  sqlite3_finalize(layout);
  const auto refuse = [&](const std::string& why) {
    sqlite3_exec(database_, "ROLLBACK", nullptr, nullptr, nullptr);
    throw CatalogError(why);
  };
  if (step != SQLITE_ROW) refuse("cannot read the catalogue " + path_ + ": " + sqlite3_errmsg(database_));
  if (version == 0 && objects == 0) {
    execute(kDrawingsSchema);
    execute(kFilesSchema);
    execute("COMMIT");
  } else if (version == kLayoutWithoutFiles) {
    // In the same transaction: the catalogue is upgraded whole, or left as it was.
    for (const char* sql : {kFilesSchema, kFilesOfLayout1, "COMMIT"})
      if (sqlite3_exec(database_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        refuse("cannot upgrade the catalogue " + path_ + " from layout " + std::to_string(kLayoutWithoutFiles) +
               " to layout " + std::to_string(kLayout) + ": " + sqlite3_errmsg(database_) + "; it is left as it was");
  } else if (version != kLayout) {
    refuse("the catalogue " + path_ + " is not a Morvane catalogue of layout " + std::to_string(kLayout) +
           " (its user_version is " + std::to_string(version) + "): nothing is written to it");
  } else {
    execute("ROLLBACK");
  }
}

// Changing the journal mode takes a lock that SQLite does not wait for: where another run opens
// the catalogue at the same moment, the change is tried again for as long as a writer is waited for.
void Catalog::useWriteAheadLog() {
  constexpr int kRetryMilliseconds = 10;
  for (int waited = 0;; waited += kRetryMilliseconds) {
    const int result = sqlite3_exec(database_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (result == SQLITE_OK) return;
    if (result != SQLITE_BUSY || waited >= kBusyMilliseconds) fail("cannot write");
    sqlite3_sleep(kRetryMilliseconds);
  }
}

Catalog::~Catalog() {
  for (sqlite3_stmt* statement : {putFile_, putDrawing_, dropTexts_, putText_, outcomeOf_, fileOutcomeOf_})
    sqlite3_finalize(statement);
  // An open transaction is rolled back as the database closes.
  sqlite3_close_v2(database_);
}

void Catalog::fail(std::string_view what) const {
  throw CatalogError(std::string(what) + " the catalogue " + path_ + ": " +
                     (database_ ? sqlite3_errmsg(database_) : "out of memory"));
}

void Catalog::execute(const char* sql) {
  if (sqlite3_exec(database_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot write");
}

sqlite3_stmt* Catalog::prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(database_, sql, -1, &statement, nullptr) != SQLITE_OK) fail("cannot read");
  return statement;
}

bool Catalog::put(const DrawingRecord& record, std::string_view time) {
  if (interrupted()) return false;
  if (!inTransaction_) {
    execute("BEGIN IMMEDIATE");
    inTransaction_ = true;
    begun_ = std::chrono::steady_clock::now();
  }
  const std::string& sha256 = record.drawing.file.sha256;
  const bool keepsFile = !translatedHere(record) && translatedBefore(fileOutcomeOf_, record.drawing.path);
  const bool keepsDrawing = sha256.empty() || (!translatedHere(record) && translatedBefore(outcomeOf_, sha256));
  if (keepsFile && keepsDrawing) return true;
  // The file's and the drawing's rows go in together or not at all.
  execute("SAVEPOINT drawing");
  const auto run = [&](sqlite3_stmt* statement) {
    const int result = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (result != SQLITE_DONE) {
      const std::string why = sqlite3_errmsg(database_);
      sqlite3_exec(database_, "ROLLBACK TO drawing; RELEASE drawing", nullptr, nullptr, nullptr);
      throw CatalogError("cannot write the catalogue " + path_ + ": " + why);
    }
  };
  if (!keepsFile) {
    bindFile(putFile_, record, time);
    run(putFile_);
  }
  if (keepsDrawing) {  // a file not read is no drawing
    execute("RELEASE drawing");
    if (++pending_ >= batchDrawings_ || std::chrono::steady_clock::now() - begun_ >= kLongestTransaction) commit();
    return true;
  }
  bindDrawing(putDrawing_, record, time);
  run(putDrawing_);
  Binder(dropTexts_).text(sha256);
  run(dropTexts_);
  // A drawing of a hundred thousand texts takes seconds: an interrupt is heard between them, and
  // the drawing's rows are then taken back whole.
  std::size_t texts = 0;
  const auto putText = [&](std::string_view kind, const std::string& utf8) {
    if (++texts % kTextsBetweenLooks == 0 && interrupted()) throw Interrupted{};
    Binder(putText_).text(sha256).text(kind).utf8(utf8);
    run(putText_);
  };
  try {
    if (record.contents) {
      const DxfContents& contents = *record.contents;
      for (const std::string& name : contents.entriesOf("LAYER")) putText("LAYER", contents.utf8Of(name));
      for (const std::string& name : contents.blockNames) putText("BLOCK", contents.utf8Of(name));
      for (const DxfText& text : contents.texts) putText(text.kind, contents.utf8OfText(text.value));
    }
  } catch (const Interrupted&) {
    execute("ROLLBACK TO drawing; RELEASE drawing");
    return false;
  }
  execute("RELEASE drawing");
  if (++pending_ >= batchDrawings_ || std::chrono::steady_clock::now() - begun_ >= kLongestTransaction) commit();
  return true;
}

bool Catalog::interrupted() const { return interrupt_ && interrupt_->load(); }

bool Catalog::translatedBefore(sqlite3_stmt* outcomeOf, const std::string& key) {
  Binder(outcomeOf).path(key);
  const int step = sqlite3_step(outcomeOf);
  const std::string outcome =
      step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(outcomeOf, 0)) : "";
  sqlite3_reset(outcomeOf);
  sqlite3_clear_bindings(outcomeOf);
  if (step != SQLITE_ROW && step != SQLITE_DONE) fail("cannot read");
  return outcome == outcomeName(DrawingOutcomeKind::translated) ||
         outcome == outcomeName(DrawingOutcomeKind::translatedWithWarnings);
}

void Catalog::commit() {
  if (!inTransaction_) return;
  execute("COMMIT");
  inTransaction_ = false;
  pending_ = 0;
}

}  // namespace morvane
