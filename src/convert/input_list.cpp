#include "convert/input_list.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>

#include "convert/convert_options.h"

namespace morvane {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const {
    if (file != stdin) std::fclose(file);
  }
};

// A whole decimal number of digits alone; false for anything else (a sign, blanks, nothing).
bool parseCount(std::string_view text, std::size_t& value) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<std::string> splitNames(std::string_view list, char separator) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.size();) {
    std::size_t end = list.find(separator, start);
    if (end == std::string_view::npos) end = list.size();
    // A list written on DOS or Windows ends its lines with CR LF: the CR is no part of the name.
    std::size_t last = end;
    if (separator == '\n' && last > start && list[last - 1] == '\r') --last;
    if (last > start) names.emplace_back(list.substr(start, last - start));
    start = end + 1;
  }
  return names;
}

std::vector<std::string> readNames(const std::string& path, char separator) {
  const std::unique_ptr<std::FILE, FileCloser> file(path == "-" ? stdin : std::fopen(path.c_str(), "rb"));
  const auto cannotRead = [&] {
    throw UsageError("cannot read the list of drawings " + path + ": " + std::strerror(errno));
  };
  if (!file) cannotRead();
  std::string list;
  char chunk[65536];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) list.append(chunk, n);
  if (std::ferror(file.get())) cannotRead();
  return splitNames(list, separator);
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
