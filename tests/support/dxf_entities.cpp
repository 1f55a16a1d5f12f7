#include "support/dxf_entities.h"

#include <cstdlib>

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

}  // namespace morvane::test
