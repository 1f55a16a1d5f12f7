// FileBytes: a whole file in memory, such as the drawing that every reader of one run shares
// (the threads that translate its entity records read it at once). A regular file is mapped
// read only, which costs the system no copy; anything else is read. The system's part is in
// file_bytes_posix.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace morvane {

class FileBytes {
 public:
  // Bytes held in memory.
  explicit FileBytes(std::vector<std::uint8_t> bytes);
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // The whole file at `path`; nullptr when it cannot be opened or read.
  static std::shared_ptr<const FileBytes> load(const std::string& path);

  std::span<const std::uint8_t> span() const { return {data_, size_}; }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  FileBytes(const void* mapping, std::size_t size);

  std::vector<std::uint8_t> held_;
  const void* mapping_ = nullptr;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace morvane
