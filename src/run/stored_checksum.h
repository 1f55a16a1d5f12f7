// The check of a CRC16 that the drawing stores behind a stretch of its bytes (Release 11 and 12:
// the header, each table entry, each entity record, the auxiliary header), counted in the run.
#pragma once

#include <cstdint>
#include <string_view>

#include "run/translation_run.h"

namespace morvane {

// Whether the 16-bit checksum that ends the `size` bytes from `offset` matches the bytes before
// it; counted in run.checksumsChecked and, where not, run.checksumsFailed. A stretch that the
// drawing does not hold whole is not checked (true).
bool storedChecksumMatches(TranslationRun& run, std::int64_t offset, std::int64_t size);

// Checks as storedChecksumMatches and reports a mismatch as damage at `offset`: "the checksum of
// <what> does not match its bytes".
void checkStoredChecksum(TranslationRun& run, std::int64_t offset, std::int64_t size, std::string_view what);

// Checks the auxiliary header that ends the drawing: damage at the place where it belongs when its
// sentinels and its offset do not stand there ("the drawing's auxiliary header is missing: its
// sentinels and offset are not at the end of the file"), else its checksum as checkStoredChecksum.
void checkAuxiliaryHeader(TranslationRun& run);

// Checks the sentinels before and behind each entity section and table that the drawing's
// prologue and header place (dwg/section_sentinels.h): one that does not stand where it belongs
// is damage at that place ("the sentinel before the LAYER table is missing").
void checkSentinels(TranslationRun& run);

}  // namespace morvane
