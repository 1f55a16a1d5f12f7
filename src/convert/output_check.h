// The files that a batch writes checked, before any is written, against the files it reads and
// against each other: no output may name an input drawing, a list of drawings or another output.
#pragma once

#include <vector>

#include "convert/convert_options.h"
#include "convert/drawing_list.h"

namespace morvane {

// Compares every output of the batch (the manifest, the catalogue and its journal files, the
// index, each drawing's DXF file and picture) with every input drawing, the list of --files-from
// and each other: by the file's identity where an output that is written in place (the manifest,
// the catalogue) exists, and by the path, its folders resolved, everywhere. Where the manifest,
// the catalogue, the index or the list is one of the two, throws UsageError naming both; where
// both are a drawing's (its DXF file or picture and a drawing, or another drawing's DXF file or
// picture), the later drawing gets its problem set and writes nothing.
void checkOutputs(const ConvertOptions& options, std::vector<DrawingJob>& jobs);

}  // namespace morvane
