// The files that a batch writes checked, before any is written, against the files it reads and
// against each other: no output may name an input drawing, a list of drawings or another output.
#pragma once

#include <filesystem>
#include <map>
#include <string>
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

// A list (--files-from) is read a window of names at a time, and checkOutputs compares the
// drawings of one window; this compares those of different windows, before anything is written,
// in a few bytes for each file: the list is read once to check it (hashPaths, a hash of each
// file's comparable path and, where it exists, of its identity), where some hashes repeat once
// more for the drawings among them (noteDrawings), then to translate (settle). A DXF file or
// picture that names a drawing of the list, or the DXF file or picture of a drawing of an earlier
// window, is then the problem of its drawing, as checkOutputs sets it, and nothing of that
// drawing is written.
class WindowCheck {
 public:
  explicit WindowCheck(const ConvertOptions& options);
  // The first reading: each window's drawings, checked by checkOutputs.
  void hashPaths(const std::vector<DrawingJob>& jobs);
  // After the first reading: whether files of the list may be one file, so that noteDrawings
  // is called with every window before the list is translated.
  bool pathsShareHashes();
  void noteDrawings(const std::vector<DrawingJob>& jobs);
  // The reading that translates: each window's drawings, checked by checkOutputs.
  void settle(std::vector<DrawingJob>& jobs);

 private:
  using PathText = std::filesystem::path::string_type;
  // A DXF file or picture, and the drawing that writes it.
  struct Output {
    std::string drawing;
    bool picture;
    std::size_t job;
  };
  bool shared(const PathText& path) const;

  const ConvertOptions& options_;
  // The hash of each key of a file (its comparable path, its identity); after the first reading,
  // those that repeat.
  std::vector<std::size_t> hashes_;
  std::map<PathText, std::string> drawings_;  // the drawings among them, by their keys
  std::map<PathText, Output> outputs_;        // the outputs among them taken so far
};

}  // namespace morvane
