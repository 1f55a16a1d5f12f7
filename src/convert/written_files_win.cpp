#include <windows.h>

#include "convert/written_files.h"
#include "platform/wide_names.h"

namespace morvane {

// The file's identity: its volume's serial number and its index on the volume.
bool fileIdentity(const std::string& path, std::pair<std::uint64_t, std::uint64_t>& key) {
  const HANDLE file = CreateFileW(wideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION facts;
  const bool known = GetFileInformationByHandle(file, &facts) != 0;
  CloseHandle(file);
  if (known) key = {facts.dwVolumeSerialNumber, (std::uint64_t{facts.nFileIndexHigh} << 32) | facts.nFileIndexLow};
  return known;
}

}  // namespace morvane
