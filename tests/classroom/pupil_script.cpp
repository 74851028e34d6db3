#include "tests/classroom/pupil_script.h"

#include <utility>

#include "shell/main_loop.h"
#include "tests/support/course_files.h"

namespace classroom {

namespace {

const std::vector<std::string> kLessonOne = {"fff jjj", "ddd kkk"};
const std::vector<std::string> kLessonTwo = {"fjf jfj", "dkd kdk", "fdk jkd"};

bool Shows(const std::string& screen, const char* text) { return screen.find(text) != std::string::npos; }

}  // namespace

std::string ShortCourse() {
  std::vector<Lesson> lessons = {{"Lekce 1", kLessonOne}, {"Lekce 2", kLessonTwo}};
  for (int k = 3; k <= 10; ++k) lessons.push_back({"Lekce " + std::to_string(k), {"fdjk"}});
  return Course(lessons);
}

std::string TypedLine(const std::string& line, int wrongAt) {
  std::string keys;
  for (size_t i = 0; i < line.size(); ++i) {
    if (static_cast<int>(i) + 1 == wrongAt) keys += "x\b";
    keys += line[i];
  }
  return keys + "\r";
}

PupilPlatform::PupilPlatform(PupilPlan plan) : plan_(std::move(plan)) {
  std::string one, two;
  for (const std::string& line : kLessonOne) one += TypedLine(line);
  for (const std::string& line : kLessonTwo) two += TypedLine(line, plan_.failsLessonTwo ? 2 : 0);
  visits_ = {{"DA", one}, {"DA", two}, {"CA", ""}, {"VA", ""}, {plan_.deletesItself ? "RA" : "KA", ""}};
}

bool PupilPlatform::WaitForKey(int timeoutMs) {
  Feed();
  return HeadlessPlatform::WaitForKey(timeoutMs);
}

uint8_t PupilPlatform::ReadKey() {
  Feed();
  return HeadlessPlatform::ReadKey();
}

void PupilPlatform::Delay(int ms) {
  const std::string shown = ScreenText();
  if (Shows(shown, "*kolize*")) {
    ++collisions;
    if (Shows(shown, "Jednotlivé identifikace"))
      ++recordCollisions;
    else if (Shows(shown, "index se sestavuje"))
      ++indexCollisions;
    else
      ++hallCollisions;
    const timespec pause{0, 2'000'000L + 1'000'000L * (collisions % 5)};
    nanosleep(&pause, nullptr);
  }
  HeadlessPlatform::Delay(ms);
}

bool PupilPlatform::finishedPlan() const { return visit_ == visits_.size(); }

void PupilPlatform::TypeKeys(const std::string& keys) {
  for (char k : keys) Press(static_cast<uint8_t>(k), kKeyGapMs);
}

void PupilPlatform::Feed() {
  if (KeysLeft() != 0 || feeding_) return;
  feeding_ = true;
  // A real moment at every screen, so that twenty sessions run through
  // their files side by side instead of one finishing before the next.
  const timespec look{0, 1'000'000L};
  nanosleep(&look, nullptr);
  const std::string shown = ScreenText();
  if (Shows(shown, "Zvolte si některou") && visit_ < visits_.size()) {
    if (beforeMenuVisit) beforeMenuVisit(visit_);
    TypeKeys(visits_[visit_++].first);
  } else if (Shows(shown, "STATUS:") && visit_ > 0) {
    TypeKeys("\r" + visits_[visit_ - 1].second);
  } else if (Shows(shown, "Jednotlivé identifikace")) {
    // The first time the pupil takes the slot; after deleting it, Esc
    // leaves, and the quit dialog is answered yes.
    TypeKeys(logins_++ == 0 ? std::string(1, plan_.slot) + plan_.name + "\rabc\rabc\r" : std::string("\x1B" "a"));
  } else if (Shows(shown, "Na základě celkové analýzy")) {
    TypeKeys("\r");
  } else if (Shows(shown, "POŘADÍ PO LEKCI") || Shows(shown, "HALL OF FAME") ||
             Shows(shown, "Vaše dosavadní skóre") || Shows(shown, "to zasekl(a)") || Shows(shown, "termynated") ||
             Shows(shown, "barvitko") || Shows(shown, "nejlepší písař") || Shows(shown, "Vážení uživatelé") ||
             Shows(shown, "SYSTÉMOVÉ POŽADAVKY") || Shows(shown, "% chyb")) {
    TypeKeys(" ");
  } else if (Shows(shown, "Řádné ukončení")) {
    TypeKeys("\r");
  } else {
    stuck.push_back(shown);
    TypeKeys("\x1B");
  }
  feeding_ = false;
}

PupilOutcome RunPupil(const PupilPlan& plan, std::function<void(size_t)> beforeMenuVisit) {
  PupilPlatform p(plan);
  p.beforeMenuVisit = std::move(beforeMenuVisit);
  const platform::HeadlessRun run =
      platform::RunHeadless(p, [](platform::Platform& q) { return shell::TutorProgram(q, {"NOTEST"}); });
  PupilOutcome out;
  out.exitCode = run.exitCode;
  out.collisions = p.collisions;
  out.recordCollisions = p.recordCollisions;
  out.indexCollisions = p.indexCollisions;
  out.hallCollisions = p.hallCollisions;
  out.finished = p.finishedPlan() && p.stuck.empty() && !run.scriptExhausted;
  out.trouble = run.runErrorReport;
  if (!p.stuck.empty()) out.trouble += "stuck at:\n" + p.stuck.front();
  return out;
}

}  // namespace classroom
