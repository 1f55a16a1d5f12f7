#include "shell/copy_file.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "base/printable_text.h"
#include "platform/directory_listing.h"
#include "platform/native_path.h"
#include "shell/main_menu.h"

namespace morvane {

namespace {

// The file that `destination` designates: a directory receives a file of the source's name.
std::string targetPath(const std::string& source, const std::string& destination) {
  // The destination must not be empty, since back() reads its last character; copyAsAsked turns an
  // empty one away first.
  const bool slash = endsDirectoryPart(destination.back());
  if (!slash && !isFolder(destination)) return destination;
  // On POSIX, "in/a.dwg" copied to the existing folder "out" gives "out/a.dwg".
  return (slash ? destination : destination + directorySeparator()) + source.substr(patternDirectory(source).size());
}

// The file that a copy onto `target` writes: a symbolic link's final target, as cp writes
// through a link.
std::string writtenPath(const std::string& target) {
  std::error_code error;
  if (!std::filesystem::is_symlink(nativePath(target), error)) return target;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(nativePath(target), error);
  // A link that cannot be resolved falls back to the path as given.
  return error ? target : nameOf(resolved);
}

// Copies as the user asked, asking before a file is replaced, and tells how it went.
void copyAsAsked(Console& console, const std::string& typedSource, const std::string& destination) {
  // A short name that a listing shows (HEADER~1.DWG) copies the file it stands for, under its name.
  const std::string directory = patternDirectory(typedSource);
  const std::optional<std::string> named =
      isReadableFile(typedSource) ? std::nullopt : findByShortName(directory, typedSource.substr(directory.size()));
  const std::string& source = named ? *named : typedSource;
  if (source.find('\0') != std::string::npos || destination.find('\0') != std::string::npos) {
    console.writeText("\nCopy failed: a name cannot hold a NUL byte");
    return;
  }
  if (!isReadableFile(source)) {
    console.writeText("\nCopy failed: cannot open %s", printable(source));
    return;
  }
  if (destination.empty()) {
    console.writeText("\nCopy failed: no destination given");
    return;
  }
  const std::string target = targetPath(source, destination);
  const std::string written = writtenPath(target);
  if (std::error_code error; std::filesystem::exists(nativePath(written), error)) {
    if (const std::string why = refusal(source, written); !why.empty()) {
      console.writeText("\nCopy failed: %s", why);
      return;
    }
    console.writeText("\n%s exists. Replace it (Y/N)? ", printable(target));
    const std::string answer = console.readLine();
    if (answer != "Y" && answer != "y") {
      console.writeText("\nNot copied: %s is kept", printable(target));
      return;
    }
  }
  const CopyOutcome outcome = copyBytes(source, written);
  if (outcome.copied) {
    console.writeText("\n%ld byte%s copied to %s", static_cast<long long>(outcome.bytes), outcome.bytes == 1 ? "" : "s",
                      printable(target));
  } else {
    console.writeText("\nCopy failed: %s", printable(outcome.failure));
  }
}

}  // namespace

// Both names are read before either is checked, and every outcome of copyAsAsked comes back here,
// so its message stays until a key is pressed.
void copyFile(Console& console) {
  console.clearScreen();
  console.setCursor(0, 0);
  showTitle(console);
  console.setCursor(6, 0);
  console.writeText("Copy file\n");
  console.writeText("\nEnter file to copy: ");
  const std::string source = console.readLine();
  console.writeText("\nCopy to (file or directory): ");
  const std::string destination = console.readLine();
  copyAsAsked(console, source, destination);
  console.writeText("\nPress any key to continue ");
  console.waitKey();
}

}  // namespace morvane
