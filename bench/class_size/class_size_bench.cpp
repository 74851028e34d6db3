// How tutor's start-up and first screens grow with the files in the class
// directory: the splash, the login, the main screen, the menu and the
// stables comparison, timed on classes of 6, 1,006 and 10,006 files (the
// extra files own texts of the class), with their medians and the ratio of
// the largest class to the smallest.
//
// The whole program runs on the headless back end in a real directory: its
// virtual clock takes the splash's fade and every pause out of the times,
// and no terminal adds its noise, so what is left is the program's own
// work with every file operation it makes. Each run is a process of its
// own, as each pupil's start is, so nothing the program keeps from one
// run helps the next.
//
// The listing of the class and the matches of the own texts are made ahead
// in a thread of their own, while the pupil looks at the splash; the
// headless clock gives that work the real time of each pause and key
// (up to the pause's length). That wait is the pupil's own, so it is not
// in the steps' times; the look-ahead's own wall time per run is a row of
// its own, so the work still shows.
//
//   class_size_bench COURSE_DIR [RUNS]   (COURSE_DIR: the source tree's data/)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "platform/look_ahead.h"
#include "shell/class_setup.h"
#include "shell/main_loop.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kExtraFiles[] = {0, 1000, 10000};
constexpr char kPassword[] = "heslo";

// The steps timed, each from the key that asks for it (the program's start
// for the splash) to the program's next wait for a key.
enum Step { kSplash, kLogin, kMainScreen, kMenu, kStables, kSteps };
// The rows of the table: the steps, then the work done ahead.
constexpr int kLookAhead = kSteps, kRows = kSteps + 1;
constexpr const char* kRowNames[kRows] = {"splash", "login", "main screen", "menu", "stables comparison",
                                          "look-ahead (own)"};

// What each step's screen shows.
constexpr const char* kStepShows[kSteps] = {"nejlepší písař", "Vyberte si svou identifikaci", "Odhad konce",
                                            "Zvolte si", "Název stáje"};
// Which key read ends the step before each timed one (-1: the start).
constexpr int kAfterRead[kSteps] = {-1, 2, 9, 10, 12};

// Notes the steady clock at every key the program reads and at every wait
// for one.
class TimedPlatform : public platform::HeadlessPlatform {
 public:
  TimedPlatform() {
    for (const char key : {' ', ' ', ' ', 'A'}) Press(static_cast<uint8_t>(key), 1000);
    Type(kPassword, 1000);
    Press(13, 1000);   // the password's end: the main screen
    Press(' ', 1000);  // the main screen left: the menu
    Press('P', 1000);  // the stables comparison, confirmed
    Press('A', 1000);
  }
  bool WaitForKey(int timeoutMs) override {
    Waited();
    return HeadlessPlatform::WaitForKey(timeoutMs);
  }
  uint8_t ReadKey() override {
    if (!KeyPressed()) Waited();
    const uint8_t key = HeadlessPlatform::ReadKey();
    reads.push_back(Clock::now() - paused);
    waitAfter.push_back({});
    screenAfter.push_back({});
    return key;
  }
  // A pause's real time (the look-ahead finishing) is not the step's.
  void Delay(int ms) override {
    const Clock::time_point before = Clock::now();
    HeadlessPlatform::Delay(ms);
    paused += Clock::now() - before;
  }

  // Points of the steady clock less the pauses before them.
  Clock::time_point start = Clock::now();
  Clock::time_point firstWait{};
  std::vector<Clock::time_point> reads, waitAfter;  // waitAfter[i]: the first wait after read i
  std::string firstScreen;
  std::vector<std::string> screenAfter;  // the screen at waitAfter[i]

 private:
  void Waited() {
    const Clock::time_point now = Clock::now() - paused;
    if (reads.empty()) {
      if (firstWait == Clock::time_point{}) firstWait = now, firstScreen = ScreenText();
    } else if (waitAfter.back() == Clock::time_point{}) {
      waitAfter.back() = now;
      screenAfter.back() = ScreenText();
    }
  }
  Clock::duration paused{};
};

// One run of tutor in class 3A of the school, in a process of its own: the milliseconds of
// each step, or none when a step was not reached, and last the look-ahead's.
bool RunOnce(const fs::path& school, std::array<double, kRows>& ms) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    if (chdir(school.c_str()) != 0) _exit(1);
    TimedPlatform p;
    platform::RunHeadless(p, [](platform::Platform& q) { return shell::TutorProgram(q, {"3A", "NOTEST"}); });
    std::array<double, kRows> out{};
    auto span = [](Clock::time_point from, Clock::time_point to) {
      return to == Clock::time_point{} ? -1.0 : std::chrono::duration<double, std::milli>(to - from).count();
    };
    // A step that ended elsewhere than on its screen is not timed.
    for (int s = 0; s < kSteps; ++s) {
      const int after = kAfterRead[s];
      const std::string& screen = after < 0 ? p.firstScreen
                                  : after < static_cast<int>(p.screenAfter.size()) ? p.screenAfter[after]
                                                                                     : p.firstScreen;
      if ((after >= static_cast<int>(p.reads.size())) || screen.find(kStepShows[s]) == std::string::npos)
        out[s] = -1.0;
      else
        out[s] = after < 0 ? span(p.start, p.firstWait) : span(p.reads[after], p.waitAfter[after]);
    }
    out[kLookAhead] = platform::dos::LookAheadMs();
    const bool sent = write(pipeFds[1], out.data(), sizeof out) == static_cast<ssize_t>(sizeof out);
    _exit(sent ? 0 : 1);
  }
  close(pipeFds[1]);
  const bool got = pid > 0 && read(pipeFds[0], ms.data(), sizeof ms) == static_cast<ssize_t>(sizeof ms);
  close(pipeFds[0]);
  int status = 0;
  if (pid > 0) waitpid(pid, &status, 0);
  return got && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
         std::all_of(ms.begin(), ms.end(), [](double v) { return v >= 0; });
}

// A school directory as the teacher sets one up: two classes, 3A and 3B,
// two typists in 3A and one in 3B, and `extra` own texts in 3A.
bool MakeSchool(const fs::path& school, const std::string& courseDir, int extra) {
  fs::create_directories(school);
  std::ofstream(school / "staje.vx2", std::ios::binary).flush();
  std::FILE* quiet = std::fopen("/dev/null", "w");
  bool made = quiet != nullptr;
  for (const char* name : {"3A", "3B"}) {
    const std::optional<int> code =
        made ? shell::RunClassSetup({"--nova-trida", (school / name).string()}, courseDir, quiet, quiet) : 0;
    made = made && code && *code == shell::kSetupDone;
  }
  if (quiet) std::fclose(quiet);
  if (!made) return false;
  const std::string start = course_data::StartLine(1, 9, 2026);
  auto typist = [&](const fs::path& record, std::string_view name, std::string_view password) {
    return course_data::CreateRecord(record.string(), platform::Cp(name), course_data::ScramblePassword(password),
                                     start);
  };
  made = typist(school / "3A" / "Pisar_A.VX2", "Adéla", kPassword) &&
         typist(school / "3A" / "Pisar_B.VX2", "Bohdan", "jine") &&
         typist(school / "3B" / "Pisar_A.VX2", "Cyril", "dalsi");
  for (int i = 1; i <= extra; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Text%05d.TXT", i);
    std::ofstream(school / "3A" / name, std::ios::binary) << "Opis textu číslo " << i << ".\r\n";
  }
  return made;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

size_t FilesIn(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COURSE_DIR [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string courseDir = fs::absolute(argv[1]).string();
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
  const fs::path root = fs::temp_directory_path() / ("vx-class-size-" + std::to_string(getpid()));
  constexpr size_t kSizes = std::size(kExtraFiles);
  std::array<fs::path, kSizes> schools;
  std::array<size_t, kSizes> files{};
  for (size_t k = 0; k < kSizes; ++k) {
    schools[k] = root / ("skola" + std::to_string(k));
    if (!MakeSchool(schools[k], courseDir, kExtraFiles[k])) {
      std::fprintf(stderr, "cannot set up a school in %s from %s\n", schools[k].c_str(), courseDir.c_str());
      fs::remove_all(root);
      return 1;
    }
    files[k] = FilesIn(schools[k] / "3A");
  }
  // A listing made right after a directory's last change is not kept.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));

  // The classes take turns, so that all of them see the same load.
  std::array<std::array<std::vector<double>, kRows>, kSizes> times;
  for (int r = 0; r < runs; ++r)
    for (size_t k = 0; k < kSizes; ++k) {
      std::array<double, kRows> ms{};
      if (!RunOnce(schools[k], ms)) {
        std::fprintf(stderr, "a run in %s did not reach the stables comparison\n", schools[k].c_str());
        fs::remove_all(root);
        return 1;
      }
      for (int s = 0; s < kRows; ++s) times[k][s].push_back(ms[s]);
    }
  for (size_t k = 0; k < kSizes; ++k)
    if (const size_t now = FilesIn(schools[k] / "3A"); now != files[k])
      std::printf("note: the runs left %zu files in a class of %zu\n", now, files[k]);

  double load[3] = {};
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = 0;
    std::fclose(f);
  }
  std::printf("tutor headless in a real class directory, %d runs each, medians in ms; load average %.1f\n", runs,
              load[0]);
  std::printf("%-20s", "files in the class");
  for (size_t k = 0; k < kSizes; ++k) std::printf("%10zu", files[k]);
  std::printf("%12s\n", "ratio");
  for (int s = 0; s < kRows; ++s) {
    std::printf("%-20s", kRowNames[s]);
    for (size_t k = 0; k < kSizes; ++k) std::printf("%10.2f", Median(times[k][s]));
    std::printf("%12.2f\n", Median(times[kSizes - 1][s]) / Median(times[0][s]));
  }
  fs::remove_all(root);
  return 0;
}
