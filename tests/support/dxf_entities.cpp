#include "support/dxf_entities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "support/translate_in_memory.h"

namespace morvane::test {

namespace {

// The lines of `text` without their line ends and without surrounding blanks.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    result.emplace_back(line);
    start = end + 1;
  }
  return result;
}

}  // namespace

std::vector<DxfEntity> sectionEntities(std::string_view dxf, std::string_view section) {
  const std::vector<std::string> text = lines(dxf);
  std::vector<DxfEntity> entities;
  bool inSection = false;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    const int code = std::atoi(text[i].c_str());
    const std::string& value = text[i + 1];
    if (!inSection) {
      inSection = code == 2 && value == section && i >= 2 && text[i - 1] == "SECTION";
      continue;
    }
    if (code == 0 && value == "ENDSEC") break;
    if (code == 0)
      entities.push_back({value, {}});
    else if (!entities.empty())
      entities.back().groups.emplace_back(code, value);
  }
  return entities;
}

std::vector<std::pair<int, std::string>> pairsOf(std::string_view dxf) {
  std::vector<std::pair<int, std::string>> pairs;
  const std::string text = withoutCarriageReturns(dxf);
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) pairs.emplace_back(std::atoi(lines[i].c_str()), lines[i + 1]);
  return pairs;
}

std::string entityKinds(std::string_view dxf) {
  std::string kinds;
  bool inEntities = false;
  const auto pairs = pairsOf(dxf);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [code, value] = pairs[i];
    if (code == 2 && value == "ENTITIES" && i > 0 && pairs[i - 1].second == "SECTION") inEntities = true;
    if (!inEntities || code != 0) continue;
    if (value == "ENDSEC") break;
    kinds += (kinds.empty() ? "" : ",") + value;
  }
  return kinds;
}

std::vector<std::pair<int, std::string>> groupsAt(std::string_view dxf, const std::string& where) {
  const auto pairs = pairsOf(dxf);
  std::vector<std::pair<int, std::string>> groups;
  const std::size_t hash = where.find('#');
  std::string section;
  int seen = 0;
  bool inside = false;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [code, value] = pairs[i];
    if (code == 2 && i > 0 && pairs[i - 1].second == "SECTION") section = value;
    const bool start = hash == std::string::npos ? section == "HEADER" && code == 9
                                                 : code == 0 && (section == "ENTITIES" || section == "TABLES");
    if (start) {
      if (inside) break;
      if (hash == std::string::npos ? value == where
                                    : value == where.substr(0, hash) && seen++ == std::atoi(where.c_str() + hash + 1))
        inside = true;
      continue;
    }
    if (inside && code == 0) break;
    if (inside) groups.emplace_back(code, value);
  }
  return groups;
}

std::map<std::string, std::vector<std::pair<int, std::string>>> headerVariables(std::string_view dxf) {
  std::map<std::string, std::vector<std::pair<int, std::string>>> found;
  std::string current;
  std::string section;
  const auto pairs = pairsOf(dxf);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const auto& [code, value] = pairs[i];
    if (code == 2 && i > 0 && pairs[i - 1].second == "SECTION") {
      section = value;
      continue;
    }
    if (section != "HEADER") continue;
    if (code == 9)
      current = value;
    else if (code != 0 && !current.empty())
      found[current].emplace_back(code, value);
  }
  return found;
}

bool sameValue(const std::string& ours, const std::string& expected) {
  const std::string trimmed = ours.substr(std::min(ours.find_first_not_of(' '), ours.size()));
  char* end = nullptr;
  const double expectedNumber = std::strtod(expected.c_str(), &end);
  if (!expected.empty() && *end == '\0') {
    const double number = std::strtod(trimmed.c_str(), &end);
    return *end == '\0' && std::fabs(number - expectedNumber) <= 1e-6 * std::max(1.0, std::fabs(expectedNumber));
  }
  return trimmed == expected;
}

}  // namespace morvane::test
