#include "convert/input_list.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <numeric>

#include "convert/convert_options.h"

namespace morvane {

namespace {

// A whole decimal number of digits alone; false for anything else (a sign, blanks, nothing).
bool parseCount(std::string_view text, std::size_t& value) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// The list's bytes are read this many at a time.
constexpr std::size_t kReadSize = 1 << 16;

// A name as a list line holds it: without the CR of a CR LF line end.
std::string_view nameOfLine(std::string_view line, char separator) {
  if (separator == '\n' && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

NameList::NameList(std::vector<std::string> given, const std::string& path, char separator, Shard shard)
    : given_(std::move(given)), path_(path), separator_(separator) {
  file_ = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!file_) cannotRead();
  // A list that cannot be read again (standard input, a pipe) is copied as it is read.
  if (path == "-" || std::fseek(file_, 0, SEEK_CUR) != 0) copy_ = std::tmpfile();
  if (shard.parts == 1) return;
  // Every name is held once, ended by NUL (which no name holds), in memory taken at once for the
  // list's size: a list of standard input is copied whole first, to know it.
  sharded_ = true;
  if (copy_) {
    char chunk[kReadSize];
    for (std::size_t count; (count = std::fread(chunk, 1, sizeof chunk, file_)) > 0;)
      if (std::fwrite(chunk, 1, count, copy_) != count) cannotRead();
    if (std::ferror(file_)) cannotRead();
    fromCopy_ = true;
  }
  std::FILE* from = fromCopy_ ? copy_ : file_;
  const long start = std::ftell(from);
  if (start < 0 || std::fseek(from, 0, SEEK_END) != 0) cannotRead();
  const long end = std::ftell(from);
  if (end < 0 || std::fseek(from, fromCopy_ ? 0 : start, SEEK_SET) != 0) cannotRead();
  std::size_t givenBytes = 0;
  for (const std::string& name : given_) givenBytes += name.size() + 1;
  held_.reserve(givenBytes + static_cast<std::size_t>(end - (fromCopy_ ? 0 : start)) + 1);
  std::vector<std::uint32_t> starts;
  const auto hold = [&](std::string_view name) {
    if (held_.size() + name.size() + 1 > UINT32_MAX)
      throw UsageError("the list of drawings " + path_ + " is too large to be parted by --shard (4 GiB at most)");
    starts.push_back(static_cast<std::uint32_t>(held_.size()));
    held_.append(name);
    held_ += '\0';
  };
  for (const std::string& name : given_) hold(name);
  given_.clear();
  for (std::string name; readName(name);) hold(name);
  buffer_ = {};
  std::stable_sort(starts.begin(), starts.end(), [&](std::uint32_t a, std::uint32_t b) {
    return std::string_view(held_.data() + a) < std::string_view(held_.data() + b);
  });
  for (std::size_t i = shard.part - 1; i < starts.size(); i += shard.parts) chosen_.push_back(starts[i]);
  std::sort(chosen_.begin(), chosen_.end());
}

NameList::~NameList() {
  if (file_ && file_ != stdin) std::fclose(file_);
  if (copy_) std::fclose(copy_);
}

void NameList::cannotRead() const {
  throw UsageError("cannot read the list of drawings " + path_ + ": " + std::strerror(errno));
}

bool NameList::readName(std::string& name) {
  for (;;) {
    const std::size_t end = buffer_.find(separator_, taken_);
    if (end != std::string::npos || ended_) {
      if (end == std::string::npos && taken_ >= buffer_.size()) return false;
      const std::size_t stop = end == std::string::npos ? buffer_.size() : end;
      name = nameOfLine(std::string_view(buffer_).substr(taken_, stop - taken_), separator_);
      taken_ = stop + 1;
      if (!name.empty()) return true;
      continue;
    }
    buffer_.erase(0, taken_);
    taken_ = 0;
    char chunk[kReadSize];
    std::FILE* from = fromCopy_ ? copy_ : file_;
    const std::size_t count = std::fread(chunk, 1, sizeof chunk, from);
    if (std::ferror(from)) cannotRead();
    if (copy_ && !fromCopy_ && count > 0 && std::fwrite(chunk, 1, count, copy_) != count) cannotRead();
    buffer_.append(chunk, count);
    ended_ = count == 0;
  }
}

bool NameList::next(std::size_t count, std::vector<std::string>& names) {
  names.clear();
  while (names.size() < count) {
    if (sharded_) {
      if (nextChosen_ == chosen_.size()) break;
      names.emplace_back(held_.data() + chosen_[nextChosen_++]);
    } else if (nextGiven_ < given_.size()) {
      names.push_back(given_[nextGiven_++]);
    } else {
      std::string name;
      if (!readName(name)) break;
      names.push_back(std::move(name));
    }
  }
  return !names.empty();
}

void NameList::rewind() {
  nextGiven_ = 0;
  nextChosen_ = 0;
  if (sharded_) return;
  // Standard input's names come from their copy from now on.
  std::FILE* from = copy_ ? copy_ : file_;
  if (copy_) fromCopy_ = true;
  if (std::fseek(from, 0, SEEK_SET) != 0) cannotRead();
  buffer_.clear();
  taken_ = 0;
  ended_ = false;
}

Shard parseShard(std::string_view text) {
  const std::size_t slash = text.find('/');
  Shard shard;
  if (slash == std::string_view::npos || !parseCount(text.substr(0, slash), shard.part) ||
      !parseCount(text.substr(slash + 1), shard.parts) || shard.part < 1 || shard.part > shard.parts)
    throw UsageError("--shard takes K/N, the K-th of N parts, with 1 <= K <= N: " + std::string(text));
  return shard;
}

std::vector<std::size_t> shardPositions(const std::vector<std::string>& paths, Shard shard) {
  std::vector<std::size_t> sorted(paths.size());
  std::iota(sorted.begin(), sorted.end(), std::size_t{0});
  std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) { return paths[a] < paths[b]; });
  std::vector<std::size_t> taken;
  for (std::size_t i = shard.part - 1; i < sorted.size(); i += shard.parts) taken.push_back(sorted[i]);
  std::sort(taken.begin(), taken.end());
  return taken;
}

}  // namespace morvane
