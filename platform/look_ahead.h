// Work on the class's directories done ahead, in a thread of its own, so
// that no screen waits for a listing of thousands of names: the listing
// (into the one every lookup reads, under its rules: platform/dir_listing.h),
// the clean-up of stale temporaries and the matches of directory searches
// to come. A lookup that needs a directory still being worked on waits for
// that one; work not yet begun it does itself, as without the look-ahead.
#pragma once
#include <string>
#include <vector>

namespace platform::dos {

struct LookAheadWork {
  std::string dosDir;
  bool removeStaleTemporaries = false;  // as RemoveStaleTemporaries does
  // Last components of FindFiles/FindLastFiles patterns ("*.TXT") whose
  // matches are to be ready.
  std::vector<std::string> patterns;
};

// Queues the work and returns at once. A directory that cannot be opened
// is left to whoever needs it; when no thread can be started, the work is
// done here and now.
void LookAhead(const std::vector<LookAheadWork>& work);

// Waits until all work queued is done, for at most maxMs of real time.
// True when it is done (or there was none).
bool AwaitLookAhead(int maxMs);

// Finishes the work queued (clean-ups included, matches left out) and
// joins the thread. Also run at exit, so no thread outlives the program.
void EndLookAhead();

// The wall time the look-ahead has worked in this process, in ms.
double LookAheadMs();

// A test seam: while held, the look-ahead begins no work, as on a
// directory slow to list; EndLookAhead lets it go. The programs never
// hold it.
void HoldLookAhead(bool held);

// Ends the look-ahead when the scope is left, on every way out.
class LookAheadScope {
 public:
  LookAheadScope() = default;
  ~LookAheadScope() { EndLookAhead(); }
  LookAheadScope(const LookAheadScope&) = delete;
  LookAheadScope& operator=(const LookAheadScope&) = delete;
};

}  // namespace platform::dos
