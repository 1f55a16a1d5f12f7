/*
 * Does the copy with Win32 handles for reading and a replacement file for writing. Each path is
 * converted to wide text before it reaches the system. Files are compared by volume and file
 * index, so differing spellings of one path are recognised. Read errors come from ReadFile's
 * result, while write errors are told from errno, because the output goes through a C stream.
 */
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "base/printable_text.h"
#include "platform/directory_listing.h"
#include "platform/open_file.h"
#include "platform/replacement_file.h"
#include "platform/wide_names.h"
#include "shell/copy_file.h"

namespace morvane {

namespace {

// Sharing for writing lets a file be opened that another program is still writing to. Delete
// sharing is not granted, so the source cannot be deleted or renamed while it is being copied.
HANDLE openForReading(const std::string& path) {
  return CreateFileW(wideText(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The facts of the file at `path`, opened without reading it; false when it cannot be opened.
bool factsOf(const std::string& path, BY_HANDLE_FILE_INFORMATION& facts) {
  // An access of 0 asks for the attributes only, so it can succeed where reading is denied. The
  // backup flag is what allows a directory to be opened as well.
  const OpenFile file(CreateFileW(wideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file.handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.handle, &facts);
}

// The index, split into two halves, identifies a file only within its volume, hence the serial
// number beside it.
bool sameFile(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

CopyOutcome failed(std::string failure) {
  CopyOutcome outcome;
  outcome.failure = std::move(failure);
  return outcome;
}

std::string writeFailure(int error, const std::string& target) {
  if (error == ENOSPC) return "no space for " + target;
  return "cannot write " + target;
}

}  // namespace

// Opening the file is itself the test of the right to read; the disk type then keeps out devices
// such as the console.
bool isReadableFile(const std::string& path) {
  const OpenFile file(openForReading(path));
  BY_HANDLE_FILE_INFORMATION facts;
  return file.handle != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file.handle, &facts) &&
         !(facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && GetFileType(file.handle) == FILE_TYPE_DISK;
}

std::string refusal(const std::string& source, const std::string& target) {
  BY_HANDLE_FILE_INFORMATION sourceFacts, targetFacts;
  // If either file cannot be opened, the comparison is skipped and only the read-only attribute
  // can refuse the copy.
  if (factsOf(source, sourceFacts) && factsOf(target, targetFacts) && sameFile(sourceFacts, targetFacts))
    return printable(source) + " and " + printable(target) + " are the same file";
  const DWORD attributes = GetFileAttributesW(wideText(target).c_str());
  // The failure value has all its bits set, so without the first test a failed query would pass
  // for a read-only file.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return "cannot write " + printable(target) + ": it is read-only";
  return "";
}

CopyOutcome copyBytes(const std::string& source, const std::string& target) {
  const OpenFile in(openForReading(source));
  BY_HANDLE_FILE_INFORMATION sourceFacts, targetFacts;
  if (in.handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(in.handle, &sourceFacts) ||
      (sourceFacts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return failed("cannot open " + source);
  // The source's facts come from the handle that is read below. A target that does not exist gives
  // no facts and goes on to be created.
  if (factsOf(target, targetFacts) && sameFile(sourceFacts, targetFacts))
    return failed(source + " and " + target + " are the same file");

  // The copy replaces the target only once its bytes are on the disk.
  ReplacementFile out(target, ReplacementFile::Durability::synced);
  if (!out.create()) {
    // Saved before the calls below can change errno.
    const int error = errno;
    const std::string directory = patternDirectory(target);
    const std::string place = directory.empty() ? "the current directory" : directory;
    return failed(error == ENOSPC ? "no space in " + place : "cannot write in " + place);
  }
  CopyOutcome outcome;
  char buffer[1 << 16];
  for (;;) {
    DWORD got = 0;
    // Leaving here, or on a short write, skips complete(), the step that puts the copy in the
    // target's place.
    if (!ReadFile(in.handle, buffer, sizeof buffer, &got, nullptr)) return failed("cannot read " + source);
    // At the end of a file ReadFile succeeds with 0 bytes, so this is the normal way out, at once
    // for an empty source.
    if (got == 0) break;
    if (std::fwrite(buffer, 1, got, out.file()) != got) return failed(writeFailure(errno, target));
    outcome.bytes += got;
  }
  // The stream may still hold bytes that fwrite accepted, so success is known only from
  // complete(); its failure replaces the whole outcome, byte count included.
  outcome.copied = out.complete();
  if (!outcome.copied) outcome = failed(writeFailure(errno, target));
  return outcome;
}

}  // namespace morvane
