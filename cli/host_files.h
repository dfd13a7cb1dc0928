// The host's own file access for trovik-cli, one backend per OS behind this header: names are
// UTF-8 and reach the file system as typed; inputs are only read; outputs are written by
// WriteSafely (cli/replace_steps.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "volume/image.h"

namespace host {

// Which file a name leads to, whatever form of the name was used (link, symlink, letter case).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// No file larger than this is read: more than the largest volume (32,767 blocks) with any header.
constexpr std::size_t LargestImage = 64 * 1024 * 1024;

// The whole file, opened read-only; false with a one-line reason.
bool ReadWholeFile(const std::string& path, volume::Bytes& bytes, std::string& error);
// As ReadWholeFile, but no more than the first `limit` bytes; `fileBytes` is the file's size.
bool ReadFileStart(const std::string& path, std::size_t limit, volume::Bytes& bytes, std::uint64_t& fileBytes,
                   std::string& error);
// The identity of the file a name leads to, when there is one.
std::optional<FileIdentity> Identify(const std::string& path);
// Whether anything, even a dangling symbolic link, has this name.
bool NameTaken(const std::string& path);
bool IsFolder(const std::string& path);

// Sets the file's modification time to noon UTC of that day, so it shows as that day in every
// time zone from UTC-11 to UTC+11.
bool SetModificationDay(const std::string& path, int year, int month, int day, std::string& error);

// The folder part of a name ("" when it has none) and the last part.
std::string FolderOf(const std::string& path);
std::string LastPart(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);

// Seconds from 1970-01-01 to noon UTC of a civil date.
std::int64_t NoonUtc(int year, int month, int day);

}  // namespace host
