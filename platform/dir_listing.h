// One listing per directory for the DOS file operations (not for the
// programs): the case-insensitive lookups, the directory search and the
// clean-up of stale temporaries all read it, so that a screen or a step
// costs a stat of the directory rather than a scan of it.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>


namespace platform::dos::internal {

struct DirListing {
  // Every name but "." and "..", as on disk, in the order read, and the
  // kind of each (readdir's d_type: DT_REG, DT_DIR, DT_UNKNOWN...).
  std::vector<std::string> names;
  std::vector<unsigned char> kinds;
  // The directory search's matches by pattern: their CP852 names in order
  // and each one's index in names. They stand as long as the listing.
  struct Match {
    std::string cp852;
    size_t index;
  };
  std::vector<std::pair<std::string, std::vector<Match>>> matches;

  // Each folded name (FoldedName) with the index in names of its first
  // spelling in byte order.
  std::unordered_map<std::string, size_t> byFolded;

  // The name that equals name but for letter case; nullptr when there is
  // none.
  const std::string* SpellingOf(std::string_view name) const;
};

// A UTF-8 name with its letter case folded, as a key: two names fold alike
// exactly when they differ in case alone. Bytes that are not valid UTF-8
// stand for themselves.
std::string FoldedName(std::string_view utf8);

// Calls use with the listing of the host directory dir, made now or kept
// from before; false (use not called) when dir cannot be listed. A listing
// is kept while the directory's modification time is the one it had when
// listed, unless it was listed within 100 ms of that time (a coarse clock
// may give the next change the same time), and until ForgetListings: a
// name that another workstation adds or removes is seen at once.
bool WithListing(const std::string& dir, const std::function<void(DirListing&)>& use);

// Drops every listing kept: the program is about to create, rename or
// remove a name.
void ForgetListings();

}  // namespace platform::dos::internal
