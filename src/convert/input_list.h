// The drawings of a batch from a list (--files-from, -0) and the part of them that one shard
// takes (--shard K/N).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The K-th (`part`, from 1) of N (`parts`) parts of a batch.
struct Shard {
  std::size_t part = 1;
  std::size_t parts = 1;
  bool operator==(const Shard&) const = default;
};

// "K/N", two decimal numbers with 1 <= K <= N. Throws UsageError.
Shard parseShard(std::string_view text);

// The names of a batch with a list (--files-from): those of the command line, then those of the
// list, a few at a time and as often as asked (the batch reads them once to check its outputs and
// once to translate), never all held at once: a list of standard input is kept, as it is read the
// first time, in a file of no name. With a shard of more than one part the list is held whole,
// compactly (its names' bytes and four bytes for each), and only the shard's names are given,
// in their order: with all the names sorted by their bytes, the i-th belongs to part i mod N + 1.
class NameList {
 public:
  // Throws UsageError when the list cannot be read, or is too large to be held for a shard.
  NameList(std::vector<std::string> given, const std::string& path, char separator, Shard shard);
  NameList(const NameList&) = delete;
  NameList& operator=(const NameList&) = delete;
  ~NameList();

  // Up to `count` next names into `names` (emptied first); false when there are no more.
  // Throws UsageError when the list cannot be read.
  bool next(std::size_t count, std::vector<std::string>& names);
  // From the first name again.
  void rewind();

 private:
  // Reads the list's next name into `name`; false at its end.
  bool readName(std::string& name);
  [[noreturn]] void cannotRead() const;

  std::vector<std::string> given_;
  std::size_t nextGiven_ = 0;
  std::string path_;
  char separator_;
  std::FILE* file_ = nullptr;
  std::FILE* copy_ = nullptr;  // standard input's names as read the first time
  bool fromCopy_ = false;
  std::string buffer_;  // bytes read and not yet taken
  std::size_t taken_ = 0;
  bool ended_ = false;
  // A shard's: every name, each ended by a NUL byte, and the starts of the shard's names.
  bool sharded_ = false;
  std::string held_;
  std::vector<std::uint32_t> chosen_;
  std::size_t nextChosen_ = 0;
};

// The positions in `paths` of the drawings of `shard`, in ascending order: with the paths sorted
// by their bytes, the i-th of the sorted list (from 0) belongs to part i mod N + 1. So every part
// is the same whatever order the paths came in, the parts together take each position once, and
// no part has more than one drawing more than another.
std::vector<std::size_t> shardPositions(const std::vector<std::string>& paths, Shard shard);

}  // namespace morvane
