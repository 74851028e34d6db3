// Trying an operation again that fails for a moment (another workstation
// holds a shared file, a replace is halfway through): how many tries, how
// long between them, and which results call for another.
#pragma once

namespace platform {

inline constexpr int kTryUntilDone = 0;

struct RetryPlan {
  int tries = kTryUntilDone;  // in all, the first included; kTryUntilDone: no limit
  int pauseMs = 0;            // between two tries
};

// Runs attempt until retryable(its result) is false or the plan's tries
// are used up, and returns the last result. Between two tries it calls
// wait(plan.pauseMs): in tutor Platform::Delay (so the test back end's
// clock serves, and keys typed meanwhile stay), in the line programs
// SleepMs; a notice of the wait goes there too.
template <typename Attempt, typename Retryable, typename Wait>
auto Retry(const RetryPlan& plan, Attempt&& attempt, Retryable&& retryable, Wait&& wait) {
  for (int tried = 1;; ++tried) {
    auto result = attempt();
    if (!retryable(result) || (plan.tries != kTryUntilDone && tried >= plan.tries)) return result;
    wait(plan.pauseMs);
  }
}

// The same without a pause: the attempt has shown its own notice for as
// long as it stands, or a race lost is simply run again.
template <typename Attempt, typename Retryable>
auto RetryAtOnce(int tries, Attempt&& attempt, Retryable&& retryable) {
  return Retry(RetryPlan{tries, 0}, attempt, retryable, [](int) {});
}

// The retryable test of an attempt that answers whether it asks for another.
inline bool AskedAgain(bool again) { return again; }

}  // namespace platform
