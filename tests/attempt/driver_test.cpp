// Whole attempts on the headless back end: the status screen, typing,
// the files an attempt leaves and the screens that follow, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "attempt/attempt_driver.h"
#include "attempt/leftovers.h"
#include "attempt/typing_engine.h"
#include "course_data/exercise_progress.h"
#include "course_data/exercises.h"
#include "course_data/typist_history.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "screen_kit/colours.h"
#include "tests/support/course_files.h"
#include "tests/support/lock_holder.h"
#include "tests/support/recording_platform.h"
#include "tests/support/screen_look.h"

namespace {

using attempt::AttemptEnv;
using attempt::AttemptState;
using attempt::TypistSession;

// Lesson 1 of the course: three lines.
const std::vector<std::string> kLesson1 = {"ab cd", "  ef gh  ", "ij"};

class DriverTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::vector<::Lesson> course = Numbered(10);
    course[0].lines = kLesson1;
    WriteRaw("Cviceni.VX2", Course(course));
    course_data::LoadExerciseIndex(progress, library, ".\\");
    ASSERT_EQ(library.lessonCount, 10);
    ASSERT_TRUE(course_data::CreateRecord("Pisar_A.VX2", "Novak", course_data::ScramblePassword("x"),
                                          course_data::StartLine(1, 1, 26)));
    record = ReadRaw("Pisar_A.VX2");
  }

  AttemptState Fresh(char kind) {
    AttemptState s{typist};
    s.lessonKind = kind;
    s.typist.typistLetter = 'A';
    s.typist.typistName = "Novak";
    s.typist.loginName = "Novak";
    s.typist.loginStartDate = course_data::StartLine(1, 1, 26);
    s.lesson.lessonNo = 0;  // lessons passed, as the menu counts them
    return s;
  }

  // Runs one attempt on q (the fixture's platform unless given); false
  // when the script ran out first.
  bool AttemptOn(platform::HeadlessPlatform& q, AttemptState& s) {
    AttemptEnv env{q, colours, keyboard, lines, library, "\\", configuration, progress, ownTextPath};
    try {
      attempt::RunAttempt(s, env, screens);
    } catch (const platform::ScriptExhausted&) {
      return false;
    }
    return true;
  }
  bool Attempt(AttemptState& s) { return AttemptOn(p, s); }

  // The first wait whose screen shows text, or -1.
  int FirstWaitShowing(const std::string& utf8) const {
    for (size_t i = 0; i < p.waits.size(); ++i)
      if (Contains(p.waits[i].screen, utf8)) return static_cast<int>(i);
    return -1;
  }

  std::vector<uint8_t> block = std::vector<uint8_t>(course_data::LessonLines::kBytes);
  course_data::LessonLines lines{block.data()};
  RecordingPlatform p;
  course_data::KeyboardDefinition keyboard;
  kit::ScreenColours colours = kit::DefaultScreenColours();
  course_data::ExerciseLibrary library;
  course_data::Configuration configuration;
  course_data::SilentProgress progress;
  attempt::AttemptScreens screens;
  std::string record;
  TypistSession typist;
  std::string ownTextPath;  // 'T'
};

constexpr const char* kResultsMark = "CELK. VÝSLEDKY V % MIN. POŽADAVKŮ";
constexpr const char* kVerdictMark = "Schluss:";
constexpr const char* kLesson1Keys = "ab cd\ref gh\rij\r";

TEST_F(DriverTest, APassedNextLessonIsRecordedAndItsScreensFollowInOrder) {
  AttemptState s = Fresh('D');
  p.Press(13).Type("ab cd\ref gh\rij\r");
  p.Press(13).Press(' ').Press(' ');  // results, verdict, hall of fame
  ASSERT_TRUE(Attempt(s));
  EXPECT_EQ(p.KeysLeft(), 0u);
  EXPECT_EQ(s.lesson.lessonNo, 1);
  EXPECT_FALSE(s.counters.attemptAborted);
  EXPECT_TRUE(s.typist.analysisAvailable);
  EXPECT_EQ(course_data::ReadRecordHeader("Pisar_A.VX2", 10).lessonsPassed, 1);

  const int status = FirstWaitShowing("STATUS:");
  const int results = FirstWaitShowing(kResultsMark);
  const int verdict = FirstWaitShowing(kVerdictMark);
  ASSERT_GE(status, 0);
  EXPECT_LT(status, results);
  EXPECT_LT(results, verdict);
  EXPECT_LT(verdict, static_cast<int>(p.waits.size()) - 1);  // the hall of fame's wait is the last
  EXPECT_FALSE(Contains(p.waits.back().screen, kVerdictMark));
  EXPECT_TRUE(p.video.blink);
  // The trimmed line was typed without its spaces.
  EXPECT_EQ(lines.Line(2), "ef gh");
}

// "j" hit for "f" three times: the detail page of f says so, the history
// keeps the attempt with it, and the weak-spot lesson drills f beside j.
TEST_F(DriverTest, KeysHitInsteadAreShownKeptInTheHistoryAndDrilled) {
  std::vector<::Lesson> course = Numbered(10);
  course[0].lines = {"fjf jfj fff jjj"};
  WriteRaw("Cviceni.VX2", Course(course));
  std::filesystem::remove("Cvic_idx.VX2");
  course_data::LoadExerciseIndex(progress, library, ".\\");
  AttemptState s = Fresh('D');
  p.Press(13).Type("j\bfjj\bf jfj j\bfff jjj\r");
  p.Type("f").Press(13).Press(' ').Press(' ');  // the detail page of f, out, verdict, hall of fame
  ASSERT_TRUE(Attempt(s));
  EXPECT_EQ(p.KeysLeft(), 0u);
  EXPECT_TRUE(p.EverShown("místo f: j 3×"));

  const course_data::History h = course_data::ReadHistory("Pisar_A.hist");
  ASSERT_EQ(h.state, course_data::HistoryState::kRead);
  ASSERT_EQ(h.entries.size(), 1u);
  EXPECT_EQ(h.entries[0].kind, 'D');
  EXPECT_EQ(h.entries[0].lesson, 1);
  const auto f = std::find_if(h.entries[0].chars.begin(), h.entries[0].chars.end(),
                              [](const course_data::HistoryChar& c) { return c.code == 'f'; });
  ASSERT_NE(f, h.entries[0].chars.end());
  EXPECT_EQ(f->errors, 3);
  EXPECT_EQ(f->instead, (std::vector<course_data::Confusion>{{'j', 3}}));
  const std::string drill = ReadRaw("Pisar_As.VX2");
  EXPECT_EQ(drill.substr(0, 16), "fff jjj fjf jfj ") << drill;
  EXPECT_EQ(drill.find_first_not_of("fj \r\n"), std::string::npos) << drill;
}

// A history that cannot take the attempt costs a notice, nothing else:
// the result is recorded, a damaged file is kept aside byte for byte.
TEST_F(DriverTest, AHistoryThatCannotServeIsSaidAndTheAttemptStillCounts) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* notice;
  };
  const std::string damaged = "2026-12-31 14:05\tD\tjedna\n";
  for (const Case& c : {Case{"damaged", [&] { WriteRaw("Pisar_A.hist", damaged); },
                             "Historie písaře byla poškozená, začíná nová."},
                        Case{"giant", [] { WriteRaw("Pisar_A.hist", std::string(course_data::kMaxHistoryBytes + 9, '#')); },
                             "Historie písaře byla poškozená, začíná nová."},
                        Case{"a directory", [] { MakeDir("Pisar_A.hist"); },
                             "Historii písaře nelze zapsat, výsledek pokusu platí."}}) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("Pisar_A.hist");
    std::filesystem::remove_all("Pisar_A.hist.poskozeny");
    WriteRaw("Pisar_A.VX2", record);
    c.plant();
    AttemptState s = Fresh('D');
    p.waits.clear();
    p.Press(13).Type(kLesson1Keys);
    p.Press(' ').Press(13).Press(' ').Press(' ');  // the notice, results, verdict, hall of fame
    ASSERT_TRUE(Attempt(s));
    EXPECT_EQ(p.KeysLeft(), 0u);
    EXPECT_TRUE(p.EverShown(c.notice));
    EXPECT_EQ(course_data::ReadRecordHeader("Pisar_A.VX2", 10).lessonsPassed, 1);
  }
  EXPECT_TRUE(std::filesystem::is_directory("Pisar_A.hist"));
  EXPECT_FALSE(Exists("Pisar_A.hist.poskozeny"));
}

TEST_F(DriverTest, AFailedNextLessonGetsAnAttemptMark) {
  AttemptState s = Fresh('D');
  p.Press(13).Type("ab cd\ref gh\rij\r", 2000);  // 30 keystrokes a minute: too slow
  p.Press(13).Press(' ').Press(' ');
  ASSERT_TRUE(Attempt(s));
  const std::vector<std::string> saved = course_data::ReadRecordLines("Pisar_A.VX2");
  EXPECT_EQ(saved.back(), "#I");
  EXPECT_EQ(course_data::ReadRecordHeader("Pisar_A.VX2", 10).lessonsPassed, 0);
}

TEST_F(DriverTest, EscOnTheStatusScreenDoesNothing) {
  AttemptState s = Fresh('D');
  p.Press(27);
  ASSERT_TRUE(Attempt(s));
  EXPECT_TRUE(s.counters.attemptAborted);
  EXPECT_FALSE(s.typist.analysisAvailable);
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
  EXPECT_FALSE(Exists("Pisar_A$.VX2"));
  EXPECT_EQ(FirstWaitShowing(kResultsMark), -1);
}

TEST_F(DriverTest, EscWhileTypingKeepsTheLeftoversAndTheNextAttemptResumesThere) {
  AttemptState s = Fresh('D');
  p.Press(13).Type("ab cd\ref", 100).Press(27);
  p.Press(13).Press(' ').Press(' ');
  ASSERT_TRUE(Attempt(s));
  EXPECT_TRUE(s.counters.attemptAborted);
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record) << "nothing recorded";
  const int verdict = FirstWaitShowing(kVerdictMark);
  ASSERT_GE(verdict, 0) << "the results are still shown";
  EXPECT_TRUE(Contains(p.waits[verdict].screen, "* PŘERUŠENO *")) << p.waits[verdict].screen;
  EXPECT_TRUE(Contains(p.waits[verdict].screen, "Pokus se nepočítá.")) << p.waits[verdict].screen;
  EXPECT_FALSE(Contains(p.waits[verdict].screen, "USPĚL(A)")) << p.waits[verdict].screen;
  const std::string leftovers = ReadRaw("Pisar_A$.VX2");
  ASSERT_EQ(leftovers.substr(0, leftovers.find("\r\n", 12)), "2\r\n5\r\n0\r\n700");

  // The menu counts the lessons again: still none passed.
  AttemptState again = Fresh('D');
  p.waits.clear();
  p.Press(27);
  ASSERT_TRUE(Attempt(again));
  const std::string status = p.waits.front().screen;
  EXPECT_EQ(again.firstLine, 2);
  EXPECT_EQ(p.TextAt(26, 6, 27), "Lekce  (pokr.) │ Délka:   2");  // over the title from its 7th character
  EXPECT_EQ(p.TextAt(54, 6, 5), "řádky");
  // Estimates and allowances cover the two lines left and the five typed.
  EXPECT_EQ(again.counters.textKeystrokes, 7);
  EXPECT_EQ(again.counters.attemptKeystrokes, 5);
  EXPECT_EQ(again.timeLimitS, 12);  // 12 keystrokes at 60 a minute
  EXPECT_EQ(again.allowedErrors, 0);

  AttemptState done = Fresh('D');
  p.Press(13).Type("ef gh\rij\r");
  p.Press(13).Press(' ').Press(' ');
  ASSERT_TRUE(Attempt(done));
  EXPECT_EQ(done.counters.attemptKeystrokes, 12);
  EXPECT_FALSE(Exists("Pisar_A$.VX2"));
  EXPECT_EQ(course_data::ReadRecordHeader("Pisar_A.VX2", 10).lessonsPassed, 1);
}

TEST_F(DriverTest, EscAtTheEnterPromptResumesAtThatLine) {
  AttemptState s = Fresh('D');
  p.Press(13).Type("ab cd").Press(27);
  p.Press(13).Press(' ').Press(' ');
  ASSERT_TRUE(Attempt(s));
  EXPECT_EQ(ReadRaw("Pisar_A$.VX2").substr(0, 6), "1\r\n0\r\n");
}

TEST_F(DriverTest, TheEndOfTheSessionLeavesWhatEscLeaves) {
  AttemptState s = Fresh('D');
  p.Press(13).Type("ab cd\ref").Press(27);
  p.Press(13).Press(' ').Press(' ');
  ASSERT_TRUE(Attempt(s));
  const std::string byEsc = ReadRaw("Pisar_A$.VX2");
  std::filesystem::remove("Pisar_A$.VX2");

  // A SIGTERM arrives while the next key is awaited.
  struct Session : RecordingPlatform {
    bool WaitForKey(int timeoutMs) override {
      if (KeysLeft() == 0) throw platform::ProgramExit{128 + 15};
      return RecordingPlatform::WaitForKey(timeoutMs);
    }
  } q;
  q.Press(13).Type("ab cd\ref");
  AttemptState t = Fresh('D');
  AttemptEnv env{q, colours, keyboard, lines, library, "\\", configuration, progress, ownTextPath};
  EXPECT_THROW(attempt::RunAttempt(t, env, screens), platform::ProgramExit);
  EXPECT_EQ(ReadRaw("Pisar_A$.VX2"), byEsc);
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
}

TEST_F(DriverTest, ADamagedLeftoversFileIsSaidAndTheLessonStartsOver) {
  WriteRaw("Pisar_A$.VX2", "2\r\nzwei\r\n");
  AttemptState s = Fresh('D');
  p.Press(27);
  ASSERT_TRUE(Attempt(s));
  EXPECT_EQ(s.firstLine, 1);
  EXPECT_TRUE(Contains(p.waits.front().screen, "Uložené přerušení je poškozené"));
  EXPECT_EQ(p.TextAt(50, 6, 3), "  3");
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
}

TEST_F(DriverTest, PracticeKindsRecordNothing) {
  WriteRaw("Pisar_As.VX2", "abc def abc def \r\n");
  struct Case {
    char kind;
    int lessonNo;
    const char* keys;
    const char* title;
  };
  for (const Case& c : {Case{'O', 2, "lekce 2 radek 1\rlekce 2 radek 2\r", "Lekce 2"},
                        Case{'S', 0, "abc def abc def\r", "resty z minula"},
                        Case{'T', 1, "ab\r", "VLASTNI.TXT"}}) {
    SCOPED_TRACE(c.kind);
    AttemptState s = Fresh(c.kind);
    s.lesson.lessonNo = static_cast<uint8_t>(c.lessonNo);
    ownTextPath = "VLASTNI.TXT";
    // An own text is in the buffer as its check left it.
    lines.SetLine(1, "ab");
    s.lesson.lastLine = 1;
    p.waits.clear();
    p.Press(13).Type(c.keys);
    p.Press(13).Press(' ').Press(' ');
    ASSERT_TRUE(Attempt(s));
    EXPECT_EQ(p.KeysLeft(), 0u);
    EXPECT_TRUE(Contains(p.waits.front().screen, std::string("Lekce k opisování: ") + c.title));
    EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
    EXPECT_FALSE(Exists("Pisar_A$.VX2"));
  }
}

TEST_F(DriverTest, CzechPluralEndings) {
  struct Case {
    int lines;
    int keystrokesPerLine;
    const char* lineWord;
    const char* ending70;   // of the beginner's minutes (70 a minute)
    const char* ending310;  // of the fastest (310 a minute)
  };
  const Case cases[] = {
      {1, 1, "řádek", " ", " "},     // 0 minutes
      {1, 35, "řádek", " ", " "},    // 35/70 = 0.5 -> 0, halves to even
      {1, 60, "řádek", "a", " "},    // 60/70 = 0.86 -> 1; 60/310 -> 0
      {2, 10, "řádky", " ", " "},
      {3, 67, "řádky", "y", "a"},    // 201/70 = 2.87 -> 3; 201/310 = 0.65 -> 1
      {4, 67, "řádky", "y", "a"},    // 268/70 = 3.83 -> 4; 268/310 -> 1
      {5, 67, "řádek", " ", "a"},    // 335/70 = 4.79 -> 5; 335/310 -> 1
      {5, 67 * 2, "řádek", " ", "y"},  // capitals: 670/310 = 2.16 -> 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines of " + std::to_string(c.keystrokesPerLine));
    AttemptState s = Fresh('T');
    s.lesson.lessonNo = 1;
    const bool capitals = c.keystrokesPerLine > 67;
    for (int n = 1; n <= c.lines; ++n)
      lines.SetLine(n, std::string(capitals ? c.keystrokesPerLine / 2 : c.keystrokesPerLine, capitals ? 'A' : 'a'));
    s.lesson.lastLine = static_cast<uint8_t>(c.lines);
    AttemptEnv env{p, colours, keyboard, lines, library, "\\", configuration, progress, ownTextPath};
    attempt::DrawStatusScreen(p);
    attempt::PrepareAttempt(s, env);
    EXPECT_EQ(p.TextAt(54, 6, 5), c.lineWord);
    EXPECT_EQ(p.TextAt(53, 10, 6), std::string("minut") + c.ending70);
    EXPECT_EQ(p.TextAt(53, 18, 6), std::string("minut") + c.ending310);
    EXPECT_EQ(p.AttrAt(58, 10) & 0x0F, kit::DGR);
  }
}

TEST_F(DriverTest, TheEstimatesEndInColumn51) {
  AttemptState s = Fresh('T');
  s.lesson.lessonNo = 1;
  for (int n = 1; n <= 120; ++n) lines.SetLine(n, std::string(60, 'a'));  // 7200 keystrokes
  s.lesson.lastLine = 120;
  AttemptEnv env{p, colours, keyboard, lines, library, "\\", configuration, progress, ownTextPath};
  attempt::DrawStatusScreen(p);
  attempt::PrepareAttempt(s, env);
  EXPECT_EQ(p.TextAt(46, 10, 7), ".. 103 ");  // 7200/70 = 102.9
  EXPECT_EQ(p.TextAt(46, 12, 7), "... 60 ");  // 7200/120
  EXPECT_EQ(p.TextAt(46, 18, 7), "... 23 ");  // 7200/310 = 23.2
  EXPECT_EQ(p.TextAt(50, 6, 3), "120");
  EXPECT_EQ(s.timeLimitS, 7200);  // at 60 a minute
}

TEST_F(DriverTest, AGenerousErrorLimitAllowsAtMost255Errors) {
  configuration.maxErrorStart = configuration.maxErrorEnd = 10.0;
  AttemptState s = Fresh('T');
  s.lesson.lessonNo = 1;
  for (int n = 1; n <= 120; ++n) lines.SetLine(n, std::string(60, 'a'));  // 10 % of 7200 is 720
  s.lesson.lastLine = 120;
  AttemptEnv env{p, colours, keyboard, lines, library, "\\", configuration, progress, ownTextPath};
  attempt::DrawStatusScreen(p);
  attempt::PrepareAttempt(s, env);
  EXPECT_EQ(s.allowedErrors, 255);
  attempt::ShowErrorsLeft(s, p);
  EXPECT_EQ(p.TextAt(73, 19, 3), "255");
}

// An attempt of 2160 keystrokes whose speed comes out at the given value.
TEST_F(DriverTest, TheSurpriseNeedsAllFiveConditions) {
  struct Case {
    int speed;
    bool aborted;
    bool shown;
  };
  for (const Case& c : {Case{431, false, false}, Case{432, false, true}, Case{848, false, true},
                        Case{849, false, false}, Case{500, true, false}}) {
    SCOPED_TRACE(c.speed);
    RecordingPlatform q;
    AttemptState s = Fresh('T');
    s.lesson.lessonNo = 1;
    ownTextPath = "DLOUHY.TXT";
    for (int n = 1; n <= 36; ++n) lines.SetLine(n, std::string(60, 'a'));
    s.lesson.lastLine = 36;
    // 2160 keystrokes in T ms give Round(129,600,000 / T).
    const int64_t total = static_cast<int64_t>(129600000.0 / c.speed + 0.5);
    const int64_t gap = total / 2160;
    q.Press(13);
    for (int n = 0; n < 36; ++n) {
      for (int i = 0; i < 60; ++i) {
        const bool last = n == 35 && i == 59;
        if (last && c.aborted) break;
        q.Press('a', last ? total - gap * 2159 : gap);
      }
      q.Press(c.aborted && n == 35 ? 27 : 13);
    }
    q.Press(13).Press(' ').Press(' ').Press(' ');
    AttemptEnv env{q, colours, keyboard, lines, library, "\\", configuration, progress, ownTextPath};
    try {
      attempt::RunAttempt(s, env, screens);
    } catch (const platform::ScriptExhausted&) {
    }
    if (!c.aborted) {
      EXPECT_EQ(s.measures.speed, c.speed);
    }
    EXPECT_EQ(q.EverShown("PŘEKVAPENÁ MESÁŽ"), c.shown);
  }
}

// The attempts below meet what a classroom does to a typist's files.
class ClassroomDriverTest : public DriverTest {
 protected:
  // A workstation whose collision pauses run the test's step (another
  // process lets the record go, the session ends as a hang-up does).
  struct CollidingPlatform : RecordingPlatform {
    void Delay(int ms) override {
      if (Contains(ScreenText(), "*kolize*")) {
        ++collisions;
        if (onCollision) onCollision();
      }
      RecordingPlatform::Delay(ms);
    }
    int collisions = 0;
    std::function<void()> onCollision;
  };

  // An attempt broken off with Esc after the first line of lesson 1.
  void InterruptAfterLineOne() {
    AttemptState s = Fresh('D');
    p.Press(13).Type("ab cd\r").Press(27);
    p.Press(13).Press(' ').Press(' ');
    ASSERT_TRUE(Attempt(s));
    ASSERT_EQ(ReadRaw("Pisar_A$.VX2").substr(0, 3), "2\r\n");
  }

  static std::vector<std::string> Lines() { return course_data::ReadRecordLines("Pisar_A.VX2"); }
};

TEST_F(ClassroomDriverTest, AClassmateReadingTheRecordMakesTheResultWaitWithTheCollisionNotice) {
  InterruptAfterLineOne();
  LockHolder classmate;
  classmate.Hold("Pisar_A.VX2");
  CollidingPlatform q;
  q.onCollision = [&] {
    // Until the result is in, the attempt is in the leftovers.
    EXPECT_TRUE(Exists("Pisar_A$.VX2"));
    if (q.collisions == 3) classmate.Release();
  };
  AttemptState s = Fresh('D');
  q.Press(13).Type("ef gh\rij\r");
  q.Press(13, 4000).Press(' ').Press(' ');  // after the three notices
  ASSERT_TRUE(AttemptOn(q, s));
  EXPECT_EQ(q.collisions, 3);
  EXPECT_EQ(q.KeysLeft(), 0u);
  EXPECT_EQ(course_data::ReadRecordHeader("Pisar_A.VX2", 10).lessonsPassed, 1);
  EXPECT_EQ(Lines()[5], ">" + std::to_string(s.measures.speed));
  EXPECT_FALSE(Exists("Pisar_A$.VX2"));
  EXPECT_TRUE(q.EverShown(kVerdictMark));
}

TEST_F(ClassroomDriverTest, AHangUpWhileTheRecordIsHeldKeepsTheAttemptForTheNextStart) {
  LockHolder classmate;
  classmate.Hold("Pisar_A.VX2");
  CollidingPlatform q;
  q.onCollision = [] { throw platform::ProgramExit{128 + 1}; };
  AttemptState s = Fresh('D');
  q.Press(13).Type(kLesson1Keys);
  EXPECT_THROW(AttemptOn(q, s), platform::ProgramExit);
  classmate.Release();
  EXPECT_EQ(q.collisions, 1);
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
  const course_data::AttemptMeasures typed = s.measures;
  // Kept as an attempt past its last line.
  ASSERT_EQ(ReadRaw("Pisar_A$.VX2").substr(0, 7), "4\r\n12\r\n");

  // The next start: the lesson resumes with nothing left to type and records it.
  AttemptState next = Fresh('D');
  p.Press(13);
  p.Press(13).Press(' ').Press(' ');
  ASSERT_TRUE(Attempt(next));
  EXPECT_EQ(p.KeysLeft(), 0u);
  EXPECT_EQ(next.measures.speed, typed.speed);
  EXPECT_EQ(next.measures.errorPct, typed.errorPct);
  EXPECT_EQ(course_data::ReadRecordHeader("Pisar_A.VX2", 10).lessonsPassed, 1);
  EXPECT_EQ(Lines()[5], ">" + std::to_string(typed.speed));
  EXPECT_FALSE(Exists("Pisar_A$.VX2"));
}

TEST_F(ClassroomDriverTest, AWeakSpotFileThatCannotBeWrittenIsSkippedAfterTheResult) {
  // Words of three letters and more, with c and g typed slowly: two weak spots.
  std::vector<::Lesson> course = Numbered(10);
  course[0].lines = {"abcd efgh"};
  WriteRaw("Cviceni.VX2", Course(course));
  std::filesystem::remove("Cvic_idx.VX2");
  course_data::LoadExerciseIndex(progress, library, ".\\");
  WriteRaw("elsewhere.txt", "not the pupil's\r\n");
  struct Case {
    const char* name;
    std::function<void()> plant;
  };
  const Case cases[] = {
      {"a planted link", [] { std::filesystem::create_symlink("elsewhere.txt", "Pisar_As.VX2"); }},
      {"a directory", [] { std::filesystem::create_directory("Pisar_As.VX2"); }},
      {"a read-only file", [] {
         WriteRaw("Pisar_As.VX2", "old\r\n");
         chmod("Pisar_As.VX2", 0444);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw("Pisar_A.VX2", record);
    c.plant();
    RecordingPlatform q;
    AttemptState s = Fresh('D');
    q.Press(13);
    for (const char k : std::string("abcd efgh")) q.Press(static_cast<uint8_t>(k), k == 'c' || k == 'g' ? 2500 : 100);
    q.Press(13);
    q.Press(' ');  // the notice
    q.Press(13).Press(' ').Press(' ');
    ASSERT_TRUE(AttemptOn(q, s));
    EXPECT_EQ(q.KeysLeft(), 0u);
    ASSERT_EQ(s.weakSpots.size(), 2u);
    EXPECT_EQ(course_data::ReadRecordHeader("Pisar_A.VX2", 10).lessonsPassed, 1);
    EXPECT_TRUE(q.EverShown("Výsledek je zapsán, jen cvičení ze slabých míst nelze uložit:"));
    EXPECT_EQ(ReadRaw("elsewhere.txt"), "not the pupil's\r\n");
    std::filesystem::remove_all("Pisar_As.VX2");
  }
}

TEST_F(ClassroomDriverTest, TwoSessionsOfOneSlotRecordTheLessonOnce) {
  // Both began lesson 1 with no lesson passed; the first one's result is in.
  AttemptState first = Fresh('D'), second = Fresh('D');
  p.Press(13).Type(kLesson1Keys);
  p.Press(13).Press(' ').Press(' ');
  ASSERT_TRUE(Attempt(first));
  const std::string afterFirst = ReadRaw("Pisar_A.VX2");
  ASSERT_EQ(course_data::ReadRecordHeader("Pisar_A.VX2", 10).lessonsPassed, 1);

  RecordingPlatform q;
  q.Press(13).Type(kLesson1Keys);
  q.Press(' ');  // the notice
  q.Press(13);   // the results; no verdict, ranking or hall of fame follow
  ASSERT_TRUE(AttemptOn(q, second));
  EXPECT_EQ(q.KeysLeft(), 0u);
  EXPECT_TRUE(q.EverShown("VÝSLEDEK NEBYL ZAPSÁN"));
  EXPECT_TRUE(q.EverShown("Záznam mezitím pokročil jinde"));
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), afterFirst);
  EXPECT_FALSE(second.recordLost);
}

TEST_F(ClassroomDriverTest, ASlotDeletedOrRetakenMeanwhileGetsNoResult) {
  struct Case {
    const char* name;
    const char* reason;
    std::function<void()> meanwhile;
  };
  const Case cases[] = {
      {"deleted", "Záznam písaře byl mezitím smazán.", [] { course_data::DeleteRecordFiles(".\\", 'A'); }},
      {"retaken", "Pozici mezitím obsadil jiný písař.",
       [] {
         course_data::DeleteRecordFiles(".\\", 'A');
         ASSERT_TRUE(course_data::CreateRecord("Pisar_A.VX2", "Petr", course_data::ScramblePassword("y"),
                                               course_data::StartLine(2, 1, 26)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw("Pisar_A.VX2", record);
    // The slot changes hands while the typist types the last line.
    struct Meanwhile : RecordingPlatform {
      uint8_t ReadKey() override {
        if (KeysLeft() == 3 && change) std::exchange(change, nullptr)();
        return RecordingPlatform::ReadKey();
      }
      std::function<void()> change;
    } q;
    q.change = c.meanwhile;
    AttemptState s = Fresh('D');
    q.Press(13).Type(kLesson1Keys);
    q.Press(' ');  // the notice
    q.Press(13);   // the results
    ASSERT_TRUE(AttemptOn(q, s));
    EXPECT_EQ(q.KeysLeft(), 0u);
    const std::string now = Exists("Pisar_A.VX2") ? ReadRaw("Pisar_A.VX2") : "";
    EXPECT_TRUE(q.EverShown(c.reason));
    EXPECT_TRUE(now.empty() || course_data::ParseRecordText(now).lines.size() == 3u) << now;
    EXPECT_FALSE(Exists("Pisar_As.VX2"));
    EXPECT_FALSE(Exists("Pisar_A$.VX2"));
    EXPECT_TRUE(s.recordLost);
  }
}

TEST_F(DriverTest, TheStatusScreenLooks) {
  attempt::DrawStatusScreen(p);
  constexpr uint8_t kLight = 0x7F, kDark = 0x78;
  for (const FrameLook& f : {FrameLook{2, 1, 79, 25, kDark, kLight}, FrameLook{5, 2, 76, 4, kLight, kDark},
                             FrameLook{5, 5, 60, 19, kLight, kDark}, FrameLook{63, 5, 76, 9, kLight, kDark},
                             FrameLook{63, 10, 76, 14, kLight, kDark}, FrameLook{63, 15, 76, 19, kLight, kDark},
                             FrameLook{5, 20, 76, 24, kLight, kDark}})
    EXPECT_TRUE(HasFrame(p.screen, f));
  EXPECT_TRUE(HasText(p.screen, 6, 3, platform::Cp(" STATUS:  Veškeré"), 0x70));
  EXPECT_TRUE(HasText(p.screen, 6, 8, platform::Cp(" ODHAD ČASOVÉ NÁROČNOSTI:"), 0x70));
  EXPECT_TRUE(HasText(p.screen, 6, 10, platform::Cp(" Naprostý začátečník"), 0x78));
  EXPECT_TRUE(HasText(p.screen, 64, 8, "  <Enter>", 0x78));
  EXPECT_TRUE(HasText(p.screen, 6, 22, " <Esc>   ...", 0x78));
  EXPECT_EQ(p.screen.WindowRight() - p.screen.WindowLeft(), 79);
}

}  // namespace
