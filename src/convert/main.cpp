// morvane-convert: translates whole folders of drawings into DXF files, without a screen of
// menus, writing for each drawing the bytes that morvane writes for it at the same level.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/printable_text.h"
#include "convert/batch_outputs.h"
#include "convert/batch_progress.h"
#include "convert/batch_report.h"
#include "convert/convert_drawing.h"
#include "convert/convert_options.h"
#include "convert/drawing_list.h"
#include "convert/input_list.h"
#include "convert/job_pool.h"
#include "convert/output_check.h"
#include "pictures/batch_index.h"
#include "platform/cores.h"
#include "platform/interrupt_signals.h"
#include "platform/memory_reuse.h"
#include "platform/native_path.h"

namespace {

constexpr int kUsageExitCode = 2;

// A drawing's entity records are formatted on one more thread for each this many bytes of the
// drawing: on a smaller one, the threads cost more to start than they save.
constexpr std::int64_t kBytesForEachFormatThread = 256 * 1024;

int formatThreadsFor(const morvane::DrawingJob& job, int spareThreads) {
  return static_cast<int>(std::clamp<std::int64_t>(job.size / kBytesForEachFormatThread, 1, spareThreads));
}

int usageError(const std::string& message) {
  std::fprintf(stderr, "morvane-convert: %s\nTry 'morvane-convert --help' for the options.\n", message.c_str());
  return kUsageExitCode;
}

// With --index and no manifest of the user's, the batch's manifest goes to a temporary file
// that the index is built from.
std::string temporaryManifest() {
  return (std::filesystem::temp_directory_path() / ("morvane-index-" + std::to_string(::getpid()) + ".jsonl")).string();
}

// Makes the folder `path` and those above it. Throws std::runtime_error.
void makeFolder(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(morvane::nativePath(path), error);
  if (error)
    throw std::runtime_error("cannot create the output folder " + morvane::printable(path) + ": " + error.message());
}

// Why the folders of --shapes cannot be searched, or "": each must be a folder.
std::string shapeFoldersProblem(const morvane::ConvertOptions& options) {
  for (const std::string& folder : options.shapeFolders) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(morvane::nativePath(folder), error);
    if (!std::filesystem::exists(status)) return "--shapes " + morvane::printable(folder) + ": no such folder";
    if (!std::filesystem::is_directory(status)) return "--shapes " + morvane::printable(folder) + " is not a folder";
  }
  return "";
}

// Writes the batch's index from its manifest; false, having said why, when it cannot.
bool writeIndex(const morvane::ConvertOptions& options) {
  try {
    morvane::writeBatchIndex(options.outputDir, options.manifestPath);
    return true;
  } catch (const std::runtime_error& error) {
    std::fprintf(stderr, "morvane-convert: %s\n", error.what());
    return false;
  }
}

// The drawings of a batch, a window at a time: all of them in one without a list; with a list
// (--files-from), those of kWindowNames names at a time, so that a list of any length takes the
// memory of one window and a few bytes for each file (WindowCheck). The list is read to check
// every window (check), then to translate them.
class DrawingWindows {
 public:
  static constexpr std::size_t kWindowNames = 4096;

  explicit DrawingWindows(const morvane::ConvertOptions& options) : options_(options), across_(options) {
    if (options.filesFrom.empty()) return;
    list_.emplace(options.paths, options.filesFrom, options.nulSeparated ? '\0' : '\n', options.shard);
    windowOptions_ = options;
    windowOptions_.shard = {};  // the list gives the shard's names alone
  }

  // Reads the whole list, each window's outputs checked against its inputs and the other
  // windows'; false where a signal stopped it. Throws UsageError.
  bool check() {
    std::vector<morvane::DrawingJob> jobs;
    if (!readAll(jobs, [&] { across_.hashPaths(jobs); })) return false;
    if (across_.pathsShareHashes() && !readAll(jobs, [&] { across_.noteDrawings(jobs); })) return false;
    checked_ = true;
    return true;
  }

  // The next window's drawings to translate; false when there are none. Throws UsageError.
  bool next(std::vector<morvane::DrawingJob>& jobs) {
    if (!list_) {
      if (done_) return false;
      done_ = true;
      jobs = morvane::listDrawings(options_);
      return true;
    }
    if (!list_->next(kWindowNames, windowOptions_.paths)) return false;
    jobs = morvane::listDrawings(windowOptions_);
    if (checked_) across_.settle(jobs);
    return true;
  }

 private:
  // Reads the list from its first name to its end, then turns back to its first name.
  template <typename Take>
  bool readAll(std::vector<morvane::DrawingJob>& jobs, Take take) {
    while (list_->next(kWindowNames, windowOptions_.paths)) {
      if (morvane::interruptFlag().load()) return false;
      jobs = morvane::listDrawings(windowOptions_);
      take();
    }
    list_->rewind();
    return true;
  }

  const morvane::ConvertOptions& options_;
  std::optional<morvane::NameList> list_;
  morvane::ConvertOptions windowOptions_;
  morvane::WindowCheck across_;
  bool checked_ = false;
  bool done_ = false;
};

int convert(const morvane::ConvertOptions& options) {
  using namespace morvane;
  catchInterruptSignals();
  std::optional<DrawingWindows> windows;
  std::vector<DrawingJob> jobs;
  try {
    windows.emplace(options);
    // Every window is listed and its outputs checked before anything is written.
    if (options.filesFrom.empty() || windows->check()) windows->next(jobs);
  } catch (const UsageError& error) {  // an output that names an input or another output
    return usageError(error.what());
  }
  if (const int signal = interruptSignal(); signal != 0) {  // while a list was checked: nothing is written
    std::fprintf(stderr, "morvane-convert: %s\n", interruptedLine(BatchCounts{}, signal).c_str());
    return 128 + signal;
  }
  const bool streamed = !options.filesFrom.empty();
  std::int64_t totalBytes = 0;
  for (const DrawingJob& job : jobs) totalBytes += job.size;
  const std::size_t largest = streamed ? std::max<std::size_t>(jobs.size(), DrawingWindows::kWindowNames) : jobs.size();
  const int workers = static_cast<int>(
      std::min<std::size_t>(static_cast<std::size_t>(options.jobs), std::max<std::size_t>(largest, 1)));

  // The manifest and the catalogue are opened, and the catalogue written to once, before the
  // first drawing: a file that cannot be written is told at once, not after the batch. The
  // folder of -o is made first, for a manifest or a catalogue inside it.
  std::optional<BatchOutputs> outputs;
  try {
    if (!options.outputDir.empty() && !options.toStandardOutput() && !options.toOutputFile() &&
        (!options.manifestPath.empty() || !options.catalogPath.empty()))
      makeFolder(options.outputDir);
    outputs.emplace(options, &interruptFlag());
  } catch (const std::runtime_error& error) {  // ManifestError, CatalogError
    return usageError(error.what());
  }

  // The threads that no drawing takes format the entity records of the large drawings in flight.
  const int spareThreads = std::max(1, options.jobs / workers);
  // With a list the batch's size is not known before its end: each window has its progress.
  std::optional<BatchProgress> progress(std::in_place, jobs.size(), totalBytes, workers);
  BatchShared shared;
  shared.interrupt = &interruptFlag();
  // With the DXF or the manifest on standard output, the reports go to standard error.
  std::FILE* reports = options.toStandardOutput() || options.manifestPath == "-" ? stderr : stdout;
  BatchReporter reporter(reports, options.quiet, ::isatty(STDERR_FILENO) ? &*progress : nullptr, options.verbose);
  if (options.info) reporter.showInfo(options.texts);
  std::vector<DrawingOutcome> outcomes;
  const auto translateOne = [&](std::size_t index, int worker) {
    outcomes[index] =
        convertDrawing(jobs[index], options, shared, *progress, worker, formatThreadsFor(jobs[index], spareThreads));
  };
  bool outOfMemory = false;
  const auto reportOne = [&](std::size_t index) {
    try {
      reporter.report(jobs[index], outcomes[index]);
      outputs->record(jobs[index], outcomes[index]);
    } catch (const std::bad_alloc&) {  // the drawing's record did not fit: it is said below
      if (!outOfMemory)
        std::fprintf(stderr, "morvane-convert: not enough memory for the record of %s\n",
                     printable(jobs[index].drawingPath).c_str());
      outOfMemory = true;
    }
    outcomes[index] = {};  // what the DXF holds is told once
  };
  bool more = true;
  try {
    do {
      outcomes.assign(jobs.size(), {});
      // A single small drawing is translated on this thread: a worker would cost more to start
      // than the translation takes, and there is no progress to show meanwhile.
      if (!streamed && jobs.size() == 1 && jobs.front().size < kBytesForEachFormatThread) {
        translateOne(0, 0);
        reportOne(0);
      } else {
        runInOrder(jobs.size(), workers, translateOne, reportOne, [&] { reporter.showProgress(); });
      }
      // A signal ends the list where it is: its names not yet read are not begun.
      more = streamed && !interruptFlag().load() && windows->next(jobs);
      if (more && progress) {
        totalBytes = 0;
        for (const DrawingJob& job : jobs) totalBytes += job.size;
        progress->restart(jobs.size(), totalBytes);
      }
    } while (more);
  } catch (const UsageError& error) {  // the list cannot be read again, or the files changed meanwhile
    std::fprintf(stderr, "morvane-convert: %s\n", error.what());
  }
  const int signal = interruptSignal();
  reporter.finish(signal, outputs->catalogueLine());
  outputs->finish(reporter.counts());
  const std::string outputsFailure = outputs->failure();
  if (!outputsFailure.empty()) std::fprintf(stderr, "morvane-convert: %s\n", outputsFailure.c_str());
  outputs.reset();  // the manifest complete and closed, as the index reads it
  const bool indexed = !options.index || (outputsFailure.empty() && writeIndex(options));
  if (!reporter.written()) {
    std::fprintf(stderr, "morvane-convert: cannot write the report: %s\n", std::strerror(reporter.writeError()));
    if (signal != 0) std::fprintf(stderr, "morvane-convert: %s\n", interruptedLine(reporter.counts(), signal).c_str());
  }
  if (signal != 0) return 128 + signal;
  return reporter.counts().clean() && reporter.written() && outputsFailure.empty() && indexed && !more && !outOfMemory
             ? 0
             : 1;
}
}  // namespace

int main(int argc, char** argv) {
  morvane::keepFreedMemoryForReuse();
  morvane::ConvertOptions options;
  try {
    options = morvane::parseOptions(std::vector<std::string>(argv + 1, argv + argc), morvane::availableCores());
  } catch (const morvane::UsageError& error) {
    return usageError(error.what());
  }
  if (options.help) {
    std::fputs(morvane::kHelpText, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("morvane-convert %s\n", MORVANE_VERSION);
    return 0;
  }
  if (const std::string problem = shapeFoldersProblem(options); !problem.empty()) return usageError(problem);
  std::error_code error;
  if ((options.toStandardOutput() || options.toOutputFile()) && !options.drawingFromStandardInput &&
      std::filesystem::is_directory(options.paths.front(), error))
    return usageError("-o " + options.outputDir + " writes one drawing's DXF: " + options.paths.front() +
                      " is a directory");
  const bool temporary = options.index && options.manifestPath.empty();
  if (temporary) options.manifestPath = temporaryManifest();
  int exitCode = 1;
  try {
    exitCode = convert(options);
  } catch (const std::bad_alloc&) {  // a drawing that runs out of memory fails alone: this is the batch's own
    std::fputs("morvane-convert: not enough memory: the batch ends here\n", stderr);
  }
  if (temporary) std::remove(options.manifestPath.c_str());
  return exitCode;
}
