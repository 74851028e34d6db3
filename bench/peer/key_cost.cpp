// Where tutor's processor time per typed key goes: tutor on a
// pseudo-terminal types its first lesson key by key, each key once the
// answer to the one before has settled, and the run reports per key the
// scheduler's count, user and system time from /proc/PID/stat (clock
// ticks: a long run), the bytes, the context switches and the page faults.
// Several builds given as TUTOR,TUTOR2 type side by side, one key to each
// in turn, so that all see the same load. With a wrapper (after --) each
// tutor runs under it, e.g. `-- valgrind --tool=callgrind`; under callgrind
// the counts are zeroed once the typing screen is up and dumped after the
// last key (callgrind_control), so that they hold the typing alone.
//
//   key_cost TUTOR[,TUTOR...] DATA_DIR [--keys N] [--settle MS] [--floor] [--each K]
//            [--attach CMD] [-- WRAPPER...]
//
// --floor types the same keys into a bare echo (cat on a raw terminal);
// --floor-command CMD into what the shell command CMD runs instead, once
// it has printed "ready" (e.g. a program of the same system calls).
// --each reports each of the first K keys on its own (the scheduler's count).
// --attach runs a shell command over the typing alone, {pid} in it
// replaced by the first tutor's pid (e.g. a profiler attached to it), and
// ends it with SIGINT after the last key.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/pty/pty_program.h"
#include "bench/pty/tutor_session.h"

namespace {

namespace fs = std::filesystem;

struct Usage {
  double schedMs = 0;
  long utimeTicks = 0, stimeTicks = 0;
  long voluntary = 0, involuntary = 0;
  long minorFaults = 0;
};

Usage Read(const bench::PtyProgram& p) {
  Usage u;
  u.schedMs = p.CpuMs();
  const std::string proc = "/proc/" + std::to_string(p.Pid());
  std::ifstream stat(proc + "/stat");
  std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command's closing parenthesis: state is field 3,
  // utime 14, stime 15.
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 10) u.minorFaults = std::stol(field);
    if (i == 14) u.utimeTicks = std::stol(field);
    if (i == 15) u.stimeTicks = std::stol(field);
  }
  std::ifstream status(proc + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) u.voluntary = std::stol(line.substr(24));
    if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) u.involuntary = std::stol(line.substr(27));
  }
  return u;
}

[[noreturn]] void Fail(const std::string& what, const bench::PtyProgram& p) {
  std::fprintf(stderr, "key_cost: %s; the screen:\n%s\n", what.c_str(), p.View().Text().c_str());
  std::exit(1);
}

void Report(const char* who, const Usage& a, const Usage& b, int keys, size_t bytes) {
  const double tick = 1e6 / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::printf("%-12s %5d keys: %7.1f us/key (scheduler), user %6.1f, system %6.1f us/key (ticks); %6.1f B/key; "
              "switches %.2f voluntary, %.2f not; %.2f page faults\n",
              who, keys, (b.schedMs - a.schedMs) * 1000 / keys, (b.utimeTicks - a.utimeTicks) * tick / keys,
              (b.stimeTicks - a.stimeTicks) * tick / keys, static_cast<double>(bytes) / keys,
              static_cast<double>(b.voluntary - a.voluntary) / keys,
              static_cast<double>(b.involuntary - a.involuntary) / keys,
              static_cast<double>(b.minorFaults - a.minorFaults) / keys);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TUTOR[,TUTOR...] DATA_DIR [--keys N] [--settle MS] [--floor] [--each K] [--attach CMD] [-- WRAPPER...]\n", argv[0]);
    return 2;
  }
  // The first lesson has some 580 keys: 500 stay clear of its end.
  int maxKeys = 500, settleMs = 40;
  bool floor = false;
  std::string floorCommand = "stty raw -echo; echo ready; exec cat";
  int each = 0;  // the first this many keys are reported one by one
  std::string attach;
  std::vector<std::string> command;
  int i = 3;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--keys" && i + 1 < argc) maxKeys = std::atoi(argv[++i]);
    else if (a == "--settle" && i + 1 < argc) settleMs = std::atoi(argv[++i]);
    else if (a == "--floor") floor = true;
    else if (a == "--floor-command" && i + 1 < argc) floor = true, floorCommand = argv[++i];
    else if (a == "--each" && i + 1 < argc) each = std::atoi(argv[++i]);
    else if (a == "--attach" && i + 1 < argc) attach = argv[++i];
    else if (a == "--") break;
  }
  for (++i; i < argc; ++i) command.push_back(argv[i]);
  const bool callgrind = !command.empty() && command.front().find("valgrind") != std::string::npos &&
                         std::any_of(command.begin(), command.end(),
                                     [](const std::string& s) { return s == "--tool=callgrind"; });
  if (!command.empty()) {
    // The wrapper is found on PATH.
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
      if (fs::exists(fs::path(dir) / command.front())) {
        command.front() = (fs::path(dir) / command.front()).string();
        break;
      }
  }
  // Several tutors (TUTOR,TUTOR2,...) type side by side, one key to each
  // in turn, so that all see the same load: one build against another.
  std::vector<std::string> tutors;
  {
    std::istringstream list(argv[1]);
    for (std::string t; std::getline(list, t, ',');) tutors.push_back(fs::absolute(t).string());
  }
  const fs::path work = fs::temp_directory_path() / ("vx-keycost-" + std::to_string(getpid()));
  std::vector<std::unique_ptr<bench::PtyProgram>> programs;
  for (size_t n = 0; n < tutors.size(); ++n) {
    const fs::path dir = work / std::to_string(n);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(fs::absolute(argv[2])))
      if (entry.is_regular_file()) fs::copy_file(entry.path(), dir / entry.path().filename());
    std::vector<std::string> argvOf = command;
    argvOf.push_back(tutors[n]);
    argvOf.push_back("NOTEST");
    programs.push_back(std::make_unique<bench::PtyProgram>(argvOf, dir));
    std::vector<bench::Step> steps = bench::IntroSteps();
    const std::vector<bench::Step> login = bench::NewTypistToLessonSteps('a', "Eva", "abc");
    steps.insert(steps.end(), login.begin(), login.end());
    std::string failed;
    if (!bench::FollowSteps(*programs[n], steps, &failed, callgrind ? 60000 : 10000)) Fail(failed, *programs[n]);
    programs[n]->Pump(300);
  }
  if (floor) {
    programs.push_back(std::make_unique<bench::PtyProgram>(
        std::vector<std::string>{"/bin/sh", "-c", floorCommand}, work));
    if (!programs.back()->WaitFor("ready")) Fail("floor", *programs.back());
    programs.back()->Pump(100);
  }
  bench::PtyProgram& first = *programs.front();
  for (size_t n = 0; n < tutors.size(); ++n)
    if (callgrind && std::system(("callgrind_control -z " + std::to_string(programs[n]->Pid()) + " >/dev/null").c_str()) != 0)
      Fail("callgrind_control -z", *programs[n]);

  pid_t attached = -1;
  if (!attach.empty()) {
    for (size_t at = attach.find("{pid}"); at != std::string::npos; at = attach.find("{pid}"))
      attach.replace(at, 5, std::to_string(first.Pid()));
    attached = fork();
    if (attached == 0) {
      execl("/bin/sh", "sh", "-c", ("exec " + attach).c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    sleep(1);  // for it to attach
  }
  std::vector<Usage> start;
  for (const auto& p : programs) start.push_back(Read(*p));
  std::vector<size_t> bytes(programs.size(), 0);
  int keys = 0;
  while (keys < maxKeys) {
    std::string line = bench::LessonLine(first.View());
    if (line.empty() || first.View().Text().find(bench::kTypingScreen) == std::string::npos) break;
    line += '\r';
    for (size_t at = 0; at < line.size() && keys < maxKeys;) {
      const size_t len = (line[at] & 0xE0) == 0xC0 ? 2 : (line[at] & 0xF0) == 0xE0 ? 3 : 1;
      const std::string key = line.substr(at, len);
      at += len;
      for (size_t n = 0; n < programs.size(); ++n) {
        bench::PtyProgram& p = *programs[n];
        const bool isFloor = floor && n + 1 == programs.size();
        const double before = keys < each ? p.CpuMs() : 0;
        p.Write(isFloor && key == "\r" ? std::string(" ") : key);
        const size_t sent = p.Pump(settleMs);
        bytes[n] += sent;
        if (keys < each)
          std::printf("%zu key %3d %-3s %7.1f us %4zu B\n", n, keys, key == "\r" ? "CR" : key.c_str(),
                      (p.CpuMs() - before) * 1000, sent);
      }
      ++keys;
    }
  }
  std::vector<Usage> end;
  for (const auto& p : programs) end.push_back(Read(*p));
  if (attached > 0) {
    kill(attached, SIGINT);
    waitpid(attached, nullptr, 0);
  }
  if (keys == 0) Fail("no key typed", first);
  for (size_t n = 0; n < programs.size(); ++n) {
    const std::string who = n < tutors.size() ? fs::path(tutors[n]).filename().string() : "floor";
    Report(who.c_str(), start[n], end[n], keys, bytes[n]);
  }
  if (callgrind) {
    for (size_t n = 0; n < tutors.size(); ++n) {
      const std::string pid = std::to_string(programs[n]->Pid());
      if (std::system(("callgrind_control -d " + pid + " >/dev/null").c_str()) != 0)
        Fail("callgrind_control -d", *programs[n]);
      std::printf("callgrind: the typing's counts of %s dumped by pid %s\n", tutors[n].c_str(), pid.c_str());
    }
    // Without --callgrind-out-file the dumps lie in each tutor's folder:
    // it stays. The tutors are killed with their dumps taken.
    std::printf("callgrind: the folders stay in %s\n", work.c_str());
    return 0;
  }
  fs::remove_all(work);
  return 0;
}
