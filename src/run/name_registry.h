// NameRegistry: 256 slots, each empty or holding the name of entry i of a drawing table.
// The drawing names linetypes, layers, styles and blocks by these indices everywhere.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

// The LinetypeNames slot that holds "BYBLOCK": the index by which layers, entities and the
// header's current linetype name it.
inline constexpr int byBlockSlot = 255;

class NameRegistry {
 public:
  static constexpr int kSlots = 256;

  // `storageName` names the registry in the message of a failed memory request ("linenames").
  explicit NameRegistry(std::string storageName) : storageName_(std::move(storageName)) {}

  // Registers `name` in `slot` (0 to 255), obtaining its storage first; a slot outside the
  // registry is not written, so entries 256 and up stay unregistered. A failed memory request
  // throws TranslationStop with "\nerror : " and `failure`, by default
  // "memory request failed : <storageName>".
  void set(int slot, std::string_view name, std::string_view failure = {});
  // The name in `slot`; an index outside the registry or an empty slot gives placeholder(slot).
  std::string_view name(int slot) const;
  bool holds(int slot) const { return slot >= 0 && slot < kSlots && places_[slot] != 0; }

  // "MISSING_<index>": the name written for an index that names no entry, one that DXF readers
  // accept and that shows the fault.
  static std::string placeholder(int index);

  // Called before each name's storage is obtained; tests make it throw std::bad_alloc to
  // reach the failure path.
  std::function<void()> obtainStorage;

 private:
  std::string storageName_;
  // Where each slot's name stands in names_, counted from 1; 0 for an empty slot. A drawing has
  // four registries, most of whose slots stay empty: this keeps them small to set up.
  std::array<std::uint16_t, kSlots> places_{};
  std::vector<std::string> names_;
  mutable std::string placeholder_;
};

}  // namespace morvane
