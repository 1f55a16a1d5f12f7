// Base64 (RFC 4648, with padding): bytes as text that JSON and HTML hold as they are, such as
// the bytes of a file name that is no UTF-8, which a script decodes to open the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane {

std::string base64(std::string_view bytes);
// The bytes of `text`; none where it is no base64.
std::optional<std::string> fromBase64(std::string_view text);

}  // namespace morvane
