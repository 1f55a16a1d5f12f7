// HeaderVarTable: the 118 descriptors that fix the order, the kinds and so the widths of the
// drawing's header variables, which follow the prologue untagged from offset 120 on.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace morvane {

// How many bytes a header variable takes and how it is written ("1" one real, "7" a 16-bit
// integer, "F" a text field, ...).
using HeaderVarType = char;

// One header variable. A name that holds "$" is a DXF header variable, written under that
// name; any other name labels bytes that are read and not written (the "F" texts aside).
struct HeaderVarDescriptor {
  HeaderVarType type;
  std::string_view name;
};

inline constexpr std::size_t kHeaderVarCount = 118;

// The descriptors in the drawing's order.
extern const std::array<HeaderVarDescriptor, kHeaderVarCount> HeaderVarTable;

}  // namespace morvane
