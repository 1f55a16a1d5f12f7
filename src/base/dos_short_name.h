// Short names in the DOS manner for a listing's names that are longer than its column:
// "header__polyline_width__PW2.DWG" shows as "HEADER~1.DWG", the next of that stem and extension
// as "HEADER~2.DWG", numbered in listing order, so that every row can be told apart and its name
// typed back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace morvane {

// The name that each of `names` (a listing, in its order) shows in a column of `column`
// characters: the name itself where it fits, else a short name of at most 8 and 3 characters,
// STEM~N.EXT: the name's characters before its last "." without blanks and dots, in capitals
// (characters DOS does not allow in a name as "_"), cut so that "~N" fits in 8, and the first 3
// characters of its extension; N is the first number that no earlier short name or whole name of
// the listing takes (in either case).
std::vector<std::string> dosShortNames(const std::vector<std::string>& names, std::size_t column);

}  // namespace morvane
