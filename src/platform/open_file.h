// OpenFile: a file that the system opened, closed when it goes, on every way out of the code that
// opened it. It holds a descriptor on POSIX (negative where the open failed) and a handle on
// Windows (INVALID_HANDLE_VALUE where it failed).
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace morvane {

struct OpenFile {
#ifdef _WIN32
  using Handle = HANDLE;
#else
  using Handle = int;
#endif

  explicit OpenFile(Handle handle) : handle(handle) {}
  ~OpenFile() {
#ifdef _WIN32
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
#else
    if (handle >= 0) ::close(handle);
#endif
  }
  OpenFile(const OpenFile&) = delete;
  bool valid() const {
#ifdef _WIN32
    return handle != INVALID_HANDLE_VALUE;
#else
    return handle >= 0;
#endif
  }
  OpenFile& operator=(const OpenFile&) = delete;

  const Handle handle;
};

}  // namespace morvane
