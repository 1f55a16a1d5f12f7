// The drawings of a batch from a list (--files-from, -0) and the part of them that one shard
// takes (--shard K/N).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The names in `list`, separated by `separator` ('\n', or '\0' as `find -print0` writes them),
// each as it stands (blanks and all); empty names, as a blank line or the separator at the end
// gives, are left out.
std::vector<std::string> splitNames(std::string_view list, char separator);

// The names of the list in the file at `path` ("-": standard input). Throws UsageError when it
// cannot be read.
std::vector<std::string> readNames(const std::string& path, char separator);

// The K-th (`part`, from 1) of N (`parts`) parts of a batch.
struct Shard {
  std::size_t part = 1;
  std::size_t parts = 1;
  bool operator==(const Shard&) const = default;
};

// "K/N", two decimal numbers with 1 <= K <= N. Throws UsageError.
Shard parseShard(std::string_view text);

// The positions in `paths` of the drawings of `shard`, in ascending order: with the paths sorted
// by their bytes, the i-th of the sorted list (from 0) belongs to part i mod N + 1. So every part
// is the same whatever order the paths came in, the parts together take each position once, and
// no part has more than one drawing more than another.
std::vector<std::size_t> shardPositions(const std::vector<std::string>& paths, Shard shard);

}  // namespace morvane
