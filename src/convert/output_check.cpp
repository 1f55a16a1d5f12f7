#include "convert/output_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>

#include "base/printable_text.h"
#include "convert/written_files.h"
#include "pictures/batch_index.h"
#include "pictures/svg_picture.h"
#include "platform/native_path.h"

namespace morvane {

namespace {

namespace fs = std::filesystem;

// A file that the batch reads or writes: a drawing, its DXF file or its picture (`job` says
// whose), or one of the batch's own (the list of drawings, the manifest, the catalogue, the index).
struct Place {
  enum class Role { drawing, dxf, picture, batchInput, batchOutput };
  std::string path;
  Role role;
  std::size_t job = 0;
  std::string what;      // a batch file's: "the manifest"
  bool inPlace = false;  // written into the file that stands under the name, not renamed over it

  bool isOutput() const { return role != Role::drawing && role != Role::batchInput; }
  bool ofBatch() const { return role == Role::batchInput || role == Role::batchOutput; }
};

// Paths made comparable: the folder resolved (its links, "." and ".."), once for each folder of
// the batch, and the name. A file's own link is left as it is: a DXF file or a picture takes its
// name by a rename, which replaces a link and not the file it leads to.
class ComparablePaths {
 public:
  // Compared as texts: a folder's resolved path ends without a separator unless it is the root.
  fs::path::string_type of(const std::string& path) {
    const fs::path native = nativePath(path);
    const auto [folder, added] = folders_.try_emplace(native.parent_path().native());
    if (added) {
      std::error_code error;
      const fs::path place = folder->first.empty() ? fs::path(".") : fs::path(folder->first);
      const fs::path canonical = fs::weakly_canonical(place, error);
      folder->second = ((error ? place.lexically_normal() : canonical) / "").native();
    }
    return folder->second + native.filename().native();
  }

 private:
  std::map<fs::path::string_type, fs::path::string_type> folders_;
};

fs::path::string_type fileName(const std::string& path) { return nativePath(path).filename().native(); }

// The problem of a drawing whose output `second` (its DXF file or picture, at `path`) names the
// file of `first`, a drawing or another drawing's output, of the drawing `owner`.
std::string clashProblem(Place::Role second, const std::string& path, Place::Role first, bool sameJob,
                         const std::string& owner) {
  std::string problem = second == Place::Role::dxf ? "its DXF file " : "its picture ";
  problem += path;
  switch (first) {
    case Place::Role::drawing:
      return problem + (sameJob ? " would replace the drawing itself" : " would replace the drawing " + owner);
    case Place::Role::dxf:
      return problem + " is already that of " + owner;
    default:
      return problem + " is already the picture of " + owner;
  }
}

// The files that the drawing `job` writes: its DXF file and, with --svg, its picture; none with
// --info or a DXF on standard output.
std::vector<Place> outputsOf(const ConvertOptions& options, const DrawingJob& drawing, std::size_t job) {
  if (options.info || !drawing.problem.empty() || drawing.dxfPath == "-") return {};
  std::vector<Place> places{{drawing.dxfPath, Place::Role::dxf, job, "", false}};
  if (options.svg) places.push_back({svgPathOf(drawing.dxfPath), Place::Role::picture, job, "", false});
  return places;
}

class OutputCheck {
 public:
  OutputCheck(const ConvertOptions& options, std::vector<DrawingJob>& jobs) : options_(options), jobs_(jobs) {}

  void run() {
    gatherPlaces();
    // Only paths that end in one name can name one directory entry: the folders, resolved at
    // some cost of the system's, are resolved only for those.
    for (const Place& place : places_) ++names_[fileName(place.path)];
    for (const auto& [place, alias] : aliases_) ++names_[fileName(alias)];
    compareIdentities();
    for (std::size_t i = 0; i < places_.size(); ++i) {
      const Place& place = places_[i];
      if (!place.ofBatch() && !jobs_[place.job].problem.empty()) continue;
      if (place.role == Place::Role::dxf || place.role == Place::Role::picture) {
        // A drawing's DXF file and picture are taken together, or neither (its problem says why).
        std::size_t last = i;
        while (last + 1 < places_.size() && !places_[last + 1].ofBatch() && places_[last + 1].job == place.job) ++last;
        for (std::size_t k = i; k <= last && jobs_[place.job].problem.empty(); ++k) clashOf(k);
        if (jobs_[place.job].problem.empty())
          for (std::size_t k = i; k <= last; ++k) take(k);
        i = last;
        continue;
      }
      if (place.isOutput()) clashOf(i);
      take(i);
    }
  }

 private:
  void gatherPlaces() {
    for (std::size_t job = 0; job < jobs_.size() && !options_.drawingFromStandardInput; ++job)
      if (jobs_[job].problem.empty()) places_.push_back({jobs_[job].drawingPath, Place::Role::drawing, job, "", false});
    if (!options_.filesFrom.empty() && options_.filesFrom != "-")
      places_.push_back({options_.filesFrom, Place::Role::batchInput, 0, "the list of drawings", false});
    if (!options_.manifestPath.empty() && options_.manifestPath != "-")
      batchOutput(options_.manifestPath, "the manifest", true);
    if (!options_.catalogPath.empty()) {
      batchOutput(options_.catalogPath, "the catalogue", true);
      // SQLite's journal and write-ahead log beside it.
      for (const char* journal : {"-journal", "-wal", "-shm"})
        batchOutput(options_.catalogPath + journal, "the catalogue's journal", true);
    }
    if (options_.index) batchOutput(nameOf(nativePath(options_.outputDir) / kIndexName), "the index", false);
    for (std::size_t job = 0; job < jobs_.size(); ++job)
      for (Place& place : outputsOf(options_, jobs_[job], job)) places_.push_back(std::move(place));
  }

  // A file of the batch's own; one written in place through a link is also known by the path
  // that the link leads to.
  void batchOutput(const std::string& path, const char* what, bool inPlace) {
    places_.push_back({path, Place::Role::batchOutput, 0, what, inPlace});
    std::error_code error;
    if (!inPlace || !fs::is_symlink(nativePath(path), error)) return;
    const fs::path target = fs::weakly_canonical(nativePath(path), error);
    if (!error) aliases_.emplace_back(places_.size() - 1, nameOf(target));
  }

  // An output that exists may be another name of any file of the batch: one written in place by
  // any name (a hard link, a link), one that a rename replaces by a name of the same directory
  // entry (names that differ only in case on a file system that ignores case). It is compared by
  // its identity with the inputs and the other outputs.
  void compareIdentities() {
    std::map<FileIdentity, std::size_t> known;
    bool any = false;
    for (const Place& place : places_) {
      FileIdentity identity;
      any = any || (place.isOutput() && identityOf(place, identity));
    }
    if (!any) return;
    for (std::size_t i = 0; i < places_.size(); ++i) {
      const Place& place = places_[i];
      FileIdentity identity;
      const bool drawingsOutput = place.role == Place::Role::dxf || place.role == Place::Role::picture;
      if ((drawingsOutput && !jobs_[place.job].problem.empty()) || !identityOf(place, identity)) continue;
      const auto [owner, added] = known.emplace(identity, i);
      if (!added && (place.isOutput() || places_[owner->second].isOutput())) clash(owner->second, i);
    }
  }

  static bool identityOf(const Place& place, FileIdentity& identity) {
    return place.isOutput() && !place.inPlace ? entryIdentity(place.path, identity)
                                              : fileIdentity(place.path, identity);
  }

  // Whether the path of the output `index` is that of a place taken before it.
  void clashOf(std::size_t index) {
    for (const std::string& path : pathsOf(index)) {
      if (names_[fileName(path)] < 2) continue;
      const auto owner = owners_.find(comparable_.of(path));
      if (owner != owners_.end() && owner->second != index) clash(owner->second, index);
    }
  }

  void take(std::size_t index) {
    for (const std::string& path : pathsOf(index))
      if (names_[fileName(path)] >= 2) owners_.emplace(comparable_.of(path), index);
  }

  std::vector<std::string> pathsOf(std::size_t index) const {
    std::vector<std::string> paths{places_[index].path};
    for (const auto& [place, alias] : aliases_)
      if (place == index) paths.push_back(alias);
    return paths;
  }

  std::string described(const Place& place) const {
    switch (place.role) {
      case Place::Role::drawing:
        return "the drawing " + printable(place.path);
      case Place::Role::dxf:
        return "the DXF file " + printable(place.path) + " of " + printable(jobs_[place.job].drawingPath);
      case Place::Role::picture:
        return "the picture " + printable(place.path) + " of " + printable(jobs_[place.job].drawingPath);
      case Place::Role::batchInput:
      case Place::Role::batchOutput:
        break;
    }
    return place.what + " " + printable(place.path);
  }

  // The output `later` names the file of `earlier`: a usage error where either is the batch's,
  // else the problem of the drawing that would write it.
  void clash(std::size_t earlier, std::size_t later) {
    const Place& first = places_[earlier];
    const Place& second = places_[later];
    if (first.ofBatch() || second.ofBatch())
      throw UsageError(described(second) + " and " + described(first) +
                       " are one file: an output may name neither an input nor another output");
    jobs_[second.job].problem =
        clashProblem(second.role, second.path, first.role, first.job == second.job, jobs_[first.job].drawingPath);
  }

  const ConvertOptions& options_;
  std::vector<DrawingJob>& jobs_;
  std::vector<Place> places_;
  std::vector<std::pair<std::size_t, std::string>> aliases_;  // a place, and the path its link leads to
  std::unordered_map<fs::path::string_type, int> names_;      // each file name, and how many places end in it
  std::map<fs::path::string_type, std::size_t> owners_;       // each comparable path taken, and its place
  ComparablePaths comparable_;
};

}  // namespace

void checkOutputs(const ConvertOptions& options, std::vector<DrawingJob>& jobs) { OutputCheck(options, jobs).run(); }

namespace {

// A file's identity as a key beside the comparable paths: a text that no path is, since it
// begins with a NUL.
fs::path::string_type identityKey(const FileIdentity& identity) {
  const std::string digits = std::to_string(identity.first) + ":" + std::to_string(identity.second);
  return fs::path::string_type(1, 0) + fs::path::string_type(digits.begin(), digits.end());
}

// Calls `visit` with each drawing of `jobs` that was found (a name of no drawing has no DXF path)
// and each file that a drawing without a problem writes: its place (the job, the role, the path
// as the drawing names it) and the keys that name its file, its path made comparable and, where
// the file exists, its identity (a drawing's by any name, an output's by its own name alone, as
// checkOutputs compares them).
template <typename Visit>
void visitPlaces(const ConvertOptions& options, const std::vector<DrawingJob>& jobs, Visit visit) {
  ComparablePaths comparable;  // each folder of the window resolved once
  FileIdentity identity;
  for (std::size_t job = 0; job < jobs.size(); ++job) {
    if (!options.drawingFromStandardInput && !jobs[job].dxfPath.empty()) {
      const Place drawing{jobs[job].drawingPath, Place::Role::drawing, job, "", false};
      visit(drawing, comparable.of(drawing.path));
      if (fileIdentity(drawing.path, identity)) visit(drawing, identityKey(identity));
    }
    for (const Place& output : outputsOf(options, jobs[job], job)) {
      visit(output, comparable.of(output.path));
      if (entryIdentity(output.path, identity)) visit(output, identityKey(identity));
    }
  }
}

}  // namespace

WindowCheck::WindowCheck(const ConvertOptions& options) : options_(options) {}

bool WindowCheck::shared(const PathText& path) const {
  return std::binary_search(hashes_.begin(), hashes_.end(), std::hash<PathText>{}(path));
}

void WindowCheck::hashPaths(const std::vector<DrawingJob>& jobs) {
  visitPlaces(options_, jobs,
              [&](const Place&, const PathText& path) { hashes_.push_back(std::hash<PathText>{}(path)); });
}

bool WindowCheck::pathsShareHashes() {
  std::sort(hashes_.begin(), hashes_.end());
  std::vector<std::size_t> repeated;
  for (std::size_t i = 1; i < hashes_.size(); ++i)
    if (hashes_[i] == hashes_[i - 1] && (repeated.empty() || repeated.back() != hashes_[i]))
      repeated.push_back(hashes_[i]);
  hashes_ = std::move(repeated);
  return !hashes_.empty();
}

void WindowCheck::noteDrawings(const std::vector<DrawingJob>& jobs) {
  visitPlaces(options_, jobs, [&](const Place& place, const PathText& path) {
    if (place.role == Place::Role::drawing && shared(path)) drawings_.emplace(path, place.path);
  });
}

void WindowCheck::settle(std::vector<DrawingJob>& jobs) {
  if (hashes_.empty()) return;
  std::vector<std::pair<PathText, Output>> taken;
  visitPlaces(options_, jobs, [&](const Place& place, const PathText& path) {
    DrawingJob& job = jobs[place.job];
    if (place.role == Place::Role::drawing || !job.problem.empty() || !shared(path)) return;
    if (const auto drawing = drawings_.find(path); drawing != drawings_.end())
      job.problem = clashProblem(place.role, place.path, Place::Role::drawing, false, drawing->second);
    else if (const auto output = outputs_.find(path); output != outputs_.end())
      job.problem =
          clashProblem(place.role, place.path, output->second.picture ? Place::Role::picture : Place::Role::dxf, false,
                       output->second.drawing);
    else
      taken.emplace_back(path, Output{job.drawingPath, place.role == Place::Role::picture, place.job});
  });
  // A drawing takes its DXF file and picture together, or neither.
  for (auto& [path, output] : taken)
    if (jobs[output.job].problem.empty()) outputs_.emplace(std::move(path), std::move(output));
}

}  // namespace morvane
