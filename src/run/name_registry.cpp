#include "run/name_registry.h"

#include <new>

#include "base/format_text.h"
#include "base/translation_stop.h"

namespace morvane {

void NameRegistry::set(int slot, std::string_view name, std::string_view failure) {
  if (slot < 0 || slot >= kSlots) return;
  try {
    if (obtainStorage) obtainStorage();
    if (places_[slot] != 0) {
      names_[places_[slot] - 1u] = name;
    } else {
      names_.emplace_back(name);
      places_[slot] = static_cast<std::uint16_t>(names_.size());
    }
  } catch (const std::bad_alloc&) {
    const std::string reason = failure.empty() ? "memory request failed : " + storageName_ : std::string(failure);
    throw TranslationStop(TranslationStop::Kind::outOfMemory, "\nerror : " + reason, reason);
  }
}

std::string_view NameRegistry::name(int slot) const {
  if (holds(slot)) return names_[places_[slot] - 1u];
  placeholder_ = placeholder(slot);
  return placeholder_;
}

std::string NameRegistry::placeholder(int index) { return formatText("MISSING_%d", index); }

}  // namespace morvane
