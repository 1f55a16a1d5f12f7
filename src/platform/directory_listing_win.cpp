#include <windows.h>

#include <ctime>
#include <string_view>

#include "platform/directory_listing.h"
#include "platform/wide_names.h"

namespace morvane {

namespace {

bool attributesOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  return !path.empty() && GetFileAttributesExW(wideText(path).c_str(), GetFileExInfoStandard, &data) != 0;
}

}  // namespace

bool endsDirectoryPart(char c) { return c == '/' || c == '\\' || c == ':'; }

char directorySeparator() { return '\\'; }

// Names beginning with '.' are hidden as on POSIX, and so are those that Windows marks hidden.
std::vector<std::string> folderNames(const std::string& directory, bool hidden) {
  std::vector<std::string> names;
  std::string pattern = directory.empty() ? std::string("*") : directory;
  if (!directory.empty()) pattern += endsDirectoryPart(directory.back()) ? "*" : "\\*";
  WIN32_FIND_DATAW item;
  const HANDLE search =
      FindFirstFileExW(wideText(pattern).c_str(), FindExInfoBasic, &item, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring_view name = item.cFileName;
    if (name != L"." && name != L".." &&
        (hidden || (name[0] != L'.' && !(item.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))))
      names.push_back(utf8Text(item.cFileName));
  } while (FindNextFileW(search, &item));
  FindClose(search);
  return names;
}

bool isFolder(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return attributesOf(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool ordinaryFileFacts(const std::string& path, DirectoryEntry& entry) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!attributesOf(path, data) || (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
    return false;
  entry.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
  FILETIME local;
  SYSTEMTIME time;
  if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &time)) {
    entry.year = time.wYear;
    entry.month = time.wMonth;
    entry.day = time.wDay;
    entry.hour = time.wHour;
    entry.minute = time.wMinute;
  }
  return true;
}

// A junction or a symbolic link to a folder is a reparse point: it is not searched, as a
// symbolic link is not on POSIX.
bool isFolderItself(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return attributesOf(path, data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The free space of the drive named ("A:", "C:\DWG\"), or of the current one.
std::uint64_t freeSpaceIn(const std::string& directory) {
  ULARGE_INTEGER available;
  std::string place = directory.empty() ? std::string(".") : directory;
  if (!endsDirectoryPart(place.back()) || place.back() == ':') place += '\\';
  const std::wstring wide = wideText(place);
  if (!GetDiskFreeSpaceExW(wide.c_str(), &available, nullptr, nullptr)) return 0;
  return available.QuadPart;
}

}  // namespace morvane
