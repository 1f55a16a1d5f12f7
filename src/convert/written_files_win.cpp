#include <io.h>
#include <windows.h>

#include "convert/written_files.h"
#include "platform/open_file.h"
#include "platform/wide_names.h"

namespace morvane {

namespace {

// The identity of the open file `file`: its volume's serial number and its index on the volume.
bool handleIdentity(HANDLE file, FileIdentity& key) {
  BY_HANDLE_FILE_INFORMATION facts;
  if (GetFileInformationByHandle(file, &facts) == 0) return false;
  key = {facts.dwVolumeSerialNumber, (std::uint64_t{facts.nFileIndexHigh} << 32) | facts.nFileIndexLow};
  return true;
}

}  // namespace

bool fileIdentity(const std::string& path, FileIdentity& key) {
  const OpenFile file(CreateFileW(wideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file.handle != INVALID_HANDLE_VALUE && handleIdentity(file.handle, key);
}

bool entryIdentity(const std::string& path, FileIdentity& key) {
  const OpenFile file(CreateFileW(wideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                  nullptr));
  BY_HANDLE_FILE_INFORMATION facts;
  if (file.handle == INVALID_HANDLE_VALUE || GetFileInformationByHandle(file.handle, &facts) == 0 ||
      (facts.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || facts.nNumberOfLinks != 1)
    return false;
  key = {facts.dwVolumeSerialNumber, (std::uint64_t{facts.nFileIndexHigh} << 32) | facts.nFileIndexLow};
  return true;
}

bool fileIdentity(std::FILE* file, FileIdentity& key) {
  return handleIdentity(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))), key);
}

}  // namespace morvane
