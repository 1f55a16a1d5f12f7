#include "entities/entity_walk.h"

#include <limits>
#include <stdexcept>

#include "dwg/drawing_format.h"
#include "entities/extended_data.h"
#include "entities/kind_table.h"
#include "run/partial_dxf.h"
#include "run/stored_checksum.h"

namespace morvane {

namespace {

constexpr unsigned kDeletedBit = 0x80;
constexpr unsigned kViewportKind = 24;
constexpr unsigned kBlockKind = 12;
constexpr unsigned kEndblkKind = 13;
constexpr unsigned kInsertKind = 14;
constexpr unsigned kAttribKind = 16;
constexpr unsigned kSeqendKind = 17;
constexpr unsigned kJumpKind = 18;
constexpr unsigned kPolylineKind = 19;
constexpr unsigned kVertexKind = 20;
constexpr std::int64_t kNothingAhead = std::numeric_limits<std::int64_t>::max();
// The most DXF that the copies of one REPEAT record's entities may take, per byte of the drawing:
// an ENDREP record's counts beyond it are damage, not an array.
constexpr std::int64_t kMostRepeatedBytesPerDrawingByte = 32;

// Whether the record `common` opens VERTEX or ATTRIB records (a POLYLINE, an INSERT whose
// attributes follow) or goes on with those that `open` says are open.
bool opensSequence(const EntityCommon& common, bool open) {
  switch (common.head.entityType) {
    case kPolylineKind:
      return true;
    case kInsertKind:
      return common.attributesFollow();
    case kVertexKind:
    case kAttribKind:
      return open;
    default:
      return false;
  }
}

}  // namespace

EntityWalk::EntityWalk(TranslationRun& run, std::int32_t start, EntityStreamMode mode)
    : run_(run),
      drawing_(run.drawing),
      mode_(mode),
      start_(DrawingReader::fileOffset(start)),
      entitiesEnd_(DrawingReader::fileOffset(run.header.entitiesEnd())),
      entitySection_{RecordArea::Kind::entitySection, DrawingReader::fileOffset(run.header.entitiesStart()),
                     entitiesEnd_},
      extraSection_{RecordArea::Kind::extraSection, DrawingReader::fileOffset(run.header.extraEntitiesStart()),
                    DrawingReader::fileOffset(run.header.extraEntitiesStart()) + run.header.extraEntitiesSize()},
      blockDefinition_{RecordArea::Kind::blockDefinition, start_, run.drawing.size()},
      area_(mode == EntityStreamMode::entitiesSection ? entitySection_ : blockDefinition_),
      sinceJump_(start_),
      walkedAhead_(kNothingAhead) {
  record_.offset = start_;
  run_.deletedCount = 0;
  run_.kindVariant = 0;
  if (mode == EntityStreamMode::entitiesSection) run_.entityRecords = run_.extraRecords = 0;
  drawing_.seek(start_);
  readBefore_ = drawing_.bytesRead();
}

bool EntityWalk::step() {
  if (run_.interrupt && run_.interrupt->load(std::memory_order_relaxed))
    throw TranslationStop(TranslationStop::Kind::interrupted, "\n\nerror : interrupted\n", "interrupted",
                          drawing_.position());
  if (atEnd()) {
    endSection();
    return false;
  }
  checkArea();
  if (drawing_.position() >= walkedAhead_)
    stop(formatText("%s: the entity records from offset %ld run into offset %ld, which the walk has already "
                    "translated: the jumps form a loop",
                    drawing_.name(), static_cast<long long>(sinceJump_), static_cast<long long>(walkedAhead_)),
         drawing_.position());
  // Between records the DXF may go to the file; a record cut short by the drawing's end is
  // taken back, so the partial DXF ends with whole entities.
  if (!repeated_.open()) run_.dxf.flushIfFull();  // the entities repeated stay in the buffer
  const std::int64_t recordMark = run_.dxf.mark();
  if (mode_ == EntityStreamMode::entitiesSection) {
    if (!hopping_) run_.observer.recordNumber(progressCount_, drawing_.position());  // a hop tells no one
    ++progressCount_;
    ++run_.entityRecords;
    if (area_.kind == RecordArea::Kind::extraSection) ++run_.extraRecords;
  } else {
    ++run_.blockRecords;
  }
  Outcome outcome;
  const std::int64_t headsBefore = run_.entityHeadsWritten;
  try {
    outcome = readRecord();
  } catch (const TranslationStop& shortRead) {
    // A short read of the drawing; a DXF that cannot be written stops as it is.
    if (shortRead.kind() != TranslationStop::Kind::damagedDrawing) throw;
    run_.dxf.rollback(recordMark);
    if (run_.entityHeadsWritten != headsBefore) {  // the entity taken back is counted out
      --run_.entityHeadsWritten;
      const auto counted = run_.entitiesWritten.find(run_.lastEntityKind);
      if (--counted->second == 0) run_.entitiesWritten.erase(counted);
    }
    TranslationStop cut = partialDxfStop(shortRead.reason() + formatText(", inside the entity record at offset %ld",
                                                                         static_cast<long long>(record_.offset)),
                                         shortRead.offset());
    cut.setCutShort(shortRead.fileEnd());
    if (salvages() && area_.kind == RecordArea::Kind::extraSection && shortRead.fileEnd() >= 0) {
      leaveCutExtraSection(cut);
      return true;
    }
    stopWithPartialDxf(run_, cut);
  }
  switch (outcome) {
    case Outcome::translated:
      sequenceOpen_ = opensSequence(record_, sequenceOpen_);
      if (run_.release->records.placedByLength && !hopping_) placeByLength();
      break;
    case Outcome::passedOver:
      break;
    case Outcome::deleted:
      skipDeleted();
      break;
    case Outcome::jump:
      takeJump();
      break;
    case Outcome::endblk:
      if (run_.release->records.placedByLength) placeByLength();
      return false;
    case Outcome::unrecognised:
      unrecognisedKind();
      return false;
  }
  checkBytesRead();
  return true;
}

void EntityWalk::endSection() {
  abandonRepeat();
  if (mode_ == EntityStreamMode::entitiesSection) {
    run_.jumpRecords = static_cast<std::int64_t>(jumps_.size());
    run_.dxf.write("\nENDSEC");
    return;
  }
  run_.observer.damage(
      formatText("\n\n%s: the block definition at offset %ld has no ENDBLK record; it ends at the "
                 "entity section's end, offset %ld",
                 drawing_.name(), static_cast<long long>(start_), static_cast<long long>(entitiesEnd_)),
      formatText("the block definition from offset %ld has no ENDBLK record and ends at the entity "
                 "section's end",
                 static_cast<long long>(start_)),
      entitiesEnd_);
  endBlockDefinition();
}

void EntityWalk::endBlockDefinition() {
  // As an ENDBLK record would; the BLOCK head alone does not end with the "  0" of a record.
  if (run_.openBlock && run_.dxf.mark() == run_.openBlock->headEnd) run_.dxf.write("\n  0");
  run_.dxf.write("\nENDBLK");
}

WalkPoint EntityWalk::point() const {
  return WalkPoint{drawing_.position(),
                   drawing_.bytesRead() - readBefore_ + bytesHopped_,
                   area_,
                   record_.offset,
                   progressCount_,
                   run_.deletedCount,
                   run_.kindVariant,
                   run_.entityRecords,
                   run_.extraRecords,
                   jumps_.size(),
                   sinceJump_,
                   afterJump_,
                   sequenceOpen_,
                   headLost_};
}

void EntityWalk::resume(const WalkPoint& point, std::span<const WalkJump> jumps) {
  drawing_.seek(point.position);
  readBefore_ = drawing_.bytesRead() - point.bytesWalked;
  bytesHopped_ = 0;
  area_ = point.area;
  record_ = EntityCommon{};
  record_.offset = point.recordOffset;
  progressCount_ = point.progressCount;
  run_.deletedCount = point.deletedCount;
  run_.kindVariant = point.kindVariant;
  run_.entityRecords = point.entityRecords;
  run_.extraRecords = point.extraRecords;
  jumps_.assign(jumps.begin(), jumps.end());
  walkedRuns_.clear();
  std::int64_t runBegin = start_;
  for (const WalkJump& jump : jumps) {
    walkedRuns_[runBegin] = jump.from;
    runBegin = jump.to;
  }
  sinceJump_ = point.sinceJump;
  afterJump_ = point.afterJump;
  sequenceOpen_ = point.sequenceOpen;
  headLost_ = point.headLost;
  const auto ahead = walkedRuns_.upper_bound(sinceJump_);
  walkedAhead_ = ahead == walkedRuns_.end() ? kNothingAhead : ahead->first;
}

void EntityWalk::stop(const std::string& reason, std::int64_t offset) const {
  stopWithPartialDxf(run_, reason, offset);
}

EntityWalk::Outcome EntityWalk::readRecord() {
  record_ = EntityCommon{};
  record_.offset = drawing_.position();
  record_.head = readEntityHeader(drawing_);
  if (record_.head.entityType & kDeletedBit) return Outcome::deleted;
  readCommonFields(drawing_, record_, run_.release->records);
  const unsigned kind = record_.head.entityType;
  if (kind == kJumpKind) return Outcome::jump;
  if (headLost_ && passedOverFollower(kind)) return Outcome::passedOver;
  if (run_.release->records.repeats && (kind == kRepeatKind || kind == kEndrepKind)) {
    if (hopping_)
      hopOver();
    else
      repeatRecord(kind);
    return Outcome::translated;
  }
  if (kind == kEndblkKind && !hopping_) abandonRepeat();
  const EntityTranslator translate = translatorFor(kind);
  if (!translate || (kind == kViewportKind && !run_.release->records.viewports)) return Outcome::unrecognised;
  if (hopping_) {
    hopOver();
  } else {
    translate(run_, record_);
    if (!record_.extendedData.empty() && kind != kBlockKind && kind != kEndblkKind) writeRecordExtendedData();
  }
  return kind == kEndblkKind ? Outcome::endblk : Outcome::translated;
}

void EntityWalk::hopOver() {
  const std::int64_t read = drawing_.position() - record_.offset;
  const std::int64_t rest = record_.head.recordLength - read;
  if (rest < 0) throw std::range_error("an entity record's length is shorter than its head and common part");
  drawing_.skip(rest);
  bytesHopped_ += rest;
}

void EntityWalk::repeatRecord(unsigned kind) {
  const std::string& name = drawing_.name();
  const long long offset = record_.offset;
  if (kind == kRepeatKind) {
    if (repeated_.open())
      stop(formatText("%s: the REPEAT record at offset %ld lies among the entities that another repeats", name, offset),
           offset);
    repeated_.begin(run_, record_);
    return;
  }
  RepeatCounts counts{};
  counts.columns = drawing_.i16();
  counts.rows = drawing_.i16();
  counts.columnSpacing = drawing_.f64();
  counts.rowSpacing = drawing_.f64();
  if (!repeated_.open()) {
    run_.observer.damage(
        formatText("\n\n%s: the ENDREP record at offset %ld has no REPEAT record before it", name, offset),
        "an ENDREP record without a REPEAT record before it is passed over", offset);
    return;
  }
  if (const std::string why = repeated_.end(run_, record_, counts, kMostRepeatedBytesPerDrawingByte * drawing_.size());
      !why.empty())
    stop(formatText("%s: the ENDREP record at offset %ld: %s", name, offset, why), offset);
}

void EntityWalk::abandonRepeat() {
  if (!repeated_.open()) return;
  const std::int64_t offset = repeated_.abandon(run_);
  run_.observer.damage(formatText("\n\n%s: the REPEAT record at offset %ld has no ENDREP record; its entities are "
                                  "written once",
                                  drawing_.name(), static_cast<long long>(offset)),
                       "a REPEAT record without an ENDREP record: its entities are written once", offset);
}

void EntityWalk::placeByLength() {
  const std::int64_t end = record_.offset + record_.head.recordLength;
  const std::int64_t checksumSize = run_.release->records.checksumSize;
  if (drawing_.position() + checksumSize == end) {
    checkRecordChecksum("the entity record");
    // The checksum's bytes are walked as the record's others are, and as a hop over the record
    // counts them: the stretches of the parallel walk stand where the finder's points do. A
    // checksum cut off by the drawing's end leaves the record whole.
    if (drawing_.canRead(checksumSize))
      drawing_.bytes(checksumSize);
    else
      drawing_.seek(end);
    return;
  }
  const std::int64_t fields = drawing_.position() - record_.offset;
  run_.observer.damage(
      formatText("\n\n%s: the entity record at offset %ld holds %d bytes, its fields %ld", drawing_.name(),
                 static_cast<long long>(record_.offset), int{record_.head.recordLength},
                 static_cast<long long>(fields)),
      formatText("the entity record of kind %d holds %d bytes, its fields %ld; the walk goes on where its length says",
                 int{record_.head.entityType}, int{record_.head.recordLength}, static_cast<long long>(fields)),
      record_.offset);
  drawing_.seek(end);
}

void EntityWalk::writeRecordExtendedData() {
  // The groups go behind the entity's others, before the "  0" that ends it.
  constexpr std::string_view kRecordEnd = "\r\n  0";
  if (!run_.dxf.text().ends_with(kRecordEnd)) return;
  run_.dxf.rollback(run_.dxf.mark() - static_cast<std::int64_t>(kRecordEnd.size()));
  if (!writeExtendedData(run_, record_))
    run_.observer.damage(
        formatText("\n\n%s: the extended entity data of the entity record at offset %ld does not fit its bytes: "
                   "the record is written without it",
                   drawing_.name(), static_cast<long long>(record_.offset)),
        "the extended entity data of the entity record does not fit its bytes: the record is written without it",
        record_.offset);
  run_.dxf.write("\n  0");
}

void EntityWalk::skipDeleted() {
  // The record's length counts from its head's start; its checksum covers it as it stands, deleted.
  drawing_.seek(record_.offset + kRecordHeadSize);
  passOver("deleted entity record");
  ++run_.deletedCount;
  checkRecordChecksum("the deleted entity record");
}

void EntityWalk::checkRecordChecksum(const char* what) {
  // A hop over records leaves their checks to the walk that translates them.
  if (run_.release->records.checksumSize != 0 && !hopping_)
    checkStoredChecksum(run_, record_.offset, record_.head.recordLength, what);
}

void EntityWalk::passOver(std::string_view what) {
  const std::uint16_t length = record_.head.recordLength;
  if (length < kRecordHeadSize)
    stop(formatText("%s: the %s at offset %ld gives a record length of %d, shorter than its 8-byte head",
                    drawing_.name(), what, static_cast<long long>(record_.offset), int{length}),
         record_.offset);
  drawing_.skip(length - kRecordHeadSize);
}

void EntityWalk::takeJump() {
  // A jump record holds its address where other records hold the layer and the option bits.
  const std::uint32_t address = record_.head.layerIndex | std::uint32_t{record_.head.optionBits} << 16;
  const std::int64_t low = address & 0xffffff;
  checkRecordChecksum("the jump record");
  switch (address >> 24) {
    case 0x80: {
      const std::int64_t target = extraSection_.begin + low;
      jumpTo(target, extraSection_.admits(target) ? &extraSection_ : nullptr);
      break;
    }
    case 0:
      jumpTo(low, areaAdmitting(low));
      break;
    default:
      // Passed over from the end of its common part.
      passOver("entity record of kind 18");
  }
}

const RecordArea* EntityWalk::areaAdmitting(std::int64_t target) const {
  if (entitySection_.admits(target)) return &entitySection_;
  if (extraSection_.admits(target)) return &extraSection_;
  if (mode_ == EntityStreamMode::blockDefinition && blockDefinition_.admits(target)) return &blockDefinition_;
  return nullptr;
}

void EntityWalk::jumpTo(std::int64_t target, const RecordArea* area) {
  const std::string& name = drawing_.name();
  const long long from = record_.offset;
  if ((target < 0 || target >= drawing_.size()) && target != entitiesEnd_) {
    const TranslationStop outside = partialDxfStop(
        formatText("%s: the jump record at offset %ld leads to offset %ld, outside the file of %ld bytes", name, from,
                   static_cast<long long>(target), static_cast<long long>(drawing_.size())),
        from);
    if (!salvages() || target < 0) stopWithPartialDxf(run_, outside);
    // The walk goes on with the record after the jump, where the jump back of the records that
    // lay there leads.
    loseRecords(outside, formatText("the entity records at offset %ld, past the file's end, to which the jump record "
                                    "at offset %ld leads",
                                    static_cast<long long>(target), from));
    drawing_.seek(recordAfterJump());
    return;
  }
  if (!area)
    stop(formatText("%s: the jump record at offset %ld leads to offset %ld, outside the entity and extra entity "
                    "sections",
                    name, from, static_cast<long long>(target)),
         from);
  // A jump to the entity section's end ends the walk, even where the extra section begins there.
  const bool toTheEnd = area == &entitySection_ && target == entitiesEnd_;
  if (!toTheEnd && walked(target))
    stop(formatText("%s: the jump record at offset %ld leads to offset %ld, among the records the walk has already "
                    "translated: the jumps form a loop",
                    name, from, static_cast<long long>(target)),
         from);
  // The jump back from the extra section leads to the record after the jump that led there.
  if (area->kind == RecordArea::Kind::extraSection && area_.kind != RecordArea::Kind::extraSection)
    afterJump_ = recordAfterJump();
  noteJump(target);
  area_ = *area;
  drawing_.seek(target);
}

std::int64_t EntityWalk::recordAfterJump() const {
  return run_.release->records.placedByLength ? record_.offset + record_.head.recordLength : drawing_.position();
}

void EntityWalk::loseRecords(const TranslationStop& stop, const std::string& what) {
  if (!run_.salvagedStop) run_.salvagedStop = stop;
  run_.entitiesLost += (run_.entitiesLost.empty() ? "" : " and ") + what;
  // Vertices or attributes without their head would stand in the DXF on their own.
  headLost_ = !sequenceOpen_;
}

void EntityWalk::leaveCutExtraSection(const TranslationStop& stop) {
  loseRecords(stop, formatText("the entity record at offset %ld, cut short by the file's end",
                               static_cast<long long>(record_.offset)));
  noteRunEnd(afterJump_);
  area_ = entitySection_;
  drawing_.seek(afterJump_);
}

bool EntityWalk::passedOverFollower(unsigned kind) {
  const char* name = kind == kVertexKind ? "VERTEX" : kind == kAttribKind ? "ATTRIB" : "SEQEND";
  headLost_ = kind == kVertexKind || kind == kAttribKind;
  if (!headLost_ && kind != kSeqendKind) return false;
  ++run_.followersPassedOver[name];
  // The record's length counts from its head's start.
  drawing_.seek(record_.offset + kRecordHeadSize);
  passOver(formatText("%s record", std::string_view(name)));
  return true;
}

bool EntityWalk::walked(std::int64_t offset) const {
  if (offset >= sinceJump_ && offset <= record_.offset) return true;
  auto run = walkedRuns_.upper_bound(offset);
  if (run == walkedRuns_.begin()) return false;
  --run;
  return offset <= run->second;
}

void EntityWalk::noteJump(std::int64_t target) {
  jumps_.push_back({record_.offset, target});
  noteRunEnd(target);
}

void EntityWalk::noteRunEnd(std::int64_t target) {
  walkedRuns_[sinceJump_] = record_.offset;
  sinceJump_ = target;
  const auto ahead = walkedRuns_.upper_bound(target);
  walkedAhead_ = ahead == walkedRuns_.end() ? kNothingAhead : ahead->first;
}

void EntityWalk::areaLeft() const {
  const long long position = drawing_.position();
  const std::string& name = drawing_.name();
  const long long from = record_.offset;
  switch (area_.kind) {
    case RecordArea::Kind::entitySection:
      if (position == start_)
        stop(formatText("%s: the entity section begins at offset %ld, past its end at offset %ld", name, position,
                        static_cast<long long>(area_.end)),
             position);
      stop(formatText("%s: the entity record at offset %ld runs to offset %ld, past the end of the entity section "
                      "at offset %ld",
                      name, from, position, static_cast<long long>(area_.end)),
           from);
    case RecordArea::Kind::extraSection:
      stop(formatText("%s: the entity record at offset %ld runs to offset %ld, to or past the end of the extra "
                      "entity section at offset %ld, without a jump back",
                      name, from, position, static_cast<long long>(area_.end)),
           from);
    case RecordArea::Kind::blockDefinition:
      if (position == area_.end)
        stop(formatText("%s: the block definition at offset %ld has no ENDBLK record: its records run to offset %ld, "
                        "the end of the file",
                        name, static_cast<long long>(start_), position),
             position);
      stop(formatText("%s: the block definition at offset %ld has no ENDBLK record: the entity record at offset %ld "
                      "runs to offset %ld, past the end of the file (%ld bytes)",
                      name, static_cast<long long>(start_), from, position, static_cast<long long>(area_.end)),
           from);
  }
}

void EntityWalk::readTooMuch() const {
  const long long read = drawing_.bytesRead() - readBefore_ + bytesHopped_;
  stop(formatText("%s: the entity records walked from offset %ld have read %ld bytes by the end of the record at "
                  "offset %ld, more than the %ld bytes of the file: the walk goes over the same bytes again",
                  drawing_.name(), static_cast<long long>(start_), read, static_cast<long long>(record_.offset),
                  static_cast<long long>(drawing_.size())),
       record_.offset);
}

void EntityWalk::unrecognisedKind() {
  const long long position = drawing_.position();
  const int kind = record_.head.entityType;
  const std::string report = formatText("\n\n\nfatal error : in flag->name = %x at %lx ", kind, position);
  if (mode_ == EntityStreamMode::blockDefinition) {
    // The DXF stays one DXF: the record ends its block definition, and the drawing goes on.
    run_.observer.damage(report,
                         formatText("an entity record of the unrecognised kind %d ends its block definition", kind),
                         record_.offset);
    endBlockDefinition();
    return;
  }
  run_.dxf.write("\nENDSEC\n  0\nEOF");
  throw TranslationStop(TranslationStop::Kind::unrecognisedRecord,
                        report + formatText(" : %lx\n\n", position) + "\nPartial dxf written",
                        formatText("%s: the entity record at offset %ld is of the unrecognised kind %d",
                                   drawing_.name(), static_cast<long long>(record_.offset), kind),
                        record_.offset);
}

}  // namespace morvane
