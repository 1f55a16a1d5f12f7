#include "platform/file_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace morvane {

namespace {

// Closes the file descriptor it holds.
struct OpenFile {
  explicit OpenFile(const std::string& path) : descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (descriptor >= 0) ::close(descriptor);
  }
  int descriptor;
};

// Reads to the end of the file.
bool readAll(int descriptor, std::vector<std::uint8_t>& bytes) {
  std::uint8_t block[1 << 16];
  for (;;) {
    const ssize_t count = ::read(descriptor, block, sizeof block);
    if (count == 0) return true;
    if (count < 0) return false;
    bytes.insert(bytes.end(), block, block + count);
  }
}

}  // namespace

FileBytes::FileBytes(std::vector<std::uint8_t> bytes)
    : held_(std::move(bytes)), data_(held_.data()), size_(held_.size()) {}

FileBytes::FileBytes(const void* mapping, std::size_t size)
    : mapping_(mapping), data_(static_cast<const std::uint8_t*>(mapping)), size_(size) {}

FileBytes::~FileBytes() {
  if (mapping_) ::munmap(const_cast<void*>(mapping_), size_);
}

std::shared_ptr<const FileBytes> FileBytes::load(const std::string& path) {
  const OpenFile file(path);
  if (file.descriptor < 0) return nullptr;
  struct stat status {};
  if (::fstat(file.descriptor, &status) != 0) return nullptr;
  if (S_ISDIR(status.st_mode)) return nullptr;
  if (S_ISREG(status.st_mode) && status.st_size > 0) {
    // The pages are mapped at once: the file is read whole anyway.
    const auto size = static_cast<std::size_t>(status.st_size);
    void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.descriptor, 0);
    if (mapping != MAP_FAILED) return std::shared_ptr<const FileBytes>(new FileBytes(mapping, size));
  }
  std::vector<std::uint8_t> bytes;
  if (!readAll(file.descriptor, bytes)) return nullptr;
  return std::make_shared<const FileBytes>(std::move(bytes));
}

}  // namespace morvane
