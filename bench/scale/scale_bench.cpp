// Many tutor sessions on one machine: N real tutors on pseudo-terminals,
// twenty to a class directory, each logged in to a slot of its own and
// typing its lesson from the screen at 300 keystrokes a minute. Measured
// per key: the time from the key's write to the first byte of the answer
// and to the typed glyph on the screen; per session the processor time.
// As many bare echoes (cat on a raw terminal) are typed in the same run:
// the floor that the machine and this driver set.
//
//   scale_bench TUTOR [--sessions 20,100,300] [--seconds 30] [--threads 4] [--no-floor]
#include <sys/epoll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/pty/pty_program.h"
#include "bench/pty/tutor_session.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::MsSince;
using bench::PtyProgram;
using std::chrono::milliseconds;

constexpr int kClassSize = 20;
constexpr int kKeyGapMs = 200, kJitterMs = 20;  // 300 keystrokes a minute, not in step
constexpr int kScreenCheckMs = 25;              // a screen is looked at no oftener
constexpr int kStepTimeoutMs = 60000;
constexpr int kLostKeyMs = 1000;  // an answer later than this counts the key as lost
// Started a class at a time, so that the splash screens' fades do not all
// run at once.
constexpr int kClassStartGapMs = 200;
constexpr char kFloorText[] = "fff jjj fjf jfj ";

struct Session {
  std::unique_ptr<PtyProgram> program;
  bool floor = false;
  std::string label;
  // Logging in: the screens to wait for and the keys to type at each.
  std::vector<bench::Step> steps;
  size_t step = 0, key = 0;
  bool typingStep = false, ready = false, failed = false, lookAgain = true;
  Clock::time_point nextKey, stepSince, nextLook;
  // Typing the lesson.
  std::string line;
  size_t at = 0;   // byte in the line
  int column = 0;  // its cell on the screen
  bool pending = false, answered = false, done = false, lessonOver = false;
  uint32_t glyph = 0;  // the glyph the key shows; 0: its first byte is all
  bool enter = false;
  Clock::time_point sent, due;
  std::mt19937 random;
  double cpuAtStart = 0;
};

struct Results {
  std::vector<double> echoMs, shownMs, floorMs;
  long lost = 0, late = 0;
};

void Merge(Results& into, const Results& from) {
  into.echoMs.insert(into.echoMs.end(), from.echoMs.begin(), from.echoMs.end());
  into.shownMs.insert(into.shownMs.end(), from.shownMs.begin(), from.shownMs.end());
  into.floorMs.insert(into.floorMs.end(), from.floorMs.begin(), from.floorMs.end());
  into.lost += from.lost;
  into.late += from.late;
}

// The pseudo-terminals of a group of sessions, watched with epoll so that
// a wake-up costs what came, not the number of sessions.
class Watcher {
 public:
  Watcher() : epoll_(epoll_create1(EPOLL_CLOEXEC)) {
    if (epoll_ < 0) {
      std::perror("epoll_create1");
      std::exit(1);
    }
  }
  ~Watcher() { close(epoll_); }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  void Add(Session& s) {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = &s;
    if (epoll_ctl(epoll_, EPOLL_CTL_ADD, s.program->Fd(), &e) != 0) std::perror("epoll_ctl");
  }
  // Waits for output or until `until` (never earlier: a wake-up before it
  // would only wait again); reads what came.
  void WaitAndRead(Clock::time_point until, const std::function<void(Session&, Clock::time_point)>& onOutput) {
    const auto left = std::max(Clock::duration::zero(), until - Clock::now());
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    epoll_event ready[64];
    const int n = epoll_wait(epoll_, ready, 64, static_cast<int>((us + 999) / 1000));
    const auto woke = Clock::now();  // the output came before this
    for (int i = 0; i < n; ++i) {
      Session& s = *static_cast<Session*>(ready[i].data.ptr);
      if (s.program->ReadOnce() > 0) {
        onOutput(s, woke);
      } else if (s.program->Closed()) {
        s.failed = s.done = true;
        epoll_ctl(epoll_, EPOLL_CTL_DEL, s.program->Fd(), nullptr);
      }
    }
  }

 private:
  int epoll_;
};

void EnterStep(Session& s, Clock::time_point now) {
  s.typingStep = false;
  s.stepSince = now;
  s.lookAgain = true;
  if (s.step == s.steps.size()) s.ready = true;
}

// One turn of a session's log-in: its due key, or a look at its screen.
void AdvanceLogin(Session& s, Clock::time_point now) {
  if (s.ready || s.failed) return;
  if (s.typingStep) {
    if (now < s.nextKey) return;
    const bench::Step& step = s.steps[s.step];
    s.program->Write(std::string(1, step.keys[s.key++]));
    s.nextKey = now + milliseconds(step.gapMs);
    if (s.key == step.keys.size()) ++s.step, EnterStep(s, now);
    return;
  }
  if (s.lookAgain && now >= s.nextLook) {
    s.lookAgain = false;
    s.nextLook = now + milliseconds(kScreenCheckMs);
    if (s.program->View().Text().find(s.steps[s.step].screen) != std::string::npos) {
      s.key = 0;
      if (s.steps[s.step].keys.empty()) ++s.step, EnterStep(s, now);
      else s.typingStep = true, s.nextKey = now;
      return;
    }
  }
  if (MsSince(s.stepSince, now) > kStepTimeoutMs) s.failed = true;
}

Clock::time_point NextLoginEvent(const Session& s) {
  if (s.typingStep) return s.nextKey;
  if (s.lookAgain) return s.nextLook;
  return s.stepSince + milliseconds(kStepTimeoutMs);
}

// Starts the sessions a class at a time and takes each to its first key.
void LogIn(std::vector<Session>& all, const std::vector<std::pair<std::vector<std::string>, fs::path>>& starts) {
  std::vector<Session*> running;
  Watcher watcher;
  size_t started = 0;
  auto nextStart = Clock::now();
  for (;;) {
    auto now = Clock::now();
    if (started < all.size() && now >= nextStart) {
      for (size_t k = 0; k < 2 * kClassSize && started < all.size(); ++k, ++started) {
        Session& s = all[started];
        s.program = std::make_unique<PtyProgram>(starts[started].first, starts[started].second);
        EnterStep(s, now);
        running.push_back(&s);
        watcher.Add(s);
      }
      nextStart = now + milliseconds(kClassStartGapMs);
    }
    auto wake = started < all.size() ? nextStart : now + milliseconds(kStepTimeoutMs);
    bool pendingAny = false;
    for (Session* s : running) {
      AdvanceLogin(*s, now);
      if (s->ready || s->failed) continue;
      pendingAny = true;
      wake = std::min(wake, NextLoginEvent(*s));
    }
    if (!pendingAny && started == all.size()) return;
    watcher.WaitAndRead(wake, [](Session& s, Clock::time_point) { s.lookAgain = true; });
  }
}

// The next key of the lesson line on the screen (Enter at its end), and
// what shows that it arrived.
void ChooseKey(Session& s, std::string& key) {
  if (s.floor) {
    const size_t n = sizeof kFloorText - 1;
    key = std::string(1, kFloorText[s.at++ % n]);
    s.glyph = 0;
    return;
  }
  if (s.at == s.line.size()) {
    key = "\r";
    s.enter = true;
    s.glyph = 0;
    return;
  }
  const unsigned char lead = static_cast<unsigned char>(s.line[s.at]);
  const size_t len = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
  key = s.line.substr(s.at, len);
  uint32_t c = len == 1 ? lead : lead & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) c = (c << 6) | (static_cast<unsigned char>(s.line[s.at + i]) & 0x3F);
  s.glyph = c == ' ' ? 0 : c;  // a space looks as the empty cell did
  s.enter = false;
}

bool KeyShown(const Session& s) {
  const bench::Screen& screen = s.program->View();
  if (s.enter) {
    // The next line begins with nothing typed, or the lesson is over.
    const uint32_t g = screen.Glyph(bench::kTypedRow, bench::kTextCol);
    return g == 0 || g == ' ' || screen.Text().find(bench::kTypingScreen) == std::string::npos;
  }
  return s.glyph == 0 || screen.Glyph(bench::kTypedRow, bench::kTextCol + s.column) == s.glyph;
}

void KeyAnswered(Session& s) {
  s.pending = false;
  if (s.floor) return;
  if (s.enter) {
    const bench::Screen& screen = s.program->View();
    const bool typing = screen.Text().find(bench::kTypingScreen) != std::string::npos;
    s.line = typing ? bench::LessonLine(screen) : "";
    s.at = 0, s.column = 0;
    if (s.line.empty()) s.done = s.lessonOver = true;
    return;
  }
  const unsigned char lead = static_cast<unsigned char>(s.line[s.at]);
  s.at += lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
  ++s.column;
}

// One thread's share of the sessions, typed from go until end.
void Type(std::vector<Session*> sessions, Clock::time_point go, Clock::time_point end, Results& results) {
  Watcher watcher;
  for (Session* s : sessions) {
    watcher.Add(*s);
    s->due = go + milliseconds(std::uniform_int_distribution<int>(0, kKeyGapMs - 1)(s->random));
    if (!s->floor) s->line = bench::LessonLine(s->program->View());
  }
  auto onOutput = [&](Session& s, Clock::time_point woke) {
    if (!s.pending) return;
    const double ms = MsSince(s.sent, woke);
    if (!s.answered) {
      s.answered = true;
      (s.floor ? results.floorMs : results.echoMs).push_back(ms);
    }
    if (s.floor) return KeyAnswered(s);
    if (KeyShown(s)) {
      results.shownMs.push_back(ms);
      KeyAnswered(s);
    }
  };
  std::string key;
  for (;;) {
    const auto now = Clock::now();
    if (now >= end) return;
    auto wake = end;
    for (Session* s : sessions) {
      if (s->done) continue;
      if (s->pending && MsSince(s->sent, now) > kLostKeyMs) {
        ++results.lost;
        s->pending = false;
        if (!s->floor) s->done = true;  // its screen is no longer known
        continue;
      }
      if (!s->pending && now >= s->due) {
        if (MsSince(s->due, now) > kKeyGapMs) ++results.late;
        ChooseKey(*s, key);
        s->pending = true;
        s->answered = false;
        s->sent = Clock::now();
        s->program->Write(key);
        s->due += milliseconds(kKeyGapMs + std::uniform_int_distribution<int>(-kJitterMs, kJitterMs)(s->random));
      }
      wake = std::min(wake, s->pending ? s->sent + milliseconds(kLostKeyMs) : s->due);
    }
    watcher.WaitAndRead(wake, onOutput);
  }
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = -1;
  in >> one;
  return one;
}

double OwnCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Options {
  std::vector<int> sessions = {20, 100, 300};
  int seconds = 30;
  int threads = 4;
  bool floor = true;
};

struct Outcome {
  int sessions = 0, classes = 0, failed = 0, finished = 0;
  Results r;
  double cpuPerSessionMs = 0, floorCpuPerSessionMs = 0, driverCpuMs = 0, loadBefore = 0, loadAfter = 0,
         seconds = 0, loginSeconds = 0;
  std::string trouble;
};

Outcome RunScale(const std::string& tutor, const fs::path& work, int n, const Options& o) {
  Outcome out;
  out.sessions = n;
  out.classes = (n + kClassSize - 1) / kClassSize;
  std::vector<std::pair<std::vector<std::string>, fs::path>> starts;
  for (int c = 0; c < out.classes; ++c) {
    const fs::path dir = work / ("trida" + std::to_string(c + 1));
    if (!bench::SetUpClass(tutor, dir)) {
      std::fprintf(stderr, "scale_bench: the class %s could not be set up\n", dir.c_str());
      std::exit(1);
    }
  }
  const int floors = o.floor ? n : 0;
  std::vector<Session> all(static_cast<size_t>(n + floors));
  for (int i = 0; i < n + floors; ++i) {
    Session& s = all[static_cast<size_t>(i)];
    const int pupil = i % n;
    const fs::path dir = work / ("trida" + std::to_string(pupil / kClassSize + 1));
    s.floor = i >= n;
    s.random.seed(static_cast<unsigned>(i + 1));
    if (s.floor) {
      s.label = "floor " + std::to_string(pupil + 1);
      s.steps = {{"ready", ""}};
      starts.push_back({{"/bin/sh", "-c", "stty raw -echo; echo ready; exec cat"}, dir});
      continue;
    }
    const char slot = static_cast<char>('a' + pupil % kClassSize);
    s.label = dir.filename().string() + " slot " + static_cast<char>(slot - 'a' + 'A');
    s.steps = bench::IntroSteps();
    const std::vector<bench::Step> login =
        bench::NewTypistToLessonSteps(slot, std::string("Zak") + static_cast<char>(slot - 'a' + 'A'), "heslo");
    s.steps.insert(s.steps.end(), login.begin(), login.end());
    starts.push_back({{tutor, "NOTEST"}, dir});
  }
  // Interleaved, so that each class's twenty start together with their floor.
  std::vector<size_t> order;
  for (int i = 0; i < n; ++i) {
    order.push_back(static_cast<size_t>(i));
    if (o.floor) order.push_back(static_cast<size_t>(n + i));
  }
  std::vector<Session> ordered(all.size());
  std::vector<std::pair<std::vector<std::string>, fs::path>> orderedStarts;
  for (size_t k = 0; k < order.size(); ++k) {
    ordered[k] = std::move(all[order[k]]);
    orderedStarts.push_back(starts[order[k]]);
  }
  all = std::move(ordered);

  const auto loginStart = Clock::now();
  LogIn(all, orderedStarts);
  out.loginSeconds = MsSince(loginStart, Clock::now()) / 1000;
  std::vector<std::vector<Session*>> shares(static_cast<size_t>(std::max(1, o.threads)));
  size_t k = 0;
  for (Session& s : all) {
    if (s.failed) {
      if (!s.floor) ++out.failed;
      if (out.trouble.empty()) {
        const std::string awaited = s.step < s.steps.size() ? s.steps[s.step].screen : "";
        out.trouble = s.label + " waited for \"" + awaited + "\"; its screen:\n" + s.program->View().Text();
      }
      continue;
    }
    s.cpuAtStart = s.program->CpuMs();
    shares[k++ % shares.size()].push_back(&s);
  }
  out.loadBefore = LoadAverage();
  const double driverBefore = OwnCpuMs();
  const auto go = Clock::now() + milliseconds(100);
  const auto end = go + std::chrono::seconds(o.seconds);
  std::vector<Results> results(shares.size());
  {
    std::vector<std::jthread> threads;
    for (size_t t = 0; t < shares.size(); ++t)
      threads.emplace_back(Type, shares[t], go, end, std::ref(results[t]));
  }
  out.seconds = MsSince(go, Clock::now()) / 1000;
  out.driverCpuMs = OwnCpuMs() - driverBefore;
  out.loadAfter = LoadAverage();
  for (const Results& r : results) Merge(out.r, r);
  double cpu = 0, floorCpu = 0;
  int counted = 0, floorCounted = 0;
  for (Session& s : all) {
    if (s.failed) continue;
    const double used = s.program->CpuMs() - s.cpuAtStart;
    if (s.floor) floorCpu += used, ++floorCounted;
    else cpu += used, ++counted, out.finished += s.lessonOver;
  }
  out.cpuPerSessionMs = counted ? cpu / counted : 0;
  out.floorCpuPerSessionMs = floorCounted ? floorCpu / floorCounted : 0;
  all.clear();  // ends the programs
  return out;
}

std::string Ms(double v) {
  char b[16];
  if (v < 0) return "-";
  std::snprintf(b, sizeof b, v < 10 ? "%.2f" : "%.1f", v);
  return b;
}

bool ParseArguments(int argc, char** argv, Options& o) {
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--sessions" && hasValue) {
      o.sessions.clear();
      std::stringstream list(argv[++i]);
      for (std::string item; std::getline(list, item, ',');) o.sessions.push_back(std::atoi(item.c_str()));
    } else if (a == "--seconds" && hasValue) {
      o.seconds = std::atoi(argv[++i]);
    } else if (a == "--threads" && hasValue) {
      o.threads = std::atoi(argv[++i]);
    } else if (a == "--no-floor") {
      o.floor = false;
    } else {
      return false;
    }
  }
  return !o.sessions.empty() && o.seconds > 0 && o.threads > 0 &&
         std::all_of(o.sessions.begin(), o.sessions.end(), [](int n) { return n > 0; });
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (argc < 2 || !ParseArguments(argc, argv, o)) {
    std::fprintf(stderr, "usage: %s TUTOR [--sessions 20,100,300] [--seconds 30] [--threads 4] [--no-floor]\n",
                 argv[0]);
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  const std::string tutor = fs::absolute(argv[1]).string();
  const fs::path work = fs::temp_directory_path() / ("vx-scale-" + std::to_string(getpid()));
  std::vector<Outcome> outcomes;
  for (int n : o.sessions) {
    fs::create_directories(work);
    outcomes.push_back(RunScale(tutor, work, n, o));
    fs::remove_all(work);
    if (!outcomes.back().trouble.empty()) std::fprintf(stderr, "scale_bench: %s\n", outcomes.back().trouble.c_str());
  }

  std::printf("tutor sessions on 80x25 pseudo-terminals, %d to a class directory, each in its own slot typing\n"
              "its lesson at 300 keystrokes a minute (%d +- %d ms between keys) for %d s, %s.\n"
              "%ld cores; the driver polls them in %d threads. echo: from the key's write to the first byte of\n"
              "the answer; shown: to the typed glyph on the screen (libvterm); CPU: the scheduler's count per\n"
              "session over the run, and its share of one core.\n\n",
              kClassSize, kKeyGapMs, kJitterMs, o.seconds,
              o.floor ? "with as many bare echoes (cat)\ntyped in the same run: the floor" : "with no floor",
              sysconf(_SC_NPROCESSORS_ONLN), o.threads);
  std::printf("%8s %7s %6s %8s %8s %9s %9s %9s %9s %13s %9s %4s %11s\n", "sessions", "classes", "keys", "echo p50",
              "echo p99", "shown p50", "shown p99", "floor p50", "floor p99", "CPU/session", "floor CPU", "lost",
              "load");
  for (const Outcome& out : outcomes) {
    char cpu[32], floorCpu[32], load[32];
    std::snprintf(cpu, sizeof cpu, "%.0f ms %.2f%%", out.cpuPerSessionMs, out.cpuPerSessionMs / (out.seconds * 10));
    std::snprintf(floorCpu, sizeof floorCpu, "%.0f ms", out.floorCpuPerSessionMs);
    std::snprintf(load, sizeof load, "%.1f-%.1f", out.loadBefore, out.loadAfter);
    std::printf("%8d %7d %6zu %8s %8s %9s %9s %9s %9s %13s %9s %4ld %11s\n", out.sessions, out.classes,
                out.r.echoMs.size(), Ms(Percentile(out.r.echoMs, 0.5)).c_str(),
                Ms(Percentile(out.r.echoMs, 0.99)).c_str(), Ms(Percentile(out.r.shownMs, 0.5)).c_str(),
                Ms(Percentile(out.r.shownMs, 0.99)).c_str(), Ms(Percentile(out.r.floorMs, 0.5)).c_str(),
                Ms(Percentile(out.r.floorMs, 0.99)).c_str(), cpu, o.floor ? floorCpu : "-", out.r.lost, load);
  }
  std::printf("(ms; load: the 1-minute load average before and after the typing)\n\n");
  for (const Outcome& out : outcomes)
    std::printf("%d sessions: %d did not reach their lesson, %d ended it, %ld keys late by a whole gap;\n"
                "  log-in %.1f s; the driver used %.0f ms of processor time in %.1f s\n",
                out.sessions, out.failed, out.finished, out.r.late, out.loginSeconds, out.driverCpuMs, out.seconds);
  const auto largest = std::max_element(outcomes.begin(), outcomes.end(),
                                        [](const Outcome& a, const Outcome& b) { return a.sessions < b.sessions; });
  const double p99 = Percentile(largest->r.echoMs, 0.99);
  std::printf("\nGoal: echo latency p99 below 5 ms at %d sessions: %s (%s ms)\n", largest->sessions,
              p99 >= 0 && p99 < 5.0 && largest->failed == 0 ? "met" : "NOT met", Ms(p99).c_str());
  return 0;
}
