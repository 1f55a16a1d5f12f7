// The REPEAT and ENDREP records of Release 2.10 (kinds 5 and 6): the entities between them are
// repeated, columns along X by one spacing and rows along Y by the other. The release's own
// level writes the records as entities, as the CAD program's export does; Release 12 has no
// REPEAT: its DXF holds every copy, each written out.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "entities/entity_common.h"
#include "run/translation_run.h"

namespace morvane {

inline constexpr unsigned kRepeatKind = 5;
inline constexpr unsigned kEndrepKind = 6;

// What an ENDREP record holds behind its common part.
struct RepeatCounts {
  int columns;
  int rows;
  double columnSpacing;  // along X, group 40 of the CAD program's DXF
  double rowSpacing;     // along Y, group 41
};

// Whether the run's level writes the REPEAT and ENDREP records (Release 2.10's own); Release 12
// writes the copies instead.
inline bool writesRepeatRecords(const TranslationRun& run) { return run.level == OutputLevel::release210; }

// The DXF text of one entity sequence, written once, and where it began.
class RepeatedEntities {
 public:
  // At REPEAT record `repeat`: the entities written from now on are the ones repeated; the
  // level that writes the records writes it.
  void begin(TranslationRun& run, const EntityCommon& repeat);
  // Whether a REPEAT record is open: the entities written since it stay in the DXF's buffer.
  bool open() const { return start_.has_value(); }
  // At its ENDREP record `endrep`, which holds `counts`: writes the record where the level has
  // such records, else the copies other than the first, already written, each moved by its column
  // and row, and counts their entities. Returns the reason why they cannot be written (counts
  // below 1, or copies beyond `mostBytes` of DXF), or "" once they are.
  std::string end(TranslationRun& run, const EntityCommon& endrep, const RepeatCounts& counts, std::int64_t mostBytes);
  // Where the entities end with the REPEAT record open, no ENDREP having come: its entities stay
  // written once, and the level that writes the records takes the REPEAT back, so that none stands
  // without its ENDREP. Gives the REPEAT record's offset.
  std::int64_t abandon(TranslationRun& run);

 private:
  std::int64_t repeatOffset_ = 0;
  std::int64_t repeatMark_ = 0;  // where the REPEAT's own text begins
  bool repeatCounted_ = false;   // an entity of the ENTITIES section, counted
  std::optional<std::int64_t> start_;
  std::map<std::string, std::int64_t, std::less<>> entitiesBefore_;
  std::int64_t headsBefore_ = 0;
  std::int64_t highBytesBefore_ = 0;
};

}  // namespace morvane
