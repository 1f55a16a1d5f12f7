#include "support/scratch_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace morvane::test {

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "morvane-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
  path_ = fs::canonical(pattern).string();
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code error;
  if (!previous_.empty()) fs::current_path(previous_, error);
  fs::remove_all(path_, error);
}

void ScratchDirectory::enter() {
  if (previous_.empty()) previous_ = fs::current_path().string();
  fs::current_path(path_);
}

void makeFile(const std::string& path, std::uint64_t size) {
  { std::ofstream create(path, std::ios::binary | std::ios::trunc); }
  fs::resize_file(path, size);
}

void setModified(const std::string& path, int year, int month, int day, int hour, int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot date " + path);
}

}  // namespace morvane::test
