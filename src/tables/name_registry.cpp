#include "tables/name_registry.h"

#include <new>

#include "dxf/format_text.h"
#include "platform/translation_stop.h"

namespace morvane {

void NameRegistry::set(int slot, std::string_view name) {
  if (slot < 0 || slot >= kSlots) return;
  try {
    if (obtainStorage) obtainStorage();
    slots_[slot].emplace(name);
  } catch (const std::bad_alloc&) {
    throw TranslationStop("\nerror : memory request failed : " + storageName_,
                          "memory request failed : " + storageName_);
  }
}

std::string_view NameRegistry::name(int slot) const {
  if (holds(slot)) return *slots_[slot];
  placeholder_ = formatText("MISSING_%d", slot);
  return placeholder_;
}

}  // namespace morvane
