#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "screen_kit/progress_screen.h"

namespace {

TEST(CollisionRetry, ShowsTheNoticeForASecondOnThePlatformsClockBetweenTries) {
  platform::HeadlessPlatform p;
  std::vector<int64_t> triedAt;
  std::vector<std::string> shownBefore;
  const int result = kit::RetryAfterCollisions(
      p,
      [&] {
        triedAt.push_back(p.NowMs());
        shownBefore.push_back(p.TextAt(70, 2, 9));
        return triedAt.size() < 3 ? 32 : 0;
      },
      [](int code) { return code == 32; });
  EXPECT_EQ(result, 0);
  // The test back end's clock moves by the notices: no real time passes.
  EXPECT_EQ(triedAt, (std::vector<int64_t>{0, 1000, 2000}));
  EXPECT_EQ(shownBefore, (std::vector<std::string>{std::string(9, ' '), " *kolize*", " *kolize*"}));
}

}  // namespace
