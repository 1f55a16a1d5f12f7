// The catalogue (--catalog FILE.sqlite): the facts of every drawing in an SQLite database, one
// row per drawing keyed by its SHA-256, one row per file keyed by its path (the copies of a
// drawing are its files), its texts and names in a table of their own with a full-text index
// (FTS5) over them:
//
//   files      one row per file seen: path, size, modified, sha256 (NULL for a file not read),
//              outcome, dxf_path, dxf_sha256, catalogued; SELECT path FROM files WHERE sha256 = ?
//              lists every copy of a drawing
//   drawings   one row per drawing (the manifest's facts; entities by kind as a JSON object)
//   texts      sha256, kind, value: the TEXT, ATTRIB and ATTDEF values and the BLOCK and LAYER
//              names of each drawing, in the drawing's order
//   layers, blocks   views of texts: sha256 and name
//   texts_fts  the full-text index of texts, with the drawing's path:
//              SELECT path FROM texts_fts WHERE texts_fts MATCH 'pump'
//
// A drawing seen again (the same SHA-256) replaces its rows, and a file seen again (the same path)
// its row, unless they tell a translation and this run did not translate it (it failed, was
// skipped or interrupted). A catalogue of layout 1, which had no table of files, is upgraded in
// one transaction (its drawings' paths become its files) or refused, unchanged. The rows go in one
// transaction per batch of drawings (or second), so that a run killed in the middle leaves the
// catalogue as its last batch left it, and two runs can write one catalogue side by side, each
// waiting for the other's transaction (the database is in write-ahead-log mode).
// scripts/merge_catalog.sql merges the catalogue of another run (a shard's) into one.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "archive/drawing_facts.h"

struct sqlite3;
struct sqlite3_stmt;

namespace morvane {

// A catalogue that cannot be opened or written; the text says which and why.
class CatalogError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Catalog {
 public:
  // The drawings put into one transaction, and the longest time that one stays open: another
  // run waits for it.
  static constexpr std::size_t kBatchDrawings = 256;
  static constexpr std::chrono::seconds kLongestTransaction{1};
  // How long a write waits for another run's transaction before it fails.
  static constexpr int kBusyMilliseconds = 60000;

  // Opens the catalogue at `path`, creating it and its tables where they are missing, and makes
  // sure that it can be written. Throws CatalogError, also for a file that is a catalogue of
  // another layout.
  explicit Catalog(const std::string& path, std::size_t batchDrawings = kBatchDrawings);
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;
  // Takes back the drawings put since the last commit: a catalogue is changed only by commit().
  ~Catalog();

  // Puts the file's row in place of that of the same path and the drawing's rows in place of those
  // of the same SHA-256 (neither in place of a translated one's where this one is not translated),
  // in the open transaction (one is begun where none is), and commits after every batchDrawings
  // drawings or kLongestTransaction. A file whose bytes could not be read has no SHA-256: its row
  // of files alone is put. `time` is the UTC time of the run. False, with nothing of the drawing
  // put, once the interrupt of stopAt() has come: between two drawings or between the texts of
  // one. Throws CatalogError.
  bool put(const DrawingRecord& record, std::string_view time);
  // From now on put() looks at `interrupt` (set by a signal) and stops when it is set.
  void stopAt(const std::atomic<bool>* interrupt) { interrupt_ = interrupt; }
  // Commits the open transaction, if any. Throws CatalogError.
  void commit();

 private:
  // Creates the tables in a new database, upgrades one of layout 1; refuses one of another layout.
  void openLayout();
  // Puts the catalogue in write-ahead-log mode, which runs side by side share.
  void useWriteAheadLog();
  void execute(const char* sql);
  bool interrupted() const;
  // Whether the catalogue holds the drawing or file that `outcomeOf` finds by `key` as translated.
  bool translatedBefore(sqlite3_stmt* outcomeOf, const std::string& key);
  [[noreturn]] void fail(std::string_view what) const;
  sqlite3_stmt* prepare(const char* sql);

  std::string path_;
  const std::size_t batchDrawings_;
  sqlite3* database_ = nullptr;
  sqlite3_stmt* putFile_ = nullptr;
  sqlite3_stmt* putDrawing_ = nullptr;
  sqlite3_stmt* dropTexts_ = nullptr;
  sqlite3_stmt* putText_ = nullptr;
  sqlite3_stmt* outcomeOf_ = nullptr;
  sqlite3_stmt* fileOutcomeOf_ = nullptr;
  std::size_t pending_ = 0;
  bool inTransaction_ = false;
  std::chrono::steady_clock::time_point begun_;  // of the open transaction
  const std::atomic<bool>* interrupt_ = nullptr;
};

}  // namespace morvane
