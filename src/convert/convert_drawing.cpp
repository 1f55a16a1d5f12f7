#include "convert/convert_drawing.h"

#include <chrono>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "archive/self_check.h"
#include "base/printable_text.h"
#include "convert/dxf_output.h"
#include "pictures/svg_picture.h"
#include "translate/drawing_acceptance.h"
#include "translate/translate_drawing.h"

namespace morvane {

namespace {

// Publishes the offsets of the ENTITIES section's records, and keeps the damage reports.
class BatchObserver : public RunObserver {
 public:
  BatchObserver(BatchProgress& progress, int worker, DrawingOutcome& outcome)
      : progress_(progress), worker_(worker), outcome_(outcome) {}
  void recordNumber(int, std::int64_t offset) override { progress_.setPosition(worker_, offset); }
  void damage(std::string_view, const std::string& reason, std::int64_t offset) override {
    if (outcome_.warnings++ > 0) return;
    outcome_.warning = reason;
    outcome_.warningOffset = offset;
  }

 private:
  BatchProgress& progress_;
  const int worker_;
  DrawingOutcome& outcome_;
};

// A drawing that is not translated, for a reason other than its damage.
struct Refusal {
  std::string reason;
};

OutputLevel chosenLevel(LevelChoice choice, std::string_view signature) {
  const OutputLevel offered = classifyVersion(signature);
  const bool release11 = signature == kRelease11.signature;
  if (signature == kRelease140.signature && choice != LevelChoice::release12)
    throw Refusal{"a Release 1.40 drawing is written at Release 12 alone (-l 12): there is no DXF of its own time"};
  const bool release10 = offered == OutputLevel::release10;
  const bool release210 = offered == OutputLevel::release210;
  switch (choice) {
    case LevelChoice::release26:
      if (release10) throw Refusal{"a Release 10 drawing is written at Release 10 or 12, not at 2.6x"};
      if (release210) throw Refusal{"a Release 2.10 drawing is written at Release 2.10 or 12, not at 2.6x"};
      if (release11) throw Refusal{"a Release 11 or 12 drawing is written at Release 12 alone, not at 2.6x"};
      return OutputLevel::release26;
    case LevelChoice::release9:
      if (release10) throw Refusal{"a Release 10 drawing is written at Release 10 or 12, not at Release 9"};
      if (release210) throw Refusal{"a Release 2.10 drawing is written at Release 2.10 or 12, not at Release 9"};
      if (release11) throw Refusal{"a Release 11 or 12 drawing is written at Release 12 alone, not at Release 9"};
      if (offered == OutputLevel::release26) throw Refusal{"a 2.6x drawing offers only the 2.6x level, not Release 9"};
      return OutputLevel::release9;
    case LevelChoice::release10:
      if (release210) throw Refusal{"a Release 2.10 drawing is written at Release 2.10 or 12, not at Release 10"};
      if (release11) throw Refusal{"a Release 11 or 12 drawing is written at Release 12 alone, not at Release 10"};
      if (!release10) throw Refusal{"the Release 10 level is offered to Release 10 drawings alone"};
      return OutputLevel::release10;
    case LevelChoice::release12:
      return OutputLevel::release12;
    case LevelChoice::native:
      break;
  }
  if (release10 || release210 || release11) return offered;
  return offered == OutputLevel::release26 ? OutputLevel::release26 : OutputLevel::release9;
}

// The drawing's bytes, once its signature and size allow its translation.
std::shared_ptr<const FileBytes> acceptedBytes(const DrawingJob& job, const ConvertOptions& options, int readers,
                                               DrawingOutcome& outcome) {
  FileBytes::Loaded loaded = job.bytes ? FileBytes::Loaded{job.bytes, FileBytes::Loaded::Problem::none, ""}
                             : options.drawingFromStandardInput ? FileBytes::loadStandardInput()
                                                                : FileBytes::load(job.drawingPath, readers);
  switch (loaded.problem) {
    case FileBytes::Loaded::Problem::none:
      break;
    case FileBytes::Loaded::Problem::notRegularFile:
    case FileBytes::Loaded::Problem::tooLarge:
      throw Refusal{loaded.reason};
    case FileBytes::Loaded::Problem::cannotRead:
    case FileBytes::Loaded::Problem::changed:
      throw std::runtime_error("it cannot be opened: " + loaded.reason);
  }
  if (options.describes()) {
    outcome.drawing = drawingFacts(job.drawingPath, loaded.bytes->span());
    if (options.drawingFromStandardInput) outcome.drawing->file.modified.clear();  // no file of its own
  }
  const DrawingAcceptance acceptance = acceptDrawing(loaded.bytes->span());
  switch (acceptance.verdict) {
    case DrawingAcceptance::Verdict::accepted:
    case DrawingAcceptance::Verdict::described:
      break;
    case DrawingAcceptance::Verdict::refusedVersion:
    case DrawingAcceptance::Verdict::otherRelease:
      throw Refusal{otherReleaseReason(acceptance.signature, kConverterReads)};
    case DrawingAcceptance::Verdict::tooShort:
      throw TranslationStop(TranslationStop::Kind::damagedDrawing, "",
                            tooShortReason(printable(job.drawingPath), loaded.bytes->size()));
  }
  const DrawingSignature& signature = acceptance.signature;
  if (signature.kind == DrawingSignature::Kind::notDwg && !options.anySignature)
    throw Refusal{"not a DWG drawing: its first bytes are \"" + printable(signature.text) +
                  "\", no signature of a drawing (--any-signature translates it all the same)"};
  if (signature.kind != DrawingSignature::Kind::translated && signature.kind != DrawingSignature::Kind::described)
    outcome.signatureTaken = printable(signature.text);
  return std::move(loaded.bytes);
}

// The run's reason without the drawing's name that begins it: the report line names the drawing.
std::string withoutDrawingName(const std::string& reason, const std::string& name) {
  if (reason.starts_with(name + ": ")) return reason.substr(name.size() + 2);
  if (reason.starts_with(name + " ")) return "it" + reason.substr(name.size());
  return reason;
}

// What salvage recovered: "salvaged 26 of 30 entity records; tables missing", the entities
// written of the records walked (deleted and jump records, those passed over, and one cut short,
// among them), and what it lost of the entity records: "lost: the entity records at offset 3459,
// past the file's end, to which the jump record at offset 1820 leads; passed over, their head
// lost: 1 SEQEND, 3 VERTEX".
std::string salvagedText(const TranslationRun& run) {
  std::int64_t written = 0;
  for (const auto& [kind, count] : run.entitiesWritten) written += count;
  std::string text = formatText("salvaged %ld of %ld entity record%s", static_cast<long long>(written),
                                static_cast<long long>(run.entityRecords), run.entityRecords == 1 ? "" : "s");
  if (!run.partsMissing.empty()) text += "; " + run.partsMissing + " missing";
  if (!run.entitiesLost.empty()) text += "; lost: " + run.entitiesLost;
  const char* separator = "; passed over, their head lost: ";
  for (const auto& [kind, count] : run.followersPassedOver) {
    text += formatText("%s%ld %s", std::string_view(separator), static_cast<long long>(count), std::string_view(kind));
    separator = ", ";
  }
  return text;
}

// Gives the partial DXF of a stopped drawing the DXF file's name; a partial DXF whose writing
// failed is removed instead (its drawing's report says why), and so is that of an abandoned
// drawing.
void keepPartial(const TranslationStop& stop, const TranslationRun& run, DxfOutput& output, BatchShared& shared,
                 const DrawingJob& job, bool readBack, DrawingOutcome& outcome) {
  switch (stop.kind()) {
    case TranslationStop::Kind::interrupted:
    case TranslationStop::Kind::dxfNotWritten:  // the stop's own reason says why
      return;
    default:
      if (!run.dxf.writeFailure().empty()) {
        outcome.partialLost = run.dxf.writeFailure();
        return;
      }
      try {
        output.complete(shared.written, job.drawingPath, readBack);
        outcome.partialKept = true;
      } catch (const TranslationStop& lost) {
        outcome.partialLost = lost.reason();
      }
  }
}

// The DXF file as it stands on the disk once written (the file that this run wrote, whatever
// another program has put under its name since): its facts, what it holds and, with
// --verify, whether it holds the entities that the run wrote. A DXF file that the reader cannot
// read, or that holds other entities, fails its drawing; the file stays as written.
void readBack(const DrawingJob& job, const ConvertOptions& options, const TranslationRun& run, const DxfOutput& output,
              int readers, DrawingOutcome& outcome) {
  const FileBytes::Loaded loaded = output.written(readers);
  if (!loaded.bytes) throw std::runtime_error("cannot read back " + printable(job.dxfPath) + ": " + loaded.reason);
  const std::string_view text(reinterpret_cast<const char*>(loaded.bytes->data()), loaded.bytes->size());
  outcome.dxf = DxfFile{job.dxfPath, dxfFileFacts(job.dxfPath, text), "", false};
  const auto selfCheckFailed = [&](const std::string& why) {
    outcome.verified = false;
    throw std::runtime_error("the self-check failed: " + why + "; " + printable(job.dxfPath) + " stands as written");
  };
  try {
    outcome.contents = readDxfContents(text);
  } catch (const DxfFormatError& error) {
    if (!options.verify) throw std::runtime_error("cannot read back " + printable(job.dxfPath) + ": " + error.what());
    selfCheckFailed(std::string("the DXF file read back is no sound DXF: ") + error.what());
  }
  outcome.dxf->format = dxfFormat(outcome.contents->acadver);
  if (!options.verify) return;
  const std::string difference = entityDifference(run.entitiesWritten, outcome.contents->entities);
  if (!difference.empty()) selfCheckFailed(difference);
  if (run.checksumsFailed > 0)
    selfCheckFailed(formatText("%ld of the drawing's %ld checksums do not match their bytes",
                               static_cast<long long>(run.checksumsFailed),
                               static_cast<long long>(run.checksumsChecked)));
  outcome.verified = true;
}

// The facts of the partial DXF kept under the DXF file's name, and what it holds where it reads
// as a DXF.
void describePartial(const DrawingJob& job, const DxfOutput& output, DrawingOutcome& outcome) {
  const FileBytes::Loaded loaded = output.written();
  if (!loaded.bytes) return;
  const std::string_view text(reinterpret_cast<const char*>(loaded.bytes->data()), loaded.bytes->size());
  outcome.dxf = DxfFile{job.dxfPath, dxfFileFacts(job.dxfPath, text), std::string(dxfFormat("")), true};
  try {
    outcome.contents = readDxfContents(text);
    outcome.dxf->format = dxfFormat(outcome.contents->acadver);
  } catch (const DxfFormatError&) {
  }
}

void giveDrawingTime(const DrawingJob& job) {
  std::error_code error;
  const std::filesystem::file_time_type time = std::filesystem::last_write_time(job.drawingPath, error);
  if (!error) std::filesystem::last_write_time(job.dxfPath, time, error);
  if (error)
    throw std::runtime_error("cannot give " + printable(job.dxfPath) +
                             " the modification time of its drawing: " + error.message());
}

// The picture of the partial DXF kept, marked partial. The drawing has failed and says why
// already: a picture that cannot be written is left out, never a part of one.
void partialPicture(const DrawingJob& job, const DxfOutput& output, int textCodePage) {
  try {
    writeSvgPicture(output.reading(), svgPathOf(job.dxfPath), true, textCodePage);
  } catch (const std::runtime_error&) {
  }
}

void translate(const DrawingJob& job, const ConvertOptions& options, BatchShared& shared, BatchProgress& progress,
               int worker, int formatThreads, DrawingOutcome& outcome) {
  const std::shared_ptr<const FileBytes> bytes = acceptedBytes(job, options, formatThreads, outcome);
  const std::string_view signature(reinterpret_cast<const char*>(bytes->data()), 6);
  const OutputLevel level = chosenLevel(options.level, signature);

  // With --info the DXF is held in memory and read there.
  DxfOutput output(job.dxfPath);
  if (!options.info) output.open(job.size);
  BatchObserver observer(progress, worker, outcome);
  TranslationRun run(DrawingReader(bytes, printable(job.drawingPath)), output.file(), observer, printable(job.dxfPath));
  run.formatThreads = formatThreads;
  run.interrupt = shared.interrupt;
  run.salvage = options.keepPartial && !options.toStandardOutput();
  if (level == OutputLevel::release12) {
    run.release12.codePage = options.codePage;
    run.release12.folderListings = shared.folderListings;
    run.release12.dxfCodePage = options.dxfCodePage;
    run.release12.fileFolders.push_back(std::filesystem::path(job.drawingPath).parent_path().string());
    if (run.release12.fileFolders.front().empty()) run.release12.fileFolders.front() = ".";
    run.release12.fileFolders.insert(run.release12.fileFolders.end(), options.shapeFolders.begin(),
                                     options.shapeFolders.end());
  }
  readPrologue(run);
  // The DXF file is read again for its facts and its picture.
  const bool readsBack = options.describes() || options.svg;
  try {
    translateDrawing(run, level);
  } catch (const TranslationStop& stop) {
    if (run.salvagedStop) outcome.salvaged = salvagedText(run);
    if (options.keepPartial && !options.toStandardOutput())
      keepPartial(stop, run, output, shared, job, readsBack, outcome);
    if (outcome.partialKept && options.describes()) describePartial(job, output, outcome);
    if (options.svg && outcome.partialKept) partialPicture(job, output, options.codePage);
    throw;
  }
  outcome.level = level;
  outcome.records = run.entityRecords;
  outcome.deleted = run.deletedCount;
  outcome.extra = run.extraRecords;
  outcome.jumps = run.jumpRecords;
  outcome.blockRecords = run.blockRecords;
  outcome.checksumsChecked = run.checksumsChecked;
  outcome.checksumsFailed = run.checksumsFailed;
  outcome.highBytes = run.dxf.highBytes();
  outcome.valuesNotWritten = run.valuesNotWritten;
  const DrawingReader::ControlBytes& control = run.drawing.controlBytes();
  outcome.controlBytes = control.count;
  // Release 12 writes them in their caret form; the other levels as the drawing holds them, which
  // breaks the DXF's pairs of lines: a warning, as damage is.
  if (control.count > 0 && level != OutputLevel::release12 && outcome.warnings++ == 0) {
    outcome.warning = formatText(
        "%ld control byte%s of names and texts break the DXF's lines (Release 12 writes "
        "them as ^J)",
        static_cast<long long>(control.count), control.count == 1 ? "" : "s");
    outcome.warningOffset = control.firstOffset;
  }
  outcome.fontFiles = run.release12.fontFiles;
  if (!outcome.signatureTaken.empty())
    outcome.signatureTaken = "signature \"" + outcome.signatureTaken + "\" taken for " + std::string(levelName(level));
  if (options.info) {
    outcome.contents = readDxfContents(run.dxf.text());
    if (options.keepsDxf) outcome.dxfText = run.dxf.text();
  } else {
    output.complete(shared.written, job.drawingPath, readsBack);
    if (options.preserveTime && !options.toStandardOutput()) giveDrawingTime(job);
    if (options.describes() && !options.toStandardOutput()) readBack(job, options, run, output, formatThreads, outcome);
    if (options.svg)
      outcome.arraysOutlined =
          writeSvgPicture(output.reading(), svgPathOf(job.dxfPath), false, options.codePage, formatThreads);
  }
  outcome.status = DrawingOutcome::Status::translated;
}

}  // namespace

DrawingOutcome convertDrawing(const DrawingJob& job, const ConvertOptions& options, BatchShared& shared,
                              BatchProgress& progress, int worker, int formatThreads) {
  const auto began = std::chrono::steady_clock::now();
  DrawingOutcome outcome;
  outcome.textCodePage = options.codePage;
  std::error_code error;
  if (shared.interrupt && shared.interrupt->load()) {
    outcome.status = DrawingOutcome::Status::notBegun;
    return outcome;
  }
  if (!job.problem.empty()) {
    outcome.reason = job.problem;
  } else if (options.noClobber && !options.toStandardOutput() && std::filesystem::exists(job.dxfPath, error)) {
    outcome.status = DrawingOutcome::Status::skipped;
  } else {
    try {
      translate(job, options, shared, progress, worker, formatThreads, outcome);
    } catch (const Refusal& refusal) {
      outcome.status = DrawingOutcome::Status::refused;
      outcome.reason = refusal.reason;
    } catch (const TranslationStop& stop) {
      outcome.status = stop.kind() == TranslationStop::Kind::interrupted ? DrawingOutcome::Status::interrupted
                                                                         : DrawingOutcome::Status::failed;
      outcome.reason = withoutDrawingName(stop.plainReason(), printable(job.drawingPath));
      outcome.consoleText = stop.consoleText();
      outcome.offset = stop.offset();
      if (outcome.status == DrawingOutcome::Status::failed)
        outcome.meaning = plainMeaning(stop, outcome.partialKept, !outcome.salvaged.empty());
    } catch (const std::bad_alloc&) {
      outcome.reason = "not enough memory for the drawing";
    } catch (const std::exception& failure) {
      outcome.reason = failure.what();
    }
  }
  if (outcome.contents) outcome.contents->textCodePage = options.codePage;
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  progress.drawingDone(worker, job.size);
  return outcome;
}

}  // namespace morvane
