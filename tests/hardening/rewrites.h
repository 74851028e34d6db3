// The rewrites of the programs, each with the files it starts from and
// the one it replaces or creates, for the fault and full-disk tests.
#pragma once
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "attempt/attempt_state.h"
#include "attempt/leftovers.h"
#include "attempt/measures.h"
#include "barvitko/setup_file.h"
#include "course_data/configuration.h"
#include "course_data/course_fault.h"
#include "course_data/exercise_progress.h"
#include "course_data/exercises.h"
#include "course_data/hall_of_fame.h"
#include "course_data/typist_record.h"
#include "platform/errors.h"
#include "platform/line_output.h"
#include "utilities/srovnej/class_alignment.h"
#include "tests/support/temp_dir.h"
#include "utilities/vx2patch/record_repair.h"

namespace hardening {

using Files = std::map<std::string, std::string>;  // host name -> bytes

struct Rewrite {
  std::string name;
  Files before;
  std::string watched;       // the file the rewrite replaces or creates
  std::function<int()> run;  // 0 when it says it succeeded
};

inline std::string Record(const std::string& blocks) {
  return course_data::NameLineWithLesson("Eva", 7) + "\r\n" + course_data::ScramblePassword("tajne") + "\r\n" +
         course_data::StartLine(5, 3, 1997) + "\r\n" + blocks;
}

inline std::string SetupText(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) text += course_data::DefaultSetupLines()[static_cast<size_t>(i)] + "\r\n";
  return text;
}

inline std::string TwelveLessons() {
  std::string t;
  for (int n = 1; n <= 12; ++n) t += "--- Lekce " + std::to_string(n) + "\r\nfff jjj fjfj\r\n";
  return t + "--- end\r\n";
}

inline int Silently(const std::function<void()>& f) {
  try {
    f();
    return 0;
  } catch (const platform::RunError& e) {
    return e.code() != 0 ? e.code() : -1;
  }
}

inline std::vector<Rewrite> Rewrites() {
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
                 return Silently([] { course_data::AppendResult(".\\Pisar_A.VX2", {}, false); });
               }});
  r.push_back({"new record", {}, "Pisar_B.VX2", [] {
                 bool created = false;
                 const int thrown = Silently([&] {
                   created = course_data::CreateRecord(".\\Pisar_B.VX2", "Adam", course_data::ScramblePassword("abc"),
                                                       course_data::StartLine(1, 9, 2026));
                 });
                 return thrown != 0 ? thrown : created ? 0 : -3;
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
                 attempt::TypistSession typist;
                 attempt::AttemptState s{typist};
                 s.currentLine = 4;
                 s.counters.attemptKeystrokes = 90;
                 s.counters.attemptTimeMs = 30000;
                 s.charStats['f'].hits = 40;
                 return Silently([&] { attempt::WriteLeftovers(s); });
               }});
  r.push_back({"weak-spot lesson", {{"Pisar_As.VX2", "fjf jfj\r\n"}}, "Pisar_As.VX2", [] {
                 attempt::TypistSession typist;
                 attempt::AttemptState s{typist};
                 s.weakSpots = {"dkd", "kdk", "sls", "lsl"};
                 return Silently([&] { attempt::WriteWeakSpotLesson(s); });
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

// Lays a rewrite's files and checks what it left.
class RewriteTest : public TempDirTest {
 protected:
  // The current directory holds exactly files (and extra, when not empty).
  void Lay(const Files& files) {
    for (const std::string& name : Names(".")) std::filesystem::remove_all(name);
    for (const auto& [name, bytes] : files) WriteRaw(name, bytes);
  }
  // After a rewrite that was to fail (code is what it returned): the
  // failure was told, the watched file is the old one (or none, or the
  // new one when only its last flush failed), whole, and nothing else is
  // there but what was laid (and kept, such as a filler).
  void ExpectOldOrNewWhole(const Rewrite& r, const std::string& after, int code,
                           std::vector<std::string> kept = {}) {
    const bool present = Exists(r.watched);
    const std::string now = present ? ReadRaw(r.watched) : std::string();
    const auto old = r.before.find(r.watched);
    if (old != r.before.end())
      EXPECT_TRUE(now == old->second || now == after) << "a mixed or broken file";
    else
      EXPECT_TRUE(!present || now == after) << "a broken new file";
    EXPECT_TRUE(code != 0 || now == after) << "a failure reported as success";
    for (const auto& entry : r.before) kept.push_back(entry.first);
    if (present && !r.before.count(r.watched)) kept.push_back(r.watched);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names("."), kept) << "a temporary file left";
  }
};

}  // namespace hardening
