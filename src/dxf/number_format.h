// Number formatting that gives exactly the bytes of C's printf for the conversions the DXF
// and console texts use, without printf's cost.
#pragma once

#include <string>

namespace morvane {

// Appends `value` as "%*d" would, right-aligned in at least `width` characters.
void appendInteger(std::string& out, long long value, int width = 0);

// Appends `value` as "%*.*f" would: `precision` decimals, right-aligned in at least `width`
// characters, "inf", "-inf", "nan" and "-nan" included.
void appendFixed(std::string& out, double value, int precision, int width = 0);

// Appends `value` in lower-case hexadecimal as "%x" / "%lx" would.
void appendHex(std::string& out, unsigned long long value);

}  // namespace morvane
