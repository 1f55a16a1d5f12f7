#include "convert/drawing_list.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "base/letter_case.h"
#include "convert/input_list.h"
#include "convert/output_check.h"
#include "platform/native_path.h"

namespace morvane {

namespace {

namespace fs = std::filesystem;

bool isDrawingName(const std::string& name) {
  constexpr std::string_view kExtension = ".dwg";
  return name.size() > kExtension.size() && endsWithIgnoringCase(name, kExtension);
}

class DrawingLister {
 public:
  explicit DrawingLister(const ConvertOptions& options) : options_(options) {}

  void addPath(const std::string& argument) {
    if (options_.drawingFromStandardInput) {
      jobs_.push_back({argument, options_.outputDir, "", 0});
      return;
    }
    const fs::path path = nativePath(argument);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
      jobs_.push_back({argument, "", "no drawing or directory of this name", 0});
    } else if (fs::is_directory(status)) {
      if (enterDirectory(path)) addDirectory(path, options_.keepsGivenPaths() ? givenPath(path) : fs::path());
    } else {
      addDrawing(path, options_.keepsGivenPaths() ? givenPath(path) : path.filename());
    }
  }

  std::vector<DrawingJob> take() { return std::move(jobs_); }

 private:
  // A path as given, kept below the output folder: without its root (a drive, "/"), its "."
  // and its folders left by "..", and without the ".." that lead out of the folder where the
  // program runs, so that it stays inside the output folder ("../box/A/PLAN.DWG": box/A/PLAN.DWG).
  static fs::path givenPath(const fs::path& path) {
    fs::path kept;
    for (const fs::path& name : path.lexically_normal().relative_path())
      if (name != ".." && name != "." && !name.empty()) kept /= name;
    return kept;
  }

  // `relative` is the directory's path below the output folder.
  void addDirectory(const fs::path& directory, const fs::path& relative) {
    // Each entry beside its name, which the sort compares.
    std::vector<std::pair<fs::path, fs::directory_entry>> entries;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
      entries.emplace_back(it->path().filename(), *it);
    if (error) {
      jobs_.push_back({nameOf(directory), "", "cannot read the directory: " + error.message(), 0});
      return;
    }
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first.native() < b.first.native(); });
    for (const auto& [name, entry] : entries) {
      std::error_code statusError;
      if (options_.recursive && entry.is_directory(statusError) &&
          (options_.follow || !entry.is_symlink(statusError))) {
        if (enterDirectory(entry.path())) addDirectory(entry.path(), relative / name);
      } else if (isDrawingName(nameOf(name)) && entry.is_regular_file(statusError))
        addDrawing(entry.path(), relative / name);
    }
  }

  void addDrawing(const fs::path& drawing, const fs::path& relative) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(drawing, error);
    jobs_.push_back({nameOf(drawing), dxfPathFor(drawing, relative), "", error ? 0 : static_cast<std::int64_t>(size)});
  }

  // NAME.dxf after the drawing's own name: beside it, or in the output directory at the
  // drawing's relative place.
  std::string dxfPathFor(const fs::path& drawing, const fs::path& relative) const {
    if (options_.toStandardOutput() || options_.toOutputFile()) return options_.outputDir;
    const fs::path name = fs::path(drawing.stem()) += ".dxf";
    if (options_.outputDir.empty()) return nameOf(drawing.parent_path() / name);
    return nameOf(nativePath(options_.outputDir) / relative.parent_path() / name);
  }

  // Whether the directory is walked: once only, whatever links lead to it again, so that a
  // link loop followed with --follow ends.
  bool enterDirectory(const fs::path& directory) {
    std::error_code error;
    const fs::path canonical = fs::canonical(directory, error);
    return error || walked_.insert(canonical).second;
  }

  const ConvertOptions& options_;
  std::vector<DrawingJob> jobs_;
  std::set<fs::path> walked_;
};

}  // namespace

std::vector<DrawingJob> listDrawings(const ConvertOptions& options) {
  DrawingLister lister(options);
  for (const std::string& path : options.paths) lister.addPath(path);
  std::vector<DrawingJob> jobs = lister.take();
  checkOutputs(options, jobs);
  if (options.shard.parts == 1) return jobs;
  std::vector<std::string> paths;
  for (const DrawingJob& job : jobs) paths.push_back(job.drawingPath);
  std::vector<DrawingJob> part;
  for (const std::size_t position : shardPositions(paths, options.shard)) part.push_back(std::move(jobs[position]));
  return part;
}

}  // namespace morvane
