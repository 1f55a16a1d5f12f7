// Names and other outside text made safe to show: a file name may hold a newline, an escape
// sequence or any other control character, which must neither split a report line nor reach a
// terminal as a command.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

// `text` with its control characters written as escapes: "\n", "\r", "\t" and "\xHH" for the
// others (C0, DEL, the C1 controls U+0080 to U+009F) and for every byte that is not part of a
// well-formed UTF-8 character; the bidirectional controls (U+202E and its kind), which would
// turn the text around on the screen, as "\u202e". Anything else, backslashes too, stays as it is.
std::string printable(std::string_view text);

// Appends `c` as XML and HTML read it: "&", "<", ">", '"' and "'" as their entities ("&#39;" for
// the last, which both know), any other character as it is.
void appendMarkup(std::string& out, char c);

}  // namespace morvane
