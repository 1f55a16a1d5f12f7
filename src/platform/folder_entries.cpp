#include "platform/folder_entries.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/directory_listing.h"
#include "platform/native_path.h"

namespace fs = std::filesystem;

namespace morvane {

namespace {

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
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
  for (std::string& name : folderNames(directory, /*hidden=*/true))
    byLowerCase_[lowerCase(name)].push_back(std::move(name));
  for (auto& [lower, names] : byLowerCase_) std::sort(names.begin(), names.end());
}

std::optional<std::string> FolderEntries::find(const std::string& name) const {
  const auto names = byLowerCase_.find(lowerCase(name));
  if (names == byLowerCase_.end()) return std::nullopt;
  const fs::path dir = directory_.empty() ? fs::path(".") : nativePath(directory_);
  std::vector<std::string> order = names->second;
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
