// The drawings of a batch: the paths of the command line turned into drawings, each with the
// path of its DXF file, in the order in which they are reported.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "convert/convert_options.h"
#include "platform/file_bytes.h"

namespace morvane {

struct DrawingJob {
  std::string drawingPath;
  std::string dxfPath;    // "-" for standard output
  std::string problem;    // why the drawing cannot be translated, found while listing; empty if none
  std::int64_t size = 0;  // the drawing's size in bytes, for the progress report
  // The drawing's bytes when they are held in memory already (the library's callers): they are
  // translated in place of the file's, and `drawingPath` names them in messages.
  std::shared_ptr<const FileBytes> bytes = nullptr;
};

// The paths in the order given. A directory gives its drawings (names ending in ".dwg" in any
// case, ordered by name), with -r those of its subdirectories too, each directory's entries in
// name order and a subdirectory's drawings at its name's place; symbolic links to directories
// are not followed unless asked (--follow), and no directory is walked twice. Symbolic links to
// drawings are followed. A path that does not exist, a directory that cannot be read and a DXF file
// or picture that would replace a drawing or another drawing's DXF file or picture give a job
// with its problem set. With --shard K/N, only the jobs of that part (shardPositions), in the
// same order. Throws UsageError where an output of the batch's own names an input or another
// output (checkOutputs).
std::vector<DrawingJob> listDrawings(const ConvertOptions& options);

}  // namespace morvane
