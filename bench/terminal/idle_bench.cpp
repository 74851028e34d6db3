// A program waiting for a key must use no processor time: one waits 10 s
// in a pseudo-terminal and its own rusage is read.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "platform/terminal/terminal.h"

namespace {

double Ms(const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; }

// range(1) = 1: the metronome beats meanwhile, once every 971 ms for 59
// ms, through the sound server where one runs (else the bell), as a
// lesson's key wait does.
void BM_IdleWaitForKey(benchmark::State& state) {
  const int waitMs = static_cast<int>(state.range(0));
  const bool metronome = state.range(1) != 0;
  rusage usage{};
  double wallMs = 0;
  for (auto _ : state) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    int master = -1;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
      if (!metronome) {
        _exit(platform::RunInTerminal([waitMs](platform::Platform& p) {
          p.screen.Write("waiting");
          return p.WaitForKey(waitMs) ? 1 : 0;
        }));
      }
      platform::TerminalOptions options;
      options.sound.wish = platform::sound::SoundWish::Tones;
      _exit(platform::RunInTerminal(
          [waitMs](platform::Platform& p) {
            p.screen.Write("waiting");
            p.PrepareSound();
            for (int at = 0; at + 971 <= waitMs; at += 971) {
              p.Sound(75);
              if (p.WaitForKey(59)) return 1;
              p.NoSound();
              if (p.WaitForKey(971 - 59)) return 1;
            }
            return 0;
          },
          options));
    }
    // Play the terminal: take what it draws, type nothing.
    char buf[4096];
    for (;;) {
      pollfd p{master, POLLIN, 0};
      if (poll(&p, 1, -1) < 0 || read(master, buf, sizeof buf) <= 0) break;  // ends with the child
    }
    int status = 0;
    wait4(pid, &status, 0, &usage);
    wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    close(master);
  }
  state.counters["wall_ms"] = wallMs;
  state.counters["user_cpu_ms"] = Ms(usage.ru_utime);
  state.counters["sys_cpu_ms"] = Ms(usage.ru_stime);
  state.counters["voluntary_switches"] = static_cast<double>(usage.ru_nvcsw);
}
BENCHMARK(BM_IdleWaitForKey)->Args({10000, 0})->Args({10000, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
