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

#include "attempt/attempt_state.h"
#include "attempt/leftovers.h"
#include "barvitko/setup_file.h"
#include "course_data/configuration.h"
#include "course_data/course_fault.h"
#include "course_data/exercise_progress.h"
#include "course_data/exercises.h"
#include "course_data/hall_of_fame.h"
#include "course_data/typist_record.h"
#include "platform/errors.h"
#include "platform/file_faults.h"
#include "platform/line_output.h"
#include "tests/support/temp_dir.h"
#include "utilities/srovnej/class_alignment.h"
#include "utilities/vx2patch/record_repair.h"

namespace {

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

using Files = std::map<std::string, std::string>;  // host name -> bytes

struct Rewrite {
  std::string name;
  Files before;
  std::string watched;       // the file the rewrite replaces or creates
  std::function<int()> run;  // 0 when it says it succeeded
};

std::string Record(const std::string& blocks) {
  return course_data::NameLineWithLesson("Eva", 7) + "\r\n" + course_data::ScramblePassword("tajne") + "\r\n" +
         course_data::StartLine(5, 3, 1997) + "\r\n" + blocks;
}

std::string SetupText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += course_data::DefaultSetupLines()[static_cast<size_t>(i)] + "\r\n";
  return text;
}

std::string TwelveLessons() {
  std::string t;
  for (int n = 1; n <= 12; ++n) t += "--- Lekce " + std::to_string(n) + "\r\nfff jjj fjfj\r\n";
  return t + "--- end\r\n";
}

int Silently(const std::function<void()>& f) {
  try {
    f();
    return 0;
  } catch (const platform::RunError& e) {
    return e.code() != 0 ? e.code() : -1;
  }
}

std::vector<Rewrite> Rewrites() {
  static std::FILE* devNull = std::fopen("/dev/null", "w");
  static platform::LineOutput quiet(devNull, false);
  static course_data::SilentProgress silent;
  const std::string record = Record("#II\r\n%0.85\r\n>163\r\n=0.38\r\n#I");
  std::vector<Rewrite> r;
  r.push_back({"password change", {{"Pisar_A.VX2", record}}, "Pisar_A.VX2", [] {
                 return Silently([] { course_data::RewriteHeader(".\\Pisar_A.VX2", course_data::ScramblePassword("nove")); });
               }});
  r.push_back({"recommended lesson", {{"Pisar_A.VX2", record}}, "Pisar_A.VX2", [] {
                 return Silently([] { course_data::StoreRecommendedLesson(".\\Pisar_A.VX2", 12); });
               }});
  r.push_back({"attempt result", {{"Pisar_A.VX2", record}}, "Pisar_A.VX2", [] {
                 return Silently([] { course_data::AppendResult(".\\Pisar_A.VX2", {}, {}); });
               }});
  r.push_back({"hall of fame",
               {{"HOF.VX2", course_data::EncodeHallOfFame(course_data::DefaultHallOfFame())}},
               "HOF.VX2", [] {
                 course_data::HallOfFameList list = course_data::DefaultHallOfFame();
                 course_data::EnterHallOfFame(list, 3, "Eva", 25000);
                 int code = 0;
                 const int thrown = Silently([&] { code = course_data::TryWriteHallOfFame(".\\HOF.VX2", list); });
                 return thrown != 0 ? thrown : code;
               }});
  r.push_back({"index build", {{"Cviceni.VX2", TwelveLessons()}}, "Cvic_idx.VX2", [] {
                 course_data::ExerciseLibrary library;
                 try {
                   return Silently([&] { course_data::LoadExerciseIndex(silent, library, ".\\"); });
                 } catch (const course_data::CourseFault&) {
                   return -2;
                 }
               }});
  r.push_back({"leftovers", {{"Pisar_A$.VX2", "1\r\n0\r\n0\r\n0\r\n"}}, "Pisar_A$.VX2", [] {
                 attempt::AttemptState s;
                 s.currentLine = 4;
                 s.counters.attemptKeystrokes = 90;
                 s.counters.attemptTimeMs = 30000;
                 s.charStats['f'].hits = 40;
                 return Silently([&] { attempt::WriteLeftovers(s); });
               }});
  r.push_back({"settings completed", {{"Setup.VX2", SetupText(4)}}, "Setup.VX2", [] {
                 course_data::Configuration config;
                 return Silently([&] { course_data::ReadConfiguration(config, ".\\"); });
               }});
  r.push_back({"barvitko colours", {{"Setup.VX2", SetupText(16)}}, "Setup.VX2", [] {
                 return Silently([] { barvitko::SaveColourValues({1, 2, 3, 4, 5, 6}); });
               }});
  r.push_back({"srovnej", {{"Pisar_A.VX2", record}}, "Pisar_A.VX2", [] {
                 std::FILE* yes = fmemopen(const_cast<char*>("a"), 1, "r");
                 const int code = Silently([&] { (void)srovnej::Run({"3"}, yes, quiet); });
                 std::fclose(yes);
                 return code;
               }});
  r.push_back({"vx2patch", {{"Pisar_A.VX2", Record("#II%0.85>163=0.38\r\n")}}, "Pisar_A.VX2", [] {
                 return Silently([] { (void)vx2patch::TreatDirectory(quiet); });
               }});
  return r;
}

class RewriteFaults : public TempDirTest {
 protected:
  void TearDown() override {
    platform::dos::SetFileFaultHook(nullptr);
    TempDirTest::TearDown();
  }
  void Lay(const Files& files) {
    for (const std::string& name : Names(".")) std::filesystem::remove_all(name);
    for (const auto& [name, bytes] : files) WriteRaw(name, bytes);
  }
  // The names there should be: those laid, and the watched file when it
  // holds anything.
  static std::vector<std::string> NamesWith(const Files& files, const std::string& watched, bool present) {
    std::vector<std::string> names;
    for (const auto& entry : files) names.push_back(entry.first);
    if (present && !files.count(watched)) names.push_back(watched);
    std::sort(names.begin(), names.end());
    return names;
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
      const bool present = Exists(r.watched);
      const std::string now = present ? ReadRaw(r.watched) : std::string();
      if (old != r.before.end())
        EXPECT_TRUE(now == old->second || now == after) << "a mixed or broken file";
      else
        EXPECT_TRUE(!present || now == after) << "a broken new file";
      EXPECT_TRUE(code != 0 || now == after) << "a failure reported as success";
      EXPECT_EQ(Names("."), NamesWith(r.before, r.watched, present)) << "a temporary file left";
    }
  }
  std::printf("[ hardening ] %d injected faults\n", injected);
}

}  // namespace
