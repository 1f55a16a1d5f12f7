#include "archive/self_check.h"

#include <set>

namespace morvane {

namespace {

std::int64_t countOf(const EntityCounts& counts, const std::string& kind) {
  const auto found = counts.find(kind);
  return found == counts.end() ? 0 : found->second;
}

}  // namespace

std::string entityDifference(const EntityCounts& translated, const EntityCounts& readBack) {
  std::set<std::string> kinds;
  for (const auto& [kind, count] : translated) kinds.insert(kind);
  for (const auto& [kind, count] : readBack) kinds.insert(kind);
  std::string difference;
  for (const std::string& kind : kinds) {
    const std::int64_t wrote = countOf(translated, kind), held = countOf(readBack, kind);
    if (wrote == held) continue;
    if (!difference.empty()) difference += "; ";
    difference +=
        kind + " entities: " + std::to_string(wrote) + " translated, " + std::to_string(held) + " in the DXF file";
  }
  return difference;
}

}  // namespace morvane
