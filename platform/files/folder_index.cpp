// Folder indexes: names read once per folder change, checked against the folder's stamp on every
// use and extended by the files this program creates.
#include "platform/files/folder_index.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/files/case_folding.h"

namespace platform::os {

namespace {

long long Nanoseconds(const timespec& time) { return time.tv_sec * 1'000'000'000LL + time.tv_nsec; }

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

bool StampNow(const std::string& folder, TFolderStamp& stamp) {
  struct stat info {};
  if (stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return false;
  stamp = StampOf(info);
  return true;
}

bool Serves(const TFolderIndex& index, const TFolderStamp& stamp) {
  return MayServe(index.stamp, index.readAt, stamp, Now());
}

}  // namespace

TFolderStamp StampOf(const struct stat& info) { return {info.st_dev, info.st_ino, info.st_mtim, info.st_ctim}; }

bool SameStamp(const TFolderStamp& a, const TFolderStamp& b) {
  return a.device == b.device && a.inode == b.inode && SameTime(a.modified, b.modified) &&
         SameTime(a.changed, b.changed);
}

bool IsSettled(const TFolderStamp& stamp, const timespec& readAt) {
  const long long lastChange = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
  return Nanoseconds(readAt) - lastChange >= kStampResolutionNs;
}

bool MayServe(const TFolderStamp& indexed, const timespec& readAt, const TFolderStamp& current, const timespec& now) {
  if (!SameStamp(indexed, current)) return false;
  if (IsSettled(indexed, readAt)) return true;
  return !IsSettled(indexed, now) && Nanoseconds(now) - Nanoseconds(readAt) < kStampResolutionNs;
}

void TFolderNames::Add(std::string_view name) {
  const std::optional<std::size_t> hash = FoldedHash(name);
  if (!hash) return;
  startsByHash_.emplace(*hash, names_.size());
  names_.append(name);
  names_.push_back('\0');
}

int TFolderNames::Matches(std::u32string_view folded, std::string& name) const {
  int count = 0;
  const auto [first, last] = startsByHash_.equal_range(FoldedHash(folded));
  for (auto it = first; it != last && count < 2; ++it) {
    const std::string_view candidate(names_.c_str() + it->second);
    if (MatchesFolded(candidate, folded)) {
      if (count == 0) name = candidate;
      ++count;
    }
  }
  return count;
}

TFolderIndex* TFolderIndexes::Find(const std::string& folder) {
  for (auto it = indexes_.begin(); it != indexes_.end(); ++it) {
    if (it->folder == folder) {
      indexes_.splice(indexes_.begin(), indexes_, it);
      return &indexes_.front();
    }
  }
  return nullptr;
}

TFolderIndex* TFolderIndexes::Current(const std::string& folder) {
  TFolderStamp stamp;
  if (!StampNow(folder, stamp)) {
    const int error = errno;
    Forget(folder);
    errno = error;
    return nullptr;
  }
  TFolderIndex* index = Find(folder);
  if (index != nullptr && Serves(*index, stamp)) return index;
  if (index == nullptr) {
    indexes_.emplace_front();
    if (indexes_.size() > kKeptFolders) indexes_.pop_back();
    index = &indexes_.front();
  }
  // The clock is read before the folder: a change the reading misses is stamped no earlier than it.
  *index = TFolderIndex{folder, stamp, Now(), {}};
  TFolderNames& names = index->names;
  if (!ForEachName(folder, [&names](std::string_view name) {
        names.Add(name);
        return true;
      })) {
    const int error = errno;
    indexes_.pop_front();
    errno = error;
    return nullptr;
  }
  return index;
}

void TFolderIndexes::Forget(const std::string& folder) {
  indexes_.remove_if([&](const TFolderIndex& index) { return index.folder == folder; });
}

bool TFolderIndexes::BeforeCreating(const std::string& folder) {
  const TFolderIndex* index = Find(folder);
  TFolderStamp stamp;
  return index != nullptr && StampNow(folder, stamp) && Serves(*index, stamp);
}

void TFolderIndexes::AfterCreating(const std::string& folder, std::string_view name, bool wasCurrent) {
  TFolderIndex* index = Find(folder);
  if (index == nullptr) return;
  TFolderStamp stamp;
  if (!wasCurrent || !StampNow(folder, stamp) || stamp.device != index->stamp.device ||
      stamp.inode != index->stamp.inode) {
    Forget(folder);
    return;
  }
  // The new stamp is recent, later than readAt by less than the resolution: the index is unsettled
  // from here until the folder is read in full again.
  index->stamp = stamp;
  index->names.Add(name);
}

TFolderIndexes& FolderIndexes() {
  static TFolderIndexes indexes;
  return indexes;
}

}  // namespace platform::os
