#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cerrno>

#include "base/format_text.h"
#include "platform/native_path.h"
#include "platform/replacement_file.h"
#include "platform/wide_names.h"

namespace morvane {

namespace {

// The longest name that a directory entry may have on the file systems in use.
constexpr std::size_t kLongestName = 255;

// ".NAME.PID-N.tmp" beside the target, NAME cut where the whole would be longer than a name may be.
std::string temporaryPathFor(const std::string& target) {
  static std::atomic<unsigned> sequence{0};
  const std::filesystem::path path = nativePath(target);
  const std::string suffix =
      formatText(".%d-%d.tmp", static_cast<int>(GetCurrentProcessId()), static_cast<int>(sequence.fetch_add(1)));
  const std::string name = nameOf(path.filename());
  const std::string temporary = "." + name.substr(0, kLongestName - 1 - suffix.size()) + suffix;
  return nameOf(path.parent_path() / nativePath(temporary));
}

bool failWithSystemError() {
  errno = errnoFromWindows(GetLastError());
  return false;
}

}  // namespace

ReplacementFile::ReplacementFile(std::string target, Durability durability)
    : target_(std::move(target)), durability_(durability) {}

// Windows has no permission bits: `mode` is not used. The file is a new one (CREATE_NEW) and is
// written in binary mode, so that the bytes are those written, line ends included.
bool ReplacementFile::create(unsigned) {
  temporary_ = temporaryPathFor(target_);
  const HANDLE handle = CreateFileW(wideText(temporary_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    temporary_.clear();
    return failWithSystemError();
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    discard();
    errno = EMFILE;
    return false;
  }
  file_ = _fdopen(descriptor, "wb");
  if (file_) return true;
  const int error = errno;
  _close(descriptor);
  discard();
  errno = error;
  return false;
}

// The new file takes the target's name in one step (MoveFileExW with MOVEFILE_REPLACE_EXISTING):
// a reader of the name sees the old file or the new one, never a part.
bool ReplacementFile::complete() {
  // A write that failed before leaves its mark on the stream even where nothing is left to flush.
  bool written = !std::ferror(file_);
  if (!written) errno = EIO;
  if (written) written = std::fflush(file_) == 0;
  if (written && durability_ == Durability::synced) {
    written = FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file_)))) != 0;
    if (!written) errno = errnoFromWindows(GetLastError());
  }
  int error = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (written && !closed) error = errno;
  const DWORD flags =
      MOVEFILE_REPLACE_EXISTING | (durability_ == Durability::synced ? MOVEFILE_WRITE_THROUGH : DWORD{0});
  if (written && closed && MoveFileExW(wideText(temporary_).c_str(), wideText(target_).c_str(), flags)) {
    temporary_.clear();
    return true;
  }
  if (written && closed) error = errnoFromWindows(GetLastError());
  discard();
  errno = error;
  return false;
}

void ReplacementFile::discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) DeleteFileW(wideText(temporary_).c_str());
  temporary_.clear();
}

}  // namespace morvane
