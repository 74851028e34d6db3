// The look-ahead's one thread and its queue of directories.
#include "platform/look_ahead.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/dir_listing.h"
#include "platform/dos_path.h"
#include "platform/unique_fd.h"

namespace platform::dos {

using namespace internal;

namespace {

struct Job {
  UniqueFd dir;
  ListingClaim claim;
  bool removeStaleTemporaries = false;
  std::vector<std::string> patterns;
};

struct LookAheadState {
  std::mutex lock;
  std::condition_variable changed;  // the work is done, or the hold let go
  std::deque<Job> queue;
  std::thread thread;
  bool working = false;  // a thread takes jobs from the queue
  bool held = false;
  bool ending = false;
  double workedMs = 0;
};

LookAheadState& State() {
  static LookAheadState state;
  return state;
}

// ending: the program is over and nobody will search.
void Do(Job& job, bool ending) {
  std::unique_ptr<DirListing> listing = TakeClaimedListing(job.claim);
  if (listing && job.removeStaleTemporaries) {
    const std::vector<std::string> stale = StaleTemporaries(*listing);
    if (!stale.empty()) {
      (void)RemoveTemporaries(job.dir.Get(), stale);
      listing = TakeClaimedListing(job.claim);
    }
  }
  if (listing && !ending)
    for (const std::string& pattern : job.patterns) (void)MatchesOf(*listing, pattern);
  SettleClaim(job.claim, std::move(listing));
}

void Work() {
  LookAheadState& s = State();
  std::unique_lock<std::mutex> hold(s.lock);
  while (!s.queue.empty()) {
    Job job = std::move(s.queue.front());
    s.queue.pop_front();
    const bool ending = s.ending;
    hold.unlock();
    const auto start = std::chrono::steady_clock::now();
    Do(job, ending);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    hold.lock();
    s.workedMs += took.count();
  }
  s.working = false;
  hold.unlock();
  s.changed.notify_all();
}

void Thread() {
  LookAheadState& s = State();
  {
    std::unique_lock<std::mutex> hold(s.lock);
    s.changed.wait(hold, [&] { return !s.held || s.ending; });
  }
  Work();
}

}  // namespace

void LookAhead(const std::vector<LookAheadWork>& work) {
  std::vector<Job> jobs;
  for (const LookAheadWork& w : work) {
    const std::string host = HostPath(w.dosDir);
    Job job;
    job.dir.Reset(open(host.empty() ? "." : host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!job.dir.IsOpen() || !ClaimListing(job.dir.Get(), job.claim)) continue;
    job.removeStaleTemporaries = w.removeStaleTemporaries;
    job.patterns = w.patterns;
    jobs.push_back(std::move(job));
  }
  if (jobs.empty()) return;

  LookAheadState& s = State();
  std::unique_lock<std::mutex> hold(s.lock);
  for (Job& job : jobs) s.queue.push_back(std::move(job));
  if (s.working) return;  // the thread takes these too
  // Registered after the state and the cache exist, so it runs before
  // their destructors.
  static const bool endAtExit = std::atexit(EndLookAhead) == 0;
  (void)endAtExit;
  if (s.thread.joinable()) s.thread.join();  // done with its last work
  s.working = true;
  // The signals stay with the thread that waits for keys.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    s.thread = std::thread(Thread);
  } catch (const std::system_error&) {
    s.working = false;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (s.working) return;
  s.working = true;
  hold.unlock();
  Work();
}

bool AwaitLookAhead(int maxMs) {
  LookAheadState& s = State();
  std::unique_lock<std::mutex> hold(s.lock);
  // Held, it stands for a directory slower than any wait.
  if (s.held) return !s.working;
  return s.changed.wait_for(hold, std::chrono::milliseconds(std::max(0, maxMs)), [&] { return !s.working; });
}

void EndLookAhead() {
  LookAheadState& s = State();
  std::thread ended;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.ending = true;
    ended = std::move(s.thread);
  }
  s.changed.notify_all();
  if (ended.joinable()) ended.join();
  std::lock_guard<std::mutex> hold(s.lock);
  s.ending = false;
}

double LookAheadMs() {
  LookAheadState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.workedMs;
}

void HoldLookAhead(bool held) {
  LookAheadState& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.held = held;
  }
  s.changed.notify_all();
}

}  // namespace platform::dos
