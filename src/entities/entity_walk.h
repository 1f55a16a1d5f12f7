// EntityWalk: one walk over the entity records, record by record, and the point between two
// records from which a walk can go on, on another run of the same drawing.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "entities/entity_common.h"
#include "entities/repeat_records.h"
#include "run/translation_run.h"

namespace morvane {

// A stretch of the drawing that a walk reads records from.
struct RecordArea {
  enum class Kind { entitySection, extraSection, blockDefinition };
  Kind kind;
  std::int64_t begin;
  std::int64_t end;

  // Whether a jump may lead to `target`: inside the area, or (the entity section) at its end,
  // where the walk ends.
  bool admits(std::int64_t target) const {
    return target >= begin && (target < end || (kind == Kind::entitySection && target == end));
  }
  bool operator==(const RecordArea&) const = default;
};

// A jump record taken: its offset and the offset it led to.
struct WalkJump {
  std::int64_t from;
  std::int64_t to;
  bool operator==(const WalkJump&) const = default;
};

// Where a walk stands between two records: everything that the rest of the walk depends on,
// but the jumps taken, which the walk keeps in order (see jumpsTaken()). The checksums checked
// are not among it: a walk that hops over records checks none, and the walks of stretches count
// their own, which the run adds up.
struct WalkPoint {
  std::int64_t position = 0;
  std::int64_t bytesWalked = 0;
  RecordArea area{};
  std::int64_t recordOffset = 0;  // the last record's, which the messages of the next step name
  std::int32_t progressCount = 1;
  std::int32_t deletedCount = 0;
  std::int16_t kindVariant = 0;
  std::int64_t entityRecords = 0;
  std::int64_t extraRecords = 0;
  std::size_t jumpCount = 0;
  std::int64_t sinceJump = 0;  // where the records walked one after another up to here begin
  std::int64_t afterJump = 0;  // in the extra entity section: the record after the jump that led there
  bool sequenceOpen = false;   // the last record opens or goes on with VERTEX or ATTRIB records
  bool headLost = false;       // salvage passes over the VERTEX, ATTRIB and SEQEND records ahead
  bool operator==(const WalkPoint&) const = default;
};

class EntityWalk {
 public:
  // A walk from `start` that resets the run's deleted count.
  EntityWalk(TranslationRun& run, std::int32_t start, EntityStreamMode mode);

  // Walks the next record; false once the walk has ended: at the entity section's end (having
  // written "\nENDSEC", or in a block definition "\nENDBLK"), after an ENDBLK record, or after a
  // block definition's record of an unrecognised kind (having written "\nENDBLK"). Throws
  // TranslationStop where the walk stops the run, and when the run's interrupt is set.
  bool step();
  void walk() {
    while (step()) {
    }
  }

  // From now on a live record of a known kind is not translated: the walk goes on where its
  // record length says it ends. A walk that only finds where the records lie; a record whose
  // length is shorter than its head and common part throws std::range_error.
  void hopOverRecords() { hopping_ = true; }

  // Where the walk stands now.
  WalkPoint point() const;
  // Goes on from `point` of a walk of the same drawing from the same start, whose first jumps
  // were `jumps`: all `point.jumpCount` of them, or none, and then the walk knows only the
  // records it walks itself when it looks for records walked twice.
  void resume(const WalkPoint& point, std::span<const WalkJump> jumps);
  // The jumps taken, in the order taken.
  const std::vector<WalkJump>& jumpsTaken() const { return jumps_; }

 private:
  enum class Outcome { translated, deleted, jump, endblk, unrecognised, passedOver };

  // Reads the record at the position and translates it when it is live and of a known kind.
  Outcome readRecord();
  // The entity section's end: "\nENDSEC", or in a block definition, its report and the block's end.
  void endSection();
  // Ends a block definition that a record other than ENDBLK ends, as ENDBLK would.
  void endBlockDefinition();
  void hopOver();
  // A REPEAT record opens the entities repeated, its ENDREP record writes their copies.
  void repeatRecord(unsigned kind);
  // At the end of the entities (ENDBLK, the section's end) with a REPEAT record open: reports it,
  // its entities written once.
  void abandonRepeat();
  // Where the release places its records by their lengths: goes on where the record's length says,
  // reporting the damage where its fields ended elsewhere.
  void placeByLength();
  // Writes the record's extended entity data behind its other groups; data that does not fit its
  // bytes is left out and reported as damage.
  void writeRecordExtendedData();
  void skipDeleted();
  void takeJump();
  // Checks the CRC16 that ends the record, where the release's records have one; a mismatch is
  // damage named `what` at the record's offset.
  void checkRecordChecksum(const char* what);
  // Goes on at `target` in `area`; nullptr: the target lies in none of the record areas.
  void jumpTo(std::int64_t target, const RecordArea* area);
  // Salvage: whether the walk passes over the records that the file's end took away behind a
  // jump record (the ENTITIES section's walk of a run that salvages).
  bool salvages() const { return run_.salvage && mode_ == EntityStreamMode::entitiesSection; }
  // Where the record after the jump record being walked begins: behind its length where the
  // release places records by their lengths (its checksum too), else behind its common part.
  std::int64_t recordAfterJump() const;
  // Salvage passes over the records that `what` names, which `stop` would have ended the walk
  // at: the stop is kept as the run's salvaged one, and the VERTEX, ATTRIB and SEQEND records
  // that come next are passed over unless the last record walked opened them.
  void loseRecords(const TranslationStop& stop, const std::string& what);
  // Salvage of a record of the extra entity section that the file's end cuts: goes on with the
  // record after the jump that led there, where the section's jump back leads.
  void leaveCutExtraSection(const TranslationStop& stop);
  // With the head of a sequence lost: passes over a VERTEX, ATTRIB or SEQEND record (the
  // SEQEND ends the sequence, as does a record of any other kind: false).
  bool passedOverFollower(unsigned kind);
  // The area a jump to a file offset leads into, or nullptr.
  const RecordArea* areaAdmitting(std::int64_t target) const;
  // The end test: the position equals the entity section's end. In the extra entity section,
  // which may begin right there, the walk goes on until a jump leads back.
  bool atEnd() const { return drawing_.position() == entitiesEnd_ && area_.kind != RecordArea::Kind::extraSection; }
  void passOver(std::string_view what);
  // Stops when the position has left the area the walk is in.
  void checkArea() const {
    if (drawing_.position() >= area_.end) areaLeft();
  }
  void areaLeft() const;
  // Whether `offset` lies among the records walked so far (a record's start counts as walked).
  bool walked(std::int64_t offset) const;
  // Notes the records walked one after another up to the jump record at the position's record,
  // and where the walk goes on.
  void noteJump(std::int64_t target);
  // The same for a walk that goes on at `target` otherwise than by a jump record.
  void noteRunEnd(std::int64_t target);
  // Stops when the walk has read more bytes than the file holds. A sound walk reads each record
  // once; jumps into records out of step with each other could make it read the same bytes
  // again and again without meeting a jump twice.
  void checkBytesRead() const {
    if (drawing_.bytesRead() - readBefore_ + bytesHopped_ > drawing_.size()) readTooMuch();
  }
  [[noreturn]] void readTooMuch() const;
  // The unrecognised-kind report; in a block definition it ends the block and returns, in the
  // ENTITIES section it stops.
  void unrecognisedKind();
  [[noreturn]] void stop(const std::string& reason, std::int64_t offset) const;

  TranslationRun& run_;
  DrawingReader& drawing_;
  const EntityStreamMode mode_;
  const std::int64_t start_;
  const std::int64_t entitiesEnd_;
  const RecordArea entitySection_;
  const RecordArea extraSection_;
  const RecordArea blockDefinition_;
  RecordArea area_;
  EntityCommon record_;
  std::int32_t progressCount_ = 1;
  // The records walked: the runs of records walked one after another, from the first record's
  // offset to the last one's, before the current run, which begins at sinceJump_. A sound walk
  // never comes back to them; a jump there, or records that run into them (walkedAhead_ is the
  // nearest one ahead of the current run), would translate them again.
  std::vector<WalkJump> jumps_;
  std::map<std::int64_t, std::int64_t> walkedRuns_;
  std::int64_t sinceJump_;
  std::int64_t walkedAhead_;
  std::int64_t afterJump_ = 0;
  bool sequenceOpen_ = false;
  bool headLost_ = false;
  std::int64_t readBefore_ = 0;
  bool hopping_ = false;
  std::int64_t bytesHopped_ = 0;
  RepeatedEntities repeated_;
};

}  // namespace morvane
