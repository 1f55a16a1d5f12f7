#include "convert/dxf_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/format_text.h"
#include "base/translation_stop.h"

namespace morvane {

namespace {

namespace fs = std::filesystem;

bool isStandardOutput(const std::string& path) { return path == "-"; }

// ".NAME.dxf.PID-N.tmp" beside the DXF file: hidden, and not ending in ".dxf".
std::string temporaryPathFor(const std::string& dxfPath) {
  static std::atomic<unsigned> sequence{0};
  const fs::path path(dxfPath);
  std::string name(1, '.');
  name += path.filename().string();
  name += formatText(".%d-%d.tmp", static_cast<int>(::getpid()), static_cast<int>(sequence.fetch_add(1)));
  return (path.parent_path() / name).string();
}

}  // namespace

DxfOutput::DxfOutput(std::string dxfPath) : dxfPath_(std::move(dxfPath)) {}

DxfOutput::~DxfOutput() { discard(); }

void DxfOutput::fail(const std::string& reason) {
  discard();
  throw TranslationStop(TranslationStop::Kind::dxfNotWritten, "\nerror : " + reason, reason);
}

void DxfOutput::open() {
  if (isStandardOutput(dxfPath_)) {
    file_ = stdout;
    return;
  }
  const fs::path directory = fs::path(dxfPath_).parent_path();
  std::error_code error;
  if (!directory.empty() && !fs::is_directory(directory, error)) {
    fs::create_directories(directory, error);
    if (error) fail("Cannot create the directory " + directory.string() + ": " + error.message());
  }
  temporaryPath_ = temporaryPathFor(dxfPath_);
  const int descriptor = ::open(temporaryPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor >= 0) file_ = ::fdopen(descriptor, "wb");
  if (!file_) {
    const std::string reason = "Cannot create file " + dxfPath_ + ": " + std::strerror(errno);
    if (descriptor >= 0) ::close(descriptor);
    fail(reason);
  }
}

void DxfOutput::complete() {
  if (isStandardOutput(dxfPath_)) {
    if (std::fflush(stdout) != 0) fail(std::string("cannot write the DXF to standard output: ") + std::strerror(errno));
    file_ = nullptr;
    return;
  }
  const int closed = std::fclose(file_);
  file_ = nullptr;
  if (closed != 0) fail("cannot write the DXF file " + dxfPath_ + ": " + std::strerror(errno));
  if (std::rename(temporaryPath_.c_str(), dxfPath_.c_str()) != 0)
    fail("cannot give the DXF file its name " + dxfPath_ + ": " + std::strerror(errno));
  temporaryPath_.clear();
}

void DxfOutput::discard() {
  if (isStandardOutput(dxfPath_)) {
    file_ = nullptr;
    return;
  }
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporaryPath_.empty()) std::remove(temporaryPath_.c_str());
  temporaryPath_.clear();
}

}  // namespace morvane
