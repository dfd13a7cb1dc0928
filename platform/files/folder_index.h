// The names of the last few folders searched ignoring letter case, kept so that a batch of
// conversions into one folder does not read the whole folder for every name it looks up.
//
// A folder's stamp moves with every change in it, but only by the tick of the file system's clock:
// kept names may miss another program's change made in the tick of the stamp after they were
// read, or between the two looks this program takes around a file it creates. Such names are
// unsettled and serve for at most kStampResolutionNs; the lookups (posix_file.cpp) check or
// re-read whatever a stale answer could make them do wrong.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform::os {

// What stat tells of a folder that changes whenever an entry is added, removed or renamed in it:
// which folder it is and the times of its last change.
struct TFolderStamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
};

TFolderStamp StampOf(const struct stat& info);
bool SameStamp(const TFolderStamp& a, const TFolderStamp& b);

// How long after a folder's last change its times may still be read unchanged by a later change:
// the coarsest file-system clock (FAT keeps two seconds) and the kernel's clock tick, with room.
constexpr long long kStampResolutionNs = 3'000'000'000;

// Whether names read from a folder from `readAt` on miss no change that leaves `stamp` as it is:
// any change after `readAt` falls on a later tick than the stamp's, so it moves the stamp. Names
// read within the stamp's own tick may miss a change made in that tick after them.
bool IsSettled(const TFolderStamp& stamp, const timespec& readAt);

// Whether names read from a folder at `readAt`, when it was stamped `indexed`, may answer for it
// at `now`, when it is stamped `current`. Not once the folder changed. Settled names serve for as
// long as it stays so; unsettled ones (a batch keeps adding to a folder and so keeps them so) only
// while the clock is within the resolution of both the reading and the folder's last change, so
// that a change they missed is seen by a reading at most that late.
bool MayServe(const TFolderStamp& indexed, const timespec& readAt, const TFolderStamp& current, const timespec& now);

// Calls `each` with the name of every entry of `folder` but "." and "..", while it returns true;
// false with errno set when the folder cannot be read.
template <typename Each>
bool ForEachName(const std::string& folder, Each each) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* item = readdir(dir)) {
    const std::string_view name = item->d_name;
    if (name != "." && name != ".." && !each(name)) break;
  }
  closedir(dir);
  return true;
}

// A folder's names, found by their upper case.
class TFolderNames {
 public:
  // Adds an entry; a name that is not valid UTF-8 is left out, as it matches no other case.
  void Add(std::string_view name);
  // How many names match `folded` ignoring case, counting to 2; the first one in `name`.
  int Matches(std::u32string_view folded, std::string& name) const;

 private:
  std::string names_;                                               // each name ends in a NUL
  std::unordered_multimap<std::size_t, std::size_t> startsByHash_;  // where a name starts, by FoldedHash
};

struct TFolderIndex {
  std::string folder;
  TFolderStamp stamp;  // the folder's stamp that `names` are of
  timespec readAt{};   // when the folder was last read in full
  TFolderNames names;

  // Whether `names` can have missed no change while `stamp` holds; names added by this program
  // since the last full read leave it unsettled until the folder is read again.
  bool Settled() const { return IsSettled(stamp, readAt); }
};

// The indexes of the last few folders searched. The record files run on one thread.
class TFolderIndexes {
 public:
  // The index of `folder`, read anew unless the one kept may serve (MayServe); nullptr with errno
  // set when the folder cannot be read.
  TFolderIndex* Current(const std::string& folder);
  // Drops what is known of `folder`, to be read again at its next search.
  void Forget(const std::string& folder);
  // Says, just before this program creates an entry in `folder`, whether the folder's index is
  // current; then AfterCreating adds the entry to it.
  bool BeforeCreating(const std::string& folder);
  // Adds `name`, just created in `folder`, to its index with the folder's new stamp when the index
  // was current before; otherwise forgets the folder.
  void AfterCreating(const std::string& folder, std::string_view name, bool wasCurrent);

 private:
  // A name typed in upper case is looked up in every folder on its path: enough for the source's
  // and the destination's paths to stay indexed together.
  static constexpr std::size_t kKeptFolders = 16;
  TFolderIndex* Find(const std::string& folder);
  std::list<TFolderIndex> indexes_;  // the most recently used first
};

// The indexes the POSIX backend searches.
TFolderIndexes& FolderIndexes();

}  // namespace platform::os
