#include "platform/folder_entries.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/directory_listing.h"
#include "platform/native_path.h"

namespace fs = std::filesystem;

namespace morvane {

namespace {

// The byte `c` with an ASCII capital made small (the programs keep the "C" locale).
unsigned char lowerLetter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Whether `a` comes before `b` in the order of their letters without their case.
bool beforeIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return lowerLetter(x) < lowerLetter(y); });
}

bool isOrdinaryFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::string fullPath(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return nameOf((error ? path : absolute).lexically_normal());
}

}  // namespace

FolderEntries::FolderEntries(const std::string& directory) : directory_(directory) {
  names_ = folderNames(directory, /*hidden=*/true);
  std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) {
    return beforeIgnoringCase(a, b) || (!beforeIgnoringCase(b, a) && a < b);
  });
}

std::optional<std::string> FolderEntries::find(const std::string& name) const {
  const auto [first, last] =
      std::equal_range(names_.begin(), names_.end(), name,
                       [](std::string_view a, std::string_view b) { return beforeIgnoringCase(a, b); });
  if (first == last) return std::nullopt;
  const fs::path dir = directory_.empty() ? fs::path(".") : nativePath(directory_);
  std::vector<std::string> order(first, last);
  // The entry of the very name first; the others keep their name order.
  if (const auto typed = std::find(order.begin(), order.end(), name); typed != order.end())
    std::rotate(order.begin(), typed, typed + 1);
  for (const std::string& entry : order)
    if (const fs::path path = dir / nativePath(entry); isOrdinaryFile(path)) return fullPath(path);
  return std::nullopt;
}

std::optional<std::string> FolderListings::find(const std::string& directory, const std::string& name) {
  std::shared_ptr<Listing> listing;
  {
    const std::lock_guard lock(mutex_);
    std::shared_ptr<Listing>& held = folders_[directory];
    if (!held) held = std::make_shared<Listing>();
    listing = held;
  }
  std::call_once(listing->listed, [&] { listing->entries = std::make_unique<const FolderEntries>(directory); });
  return listing->entries->find(name);
}

}  // namespace morvane
