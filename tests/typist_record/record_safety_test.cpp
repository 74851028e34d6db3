// A record is never lost: a failure or a kill at any moment of a change
// leaves the old record or the new one, and another workstation's hold
// delays a change instead of losing it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "course_data/typist_record.h"
#include "platform/dos_text_file.h"
#include "platform/errors.h"
#include "rules/pass_rule.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace course_data;

const std::string kOld = CrLf({"Petr", "pw", " 5.  3. 97", "#III", "%0.85", ">163", "=0.38"}) + "#II";

AttemptMeasures Good() {
  AttemptMeasures m;
  m.errorPct = 0.5;
  m.speed = 200;
  m.variation = 0.2;
  return m;
}

struct Change {
  const char* name;
  std::function<void()> run;
  std::string after;
};

std::vector<Change> Changes() {
  const LessonLimitValues limits{1.2, 60, 0.9};
  return {
      {"append a pass", [=] { AppendResult("Pisar_A.VX2", Good(), rules::IsPassed(Good(), limits)); },
       RecordWithResult(kOld, Good(), true)},
      {"password", [] { RewriteHeader("Pisar_A.VX2", "new!"); }, RecordWithPassword(kOld, "new!")},
      {"recommendation", [] { StoreRecommendedLesson("Pisar_A.VX2", 17); }, RecordWithRecommendedLesson(kOld, 17)},
  };
}

// Runs change in a child process that may write at most limit bytes to any
// file; returns its exit status (0 done, 1 a run-time error).
int RunWithFileSizeLimit(const std::function<void()>& change, rlim_t limit) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_FSIZE, &r);
    int status = 0;
    try {
      change();
    } catch (const platform::RunError&) {
      status = 1;
    } catch (...) {
      status = 2;
    }
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RecordSafetyTest : public TempDirTest {};

// Every length at which the temporary file's writing can break off.
TEST_F(RecordSafetyTest, AFailedWriteLeavesTheOldRecord) {
  for (const Change& c : Changes()) {
    for (rlim_t limit = 0; limit <= c.after.size(); ++limit) {
      WriteRaw("Pisar_A.VX2", kOld);
      const int status = RunWithFileSizeLimit(c.run, limit);
      const std::string now = ReadRaw("Pisar_A.VX2");
      if (limit < c.after.size()) {
        EXPECT_EQ(status, 1) << c.name << " at " << limit;
        EXPECT_EQ(now, kOld) << c.name << " at " << limit;
      } else {
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(now, c.after) << c.name;
      }
      EXPECT_EQ(Names("."), (std::vector<std::string>{"Pisar_A.VX2"})) << c.name << " at " << limit;
    }
  }
}

TEST_F(RecordSafetyTest, ACreationThatFailsLeavesNoRecord) {
  const std::string bytes = CrLf({"Jan", "pw", " 1.  9. 26"});
  for (rlim_t limit = 0; limit < bytes.size(); ++limit) {
    EXPECT_EQ(RunWithFileSizeLimit([] { CreateRecord("Pisar_B.VX2", "Jan", "pw", " 1.  9. 26"); }, limit), 1);
    EXPECT_TRUE(Names(".").empty()) << limit;
  }
}

// Killed at arbitrary moments while it changes the record again and again,
// a process leaves one whole version each time.
TEST_F(RecordSafetyTest, AKillAtAnyMomentLeavesAWholeRecord) {
  const std::string a = kOld;
  const std::string b = RecordWithPassword(kOld, std::string(8, 'x'));
  for (int round = 0; round < 24; ++round) {
    WriteRaw("Pisar_A.VX2", a);
    const pid_t child = fork();
    if (child == 0) {
      for (int i = 0;; ++i) RewriteHeader("Pisar_A.VX2", i % 2 == 0 ? std::string(8, 'x') : "pw");
    }
    usleep(static_cast<useconds_t>(200 + round * 150));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    const std::string now = ReadRaw("Pisar_A.VX2");
    EXPECT_TRUE(now == a || now == b) << round << ": " << now;
    // A temporary file of the killed process may stay; never a second record.
    for (const std::string& name : Names("."))
      EXPECT_TRUE(name == "Pisar_A.VX2" || name.find("$$$") != std::string::npos) << name;
  }
}

// Another workstation reading the record when the result comes: the result
// is written once it has finished, not lost with a run-time error.
TEST_F(RecordSafetyTest, AHeldRecordDelaysTheResult) {
  WriteRaw("Pisar_C.VX2", kOld);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    platform::dos::TextFile other("Pisar_C.VX2");
    if (other.TryReset() != 0) _exit(1);
    if (write(ready[1], "r", 1) != 1) _exit(2);
    usleep(200000);
    other.Close();
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  AppendResult("Pisar_C.VX2", Good(), rules::IsPassed(Good(), LessonLimitValues{1.2, 60, 0.9}));
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadRaw("Pisar_C.VX2"), RecordWithResult(kOld, Good(), true));
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
