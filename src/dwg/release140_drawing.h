// The drawings of Release 1.40 (AC1.40), a family of their own: a fixed header of 514 bytes that
// lists the 128 layers' colours, no tables and no section table, entity records without the later
// head (a 16-bit kind, negative for an erased entity, and a 16-bit layer number) and without a
// length, block definitions inline among them, and the file a whole number of 128-byte blocks.
// The reader lays such a drawing out as the 2.6x family's bytes, which the readers and writers of
// the other releases then translate: the header's values as the variables that its description
// (kRelease140) lists, the layers as a LAYER table, the LOAD records' shape files as STYLE entries,
// the block definitions behind a block table, and each entity record with its 8-byte head.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/translation_stop.h"
#include "dwg/release_description.h"

namespace morvane {

// A Release 1.40 drawing as the 2.6x family lays out its bytes, and the damage that its reader met.
struct Release140Drawing {
  std::vector<std::uint8_t> bytes;
  // Where the drawing is damaged or cut short among its entity records: `bytes` hold the records
  // before the damage (an open block definition closed), and the run ends with this stop once they
  // are translated.
  std::optional<TranslationStop> stop;
};

// The header's size, where the entity records begin.
inline constexpr std::int64_t kRelease140HeaderSize = 514;

// Reads the drawing `drawing`, which `name` names in the reasons of its stops. Throws
// TranslationStop where the header is cut short or damaged: nothing of the drawing is translated.
Release140Drawing readRelease140Drawing(std::span<const std::uint8_t> drawing, const std::string& name);

// The stretches of a Release 1.40 drawing that are not translated: the header's current colour
// and the bytes behind the entity records, up to the file's end.
std::vector<UntranslatedBytes> release140UntranslatedBytes(std::span<const std::uint8_t> drawing);

}  // namespace morvane
