// Every rewrite of the programs failing at each of its file operations in
// turn (through the platform's fault seam): the failure is reported, the
// rewritten file is afterwards the old one or the new one, whole, and no
// temporary file is left beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_faults.h"
#include "tests/hardening/rewrites.h"
#include "tests/support/temp_dir.h"

namespace {

using hardening::Files;
using hardening::Rewrite;
using hardening::Rewrites;
using platform::dos::FileStep;

// The hook: counts the steps, fails the one numbered failAt (1-based).
int stepsSeen = 0;
int failAt = 0;
std::vector<FileStep> steps;
int CountingHook(FileStep step) {
  ++stepsSeen;
  steps.push_back(step);
  if (stepsSeen != failAt) return 0;
  // A full disk where the bytes go, an I/O error elsewhere.
  return step == FileStep::kWriteTemp || step == FileStep::kFlushTemp || step == FileStep::kCreateTemp ? ENOSPC
                                                                                                       : EIO;
}

class RewriteFaults : public hardening::RewriteTest {
 protected:
  void TearDown() override {
    platform::dos::SetFileFaultHook(nullptr);
    RewriteTest::TearDown();
  }
};

TEST_F(RewriteFaults, EveryStepOfEveryRewriteFailsCleanly) {
  int injected = 0;
  for (const Rewrite& r : Rewrites()) {
    SCOPED_TRACE(r.name);
    // Without faults: the steps it takes and the file it makes.
    Lay(r.before);
    stepsSeen = 0;
    failAt = 0;
    steps.clear();
    platform::dos::SetFileFaultHook(CountingHook);
    ASSERT_EQ(r.run(), 0);
    const int count = stepsSeen;
    std::printf("[ hardening ] %s: %d file operations\n", r.name.c_str(), count);
    ASSERT_GT(count, 0) << "the rewrite went around the replace helper";
    ASSERT_TRUE(Exists(r.watched));
    const std::string after = ReadRaw(r.watched);
    const auto old = r.before.find(r.watched);
    ASSERT_TRUE(old == r.before.end() || old->second != after) << "the rewrite changed nothing";

    for (int k = 1; k <= count; ++k) {
      SCOPED_TRACE("step " + std::to_string(k) + " of " + std::to_string(count) + " (" +
                   std::to_string(static_cast<int>(steps[static_cast<size_t>(k - 1)])) + ")");
      Lay(r.before);
      stepsSeen = 0;
      failAt = k;
      const int code = r.run();
      ++injected;
      ExpectOldOrNewWhole(r, after, code);
    }
  }
  std::printf("[ hardening ] %d injected faults\n", injected);
}

}  // namespace
