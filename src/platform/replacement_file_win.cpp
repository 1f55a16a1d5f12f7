#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>

#include "platform/replacement_file.h"
#include "platform/wide_names.h"

namespace morvane {

// Windows has no permission bits: `mode` is not used. The file is a new one (CREATE_NEW) and is
// written in binary mode, so that the bytes are those written, line ends included.
std::FILE* ReplacementFile::openNew(const std::string& path, unsigned) {
  const HANDLE handle = CreateFileW(wideText(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = errnoFromWindows(GetLastError());
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    remove(path);
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "wb");
  if (file) return file;
  const int error = errno;
  _close(descriptor);
  remove(path);
  errno = error;
  return nullptr;
}

// Others may delete or rename the file meanwhile: complete() renames it.
OpenFile::Handle ReplacementFile::openForReading() const {
  const HANDLE handle =
      CreateFileW(wideText(temporary_).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) errno = errnoFromWindows(GetLastError());
  return handle;
}

// Windows has no file of no name that can be given one: the new file has a temporary name.
std::FILE* ReplacementFile::openUnnamed(const std::string&, unsigned) {
  errno = EOPNOTSUPP;
  return nullptr;
}

bool ReplacementFile::nameUnnamed(std::FILE*, const std::string&) {
  errno = EOPNOTSUPP;
  return false;
}

// The file takes its room as it is written.
bool ReplacementFile::allocate(std::FILE*, std::int64_t) { return false; }

bool ReplacementFile::cutTo(std::FILE* file, std::int64_t bytes) { return _chsize_s(_fileno(file), bytes) == 0; }

bool ReplacementFile::writeOut(std::FILE* file) {
  if (FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))))) return true;
  errno = errnoFromWindows(GetLastError());
  return false;
}

// The new file takes the target's name in one step (MoveFileExW, with MOVEFILE_REPLACE_EXISTING
// if `mayReplace`): a reader of the name sees the old file or the new one, never a part.
bool ReplacementFile::takeName(const std::string& temporary, const std::string& target, Durability durability,
                               bool mayReplace) {
  const DWORD flags = (mayReplace ? MOVEFILE_REPLACE_EXISTING : DWORD{0}) |
                      (durability == Durability::synced ? MOVEFILE_WRITE_THROUGH : DWORD{0});
  if (MoveFileExW(wideText(temporary).c_str(), wideText(target).c_str(), flags)) return true;
  errno = errnoFromWindows(GetLastError());
  return false;
}

void ReplacementFile::remove(const std::string& path) { DeleteFileW(wideText(path).c_str()); }

int ReplacementFile::processId() { return static_cast<int>(GetCurrentProcessId()); }

}  // namespace morvane
