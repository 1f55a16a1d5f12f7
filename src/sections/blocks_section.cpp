#include "sections/blocks_section.h"

#include <string>
#include <vector>

#include "dwg/drawing_format.h"
#include "dwg/drawing_header.h"
#include "entities/entity_common.h"
#include "entities/entity_stream.h"
#include "run/partial_dxf.h"
#include "run/stored_checksum.h"

namespace morvane {

namespace {

// Flags byte, 32-byte name, 16-bit offset, 16-bit word; with wide block addresses a 16-bit word
// and a 32-bit address behind the name.
constexpr std::int64_t kEntryFieldsSize = 37;
constexpr std::int64_t kWideEntryFieldsSize = 39;

// Positions the drawing at block table entry `index`; stops when its fields run past the file's end.
void seekEntry(TranslationRun& run, int index) {
  const std::int32_t start = run.release->wideBlockAddresses ? run.header.blockTableStart() : run.header.entitiesEnd();
  const std::int32_t offset = tableEntryOffset(start, static_cast<std::uint16_t>(index), run.header.blockEntrySize());
  run.drawing.seek(offset);
  if (!run.drawing.canRead(run.release->wideBlockAddresses ? kWideEntryFieldsSize : kEntryFieldsSize))
    stopWithPartialDxf(run,
                       formatText("%s: block table entry %d at offset %ld runs past the end of the file (%ld bytes)",
                                  run.drawing.name(), index, static_cast<long long>(run.drawing.position()),
                                  static_cast<long long>(run.drawing.size())),
                       run.drawing.position());
}

// The block names in table order, anonymous ones ("*...") numbered from 0; the first 256 are
// registered in BlockNames.
std::vector<std::string> registerBlockNames(TranslationRun& run) {
  std::vector<std::string> names;
  std::int16_t anonymousNumber = 0;
  for (int i = 0; i < run.header.blockCount(); ++i) {
    seekEntry(run, i);
    run.drawing.u8();
    std::string name(run.drawing.textField(kNameWidth));
    if (!name.empty() && name.front() == '*') name += std::to_string(anonymousNumber++);
    if (i < NameRegistry::kSlots) run.blockNames.set(i, name);
    names.push_back(std::move(name));
  }
  return names;
}

// Writes block `index`'s definition; adds the bytes that its head and its records read to
// `definitionBytes`.
void writeBlockDefinition(TranslationRun& run, int index, const std::string& name, EntityStreamMode mode,
                          std::int64_t& definitionBytes) {
  seekEntry(run, index);
  if (run.release->records.checksumSize != 0)
    checkStoredChecksum(run, run.drawing.position(), run.header.blockEntrySize(),
                        formatText("BLOCK table entry %d", index));
  const int flags = run.drawing.u8();
  run.drawing.bytes(kNameWidth);  // the registered name is written instead
  std::int32_t offset = 0;
  if (run.release->wideBlockAddresses) {
    run.drawing.u16();  // not used
    offset = static_cast<std::int32_t>(run.drawing.u32() & 0xffffff);
  } else {
    offset = run.drawing.i16();
    run.drawing.u16();  // not used
  }
  const std::int64_t readBefore = run.drawing.bytesRead();
  // The offset is extended with its sign; the sum is taken in 32 bits.
  const std::int32_t position = static_cast<std::int32_t>(static_cast<std::uint32_t>(run.header.blockDefsStart()) +
                                                          static_cast<std::uint32_t>(offset));
  run.drawing.seek(position);
  const std::int64_t start = run.drawing.position();
  if (!run.drawing.canRead(kRecordHeadSize))
    stopWithPartialDxf(
        run,
        formatText("%s: the definition of block %d (%s) begins at offset %ld, outside the file (%ld bytes)",
                   run.drawing.name(), index, name, static_cast<long long>(start),
                   static_cast<long long>(run.drawing.size())),
        start);
  // The layer of the block's first record, copied: a placeholder name does not outlive the next lookup.
  const std::string layer(run.layerNames.name(readEntityHeader(run.drawing).layerIndex));
  run.dxf.write("\nBLOCK\n  8\n%s\n  2\n%s\n 70\n%6d", layer, name, flags);
  run.openBlock = TranslationRun::OpenBlock{layer, run.dxf.mark()};
  translateEntities(run, position, mode);
  run.openBlock.reset();
  run.dxf.write("\n  8\n%s\n  0", layer);
  definitionBytes += run.drawing.bytesRead() - readBefore;
  // The definitions of a sound drawing lie side by side in the file; definitions that walk the
  // same records again stop once together they have read more than the file holds.
  if (definitionBytes > run.drawing.size())
    stopWithPartialDxf(run,
                       formatText("%s: the block definitions have read %ld bytes by the end of block %d (%s) at "
                                  "offset %ld, more than the %ld bytes of the file: they walk the same records again",
                                  run.drawing.name(), static_cast<long long>(definitionBytes), index, name,
                                  static_cast<long long>(start), static_cast<long long>(run.drawing.size())),
                       start);
}

}  // namespace

void writeBlocksSection(TranslationRun& run, EntityStreamMode mode) {
  run.dxf.write("\n  0\nSECTION\n  2\nBLOCKS\n  0");
  const std::vector<std::string> names = registerBlockNames(run);
  std::int64_t definitionBytes = 0;
  for (std::size_t i = 0; i < names.size(); ++i) {
    run.dxf.flushIfFull();
    writeBlockDefinition(run, static_cast<int>(i), names[i], mode, definitionBytes);
  }
  run.dxf.write("\nENDSEC");
}

}  // namespace morvane
