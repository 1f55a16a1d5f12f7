// Names on Windows: the program holds file names and the console's texts in UTF-8, and the
// system's wide (UTF-16) calls take them converted, so that a name that is not ASCII is never
// garbled by a code page. Also the errno of a Windows error, for the messages that say why a
// file could not be read or written in the words of the C library. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace morvane {

std::wstring wideText(std::string_view utf8);
std::string utf8Text(std::wstring_view wide);
// The errno value closest to the Windows error `error` (a GetLastError value); EIO for others.
int errnoFromWindows(unsigned long error);

}  // namespace morvane
