#include "convert/dxf_output.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/printable_text.h"
#include "base/translation_stop.h"
#include "platform/native_path.h"

namespace morvane {

namespace {

namespace fs = std::filesystem;

bool isStandardOutput(const std::string& path) { return path == "-"; }

// A drawing from this size on has the room of its DXF file taken at once; its DXF file holds
// about this many times its bytes (2.45 for a drawing of every entity kind).
constexpr std::int64_t kReservedFrom = std::int64_t{1} << 20;
constexpr double kDxfBytesPerDrawingByte = 2.5;

}  // namespace

DxfOutput::DxfOutput(std::string dxfPath) : dxfPath_(std::move(dxfPath)) {}

DxfOutput::~DxfOutput() { discard(); }

void DxfOutput::fail(const std::string& reason) {
  discard();
  throw TranslationStop(TranslationStop::Kind::dxfNotWritten, "\nerror : " + reason, reason);
}

void DxfOutput::open(std::int64_t drawingBytes) {
  if (isStandardOutput(dxfPath_)) {
    file_ = stdout;
    return;
  }
  replacement_.emplace(dxfPath_, ReplacementFile::Durability::renamed);
  if (!replacement_->create()) {
    int error = errno;
    const fs::path directory = nativePath(dxfPath_).parent_path();
    if (error == ENOENT && !directory.empty()) {
      // The first DXF file of its directory: the directory is made (unless a drawing translated
      // at the same time has just made it), and the file created in it.
      std::error_code made;
      fs::create_directories(directory, made);
      if (made) fail("Cannot create the directory " + printable(nameOf(directory)) + ": " + made.message());
      error = replacement_->create() ? 0 : errno;
    }
    if (error != 0) fail("Cannot create file " + printable(dxfPath_) + ": " + std::strerror(error));
  }
  // The DXF writer hands the file whole blocks and flushes each: the stream keeps no buffer.
  std::setvbuf(replacement_->file(), nullptr, _IONBF, 0);
  if (drawingBytes >= kReservedFrom)
    replacement_->reserve(static_cast<std::int64_t>(static_cast<double>(drawingBytes) * kDxfBytesPerDrawingByte));
  file_ = replacement_->file();
}

void DxfOutput::complete(WrittenFiles& written, const std::string& drawingPath, bool readBack) {
  if (isStandardOutput(dxfPath_)) {
    if (std::fflush(stdout) != 0) fail(std::string("cannot write the DXF to standard output: ") + std::strerror(errno));
    file_ = nullptr;
    return;
  }
  file_ = nullptr;
  FileIdentity identity;
  if (readBack) reading_ = std::make_unique<OpenFile>(replacement_->openForReading());
  if (!fileIdentity(replacement_->file(), identity) || (reading_ && !reading_->valid()))
    fail("cannot write " + printable(dxfPath_) + ": " + std::strerror(errno));
  bool completed = false;
  int error = 0;
  const std::string owner = written.claim(dxfPath_, drawingPath, identity, [&](bool mayReplace) {
    completed = replacement_->complete(mayReplace);
    error = errno;
    return completed;
  });
  if (owner == drawingPath) fail("its DXF file " + printable(dxfPath_) + " would replace the drawing itself");
  if (!owner.empty())
    fail("its DXF file " + printable(dxfPath_) + " is the file written for " + printable(owner) +
         ": the two DXF files clash, and the first one is kept");
  if (!completed) fail("cannot write " + printable(dxfPath_) + ": " + std::strerror(error));
  replacement_.reset();
}

void DxfOutput::discard() {
  file_ = nullptr;
  reading_.reset();
  replacement_.reset();
}

FileBytes::Loaded DxfOutput::written(int readers) const {
  if (!reading_) return {nullptr, FileBytes::Loaded::Problem::cannotRead, "it was not written"};
  return FileBytes::read(*reading_, readers);
}

}  // namespace morvane
