// One listing per directory for the DOS file operations (not for the
// programs): the case-insensitive lookups, the directory search and the
// clean-up of stale temporaries all read it, so that a screen or a step
// costs a stat of the directory rather than a scan of it.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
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
  // and each one's index in names, with how many are regular files and
  // directories by kinds. They stand as long as the listing.
  struct Match {
    std::string cp852;
    size_t index;
  };
  struct Matches {
    std::string pattern;
    std::vector<Match> found;
    size_t regular = 0, directories = 0;  // the rest need a look at the file
  };
  std::vector<Matches> matches;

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

// What the directory search and the clean-up make of a listing, for the
// look-ahead to make it in advance. MatchesOf (dos_find.cpp): the names
// that pattern (a last component with DOS wildcards) matches, made once
// and kept in listing.matches. StaleTemporaries (dos_whole_file.cpp): the
// names RemoveStaleTemporaries takes for left behind; RemoveTemporaries
// removes those still left behind from the open directory dirFd.
const DirListing::Matches& MatchesOf(DirListing& listing, std::string_view pattern);
std::vector<std::string> StaleTemporaries(const DirListing& listing);
int RemoveTemporaries(int dirFd, const std::vector<std::string>& names);

// A directory whose listing another thread makes (platform/look_ahead.h).
// From ClaimListing to SettleClaim, WithListing on that directory waits
// for it and uses it, unless the work has not begun: then WithListing
// drops the claim and lists the directory itself, as without one. The
// directory is held open, because the working thread cannot rely on the
// current directory.
struct ListingClaim {
  int dirFd = -1;
  dev_t dev = 0;
  ino_t ino = 0;
  // Set when the listing is taken: what it is checked by when kept.
  int64_t mtimeNs = -1;
  bool trusted = false;
  uint64_t generation = 0;
};
// False when dirFd is not a directory.
bool ClaimListing(int dirFd, ListingClaim& claim);
// Begins the work: the directory's listing, the one kept while it holds
// (taken out of the cache), else read now without holding up the lookups
// of other directories; nullptr when it cannot be listed. Again after a
// change to the directory, to list it anew.
std::unique_ptr<DirListing> TakeClaimedListing(ListingClaim& claim);
// Ends the claim, keeping listing (when given) as the directory's under
// the usual rules; ForgetListings since it was taken drops it.
void SettleClaim(const ListingClaim& claim, std::unique_ptr<DirListing> listing);

}  // namespace platform::dos::internal
