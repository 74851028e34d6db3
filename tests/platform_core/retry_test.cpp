#include "platform/retry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An attempt that fails (answers 32) the given number of times, then
// answers 0; what the retry did is kept.
struct Script {
  int failures = 0;
  int tries = 0;
  std::vector<int> waits;
  int Attempt() { return ++tries <= failures ? 32 : 0; }
};

bool Held(int code) { return code == 32; }

TEST(Retry, TriesAsThePlanSaysAndWaitsOnlyBetweenTries) {
  struct Case {
    platform::RetryPlan plan;
    int failures;
    int tries, result;
  };
  const Case cases[] = {
      {{platform::kTryUntilDone, 200}, 0, 1, 0},   // done at once: no wait
      {{platform::kTryUntilDone, 200}, 7, 8, 0},   // no limit: until it works
      {{3, 20}, 2, 3, 0},                          // the last try allowed works
      {{3, 20}, 5, 3, 32},                         // used up: the last result
      {{1, 20}, 5, 1, 32},                         // one try, no wait
  };
  for (const Case& c : cases) {
    Script s{c.failures};
    const int result = platform::Retry(
        c.plan, [&] { return s.Attempt(); }, Held, [&](int ms) { s.waits.push_back(ms); });
    EXPECT_EQ(result, c.result) << c.plan.tries << " " << c.failures;
    EXPECT_EQ(s.tries, c.tries) << c.plan.tries << " " << c.failures;
    EXPECT_EQ(s.waits, std::vector<int>(static_cast<size_t>(c.tries - 1), c.plan.pauseMs))
        << c.plan.tries << " " << c.failures;
  }
}

TEST(Retry, AResultThatIsNotRetryableEndsAtOnceWhateverItIs) {
  int tries = 0;
  const int result = platform::RetryAtOnce(
      platform::kTryUntilDone, [&] { return ++tries == 1 ? 32 : 5; }, Held);
  EXPECT_EQ(result, 5);
  EXPECT_EQ(tries, 2);
}

}  // namespace
