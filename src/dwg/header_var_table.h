// HeaderVarTable: the 118 descriptors that fix the order, the kinds and so the widths of the
// drawing's header variables, which follow the prologue untagged from offset 120 on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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

// What the Release 12 HEADER adds. The four dates, which the 2.6x and Release 9 levels read
// without output, each a Julian day number and the milliseconds of that day (two 32-bit
// numbers); by the name of their descriptor in HeaderVarTable.
struct Release12Date {
  std::string_view descriptor;
  std::string_view variable;
};
extern const std::array<Release12Date, 4> kRelease12Dates;
// The five user integers and the five user reals, the 50 bytes of "UNK_BUFF" behind $DIMBLK.
extern const std::array<std::string_view, 5> kUserIntegerNames;
extern const std::array<std::string_view, 5> kUserRealNames;
// A Release 9 drawing's variables from $ATTDIA on, as they lie from offset 987: $ATTDIA two
// bytes wide, the chamfer distances and $MIRRTEXT; a 2.6x drawing holds none of them.
inline constexpr std::int64_t kRelease9TailOffset = 987;
inline constexpr std::size_t kRelease9TailDescriptor = 108;  // $ATTDIA in HeaderVarTable
extern const std::array<HeaderVarDescriptor, 4> kRelease9Tail;
// A 2.6x drawing holds $DIMALTF and $DIMLFAC (descriptors 103 and 104) when its count of header
// variables, the 16-bit number at offset 17, is this.
inline constexpr std::int64_t kVariableCountOffset = 17;
inline constexpr int kRelease26ScaleFactorsCount = 122;

// A header variable of a release after Release 9, which its drawings' own level and the Release
// 12 level may name differently or not at all: a name that holds "$" is written under that name
// at that level, any other labels bytes read and not written. Types beyond HeaderVarType's:
// 'D' a date (a Julian day number and the milliseconds of that day, two 32-bit numbers), 'B' a
// 33-byte text, 'H' the 8-byte handle seed, 'Q' a table's descriptor (10 bytes), 'U' the UCS
// table index of the current UCS (16 bits, 0xffff: none), 'S' the DIMSTYLE table index of the
// current dimension style (16 bits, 0xffff: none, the style "*UNNAMED"), 'N' a 32-byte unit name.
struct ReleaseHeaderVar {
  HeaderVarType type;
  std::string_view name;
  std::string_view release12Name;  // empty: the same as `name`
  std::string_view at(bool release12) const { return release12 && !release12Name.empty() ? release12Name : name; }
};

// Release 10's variables from offset 120 on, in the drawing's order; the last two only where the
// drawing counts 160 header variable fields.
extern const std::array<ReleaseHeaderVar, 157> kRelease10Header;
// Release 11 and 12's variables (AC1009): Release 10's, then the dimension styles, the units and
// paper space; $VISRETAIN, the last, only where the drawing counts 205 header variable fields.
extern const std::array<ReleaseHeaderVar, 196> kRelease11Header;

// Release 2.10's variables from offset 120 on: those of HeaderVarTable up to $BLIPMODE, the 83
// fields that its drawings count.
inline constexpr std::size_t kRelease210VarCount = 69;
extern const std::array<ReleaseHeaderVar, kRelease210VarCount> kRelease210Header;
// The names of kRelease210Header's variables that the release's own level writes, in its order,
// the order of the CAD program's own export: the limits, view, snap and grid, the modes, the
// current values, the dimension variables, the units, the menu (its two parts) and the rest.
extern const std::array<std::string_view, 58> kRelease210LevelOrder;

// Release 1.40's variables at Release 12, as its reader lays them out from offset 120 on (the
// drawing's order): the descriptors of the UCS and VPORT tables, then its header's values.
extern const std::array<ReleaseHeaderVar, 28> kRelease140Header;

}  // namespace morvane
