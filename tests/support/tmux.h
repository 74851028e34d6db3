// A real terminal for the tests of the real programs: tmux runs a shell in
// a window (80x25 unless told), the test types into it and reads the pane.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

inline bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

inline std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

class TmuxSession {
 public:
  TmuxSession(const std::string& dir, const std::string& name, int cols = 80, int rows = 25)
      : socket_(UniqueSocket(name)) {
    Cmd("-f /dev/null new -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
        " -e COLORTERM=truecolor -e LANG=C.UTF-8 " +
        ShellQuoted("cd " + ShellQuoted(dir) + " && PS1='$ ' exec sh"));
    Cmd("set -g escape-time 0");
  }
  ~TmuxSession() { Cmd("kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  std::string Cmd(const std::string& args) const {
    return RunCommand("tmux -L " + socket_ + " " + args + " 2>/dev/null");
  }
  void Keys(const std::string& keys) const { Cmd("send-keys " + keys); }
  // Literal text, one key at a time with a pause after each, as a person
  // types (the programs drop keys typed ahead at some prompts).
  void Type(const std::string& text, int gapMs = 60) const {
    for (char c : text) {
      Cmd("send-keys -l " + ShellQuoted(std::string(1, c)));
      std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    }
  }
  // Bytes that reach the program in one write, as a paste or SSH brings
  // them ('\r' is Enter).
  void Burst(const std::string& bytes) const {
    std::string hex;
    char byte[4];
    for (unsigned char c : bytes) {
      std::snprintf(byte, sizeof byte, " %02x", c);
      hex += byte;
    }
    Cmd("send-keys -H" + hex);
  }
  std::string Pane() const { return Cmd("capture-pane -p"); }
  // The pane with its colours as escape sequences.
  std::string Coloured() const { return Cmd("capture-pane -p -e"); }
  // A tmux format variable of the pane, e.g. "cursor_x".
  std::string Flag(const std::string& name) const {
    std::string v = Cmd("display -p '#{" + name + "}'");
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
  }

  // Polls the pane until it shows text; 15 s at most unless told, which
  // only a failing test or a heavily loaded machine waits out.
  bool WaitFor(const std::string& text, int ms = 15000) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (Pane().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    return false;
  }

  // tutor's screens before the login (splash, welcome, requirements), each
  // passed with a space once it shows; the pane where one does not.
  ::testing::AssertionResult PassIntroScreens(int ms = 15000) const {
    for (const char* intro : {"nejlepší písař", "Vážení uživatelé,", "SYSTÉMOVÉ POŽADAVKY:"}) {
      if (!WaitFor(intro, ms)) return ::testing::AssertionFailure() << "no \"" << intro << "\":\n" << Pane();
      Keys("Space");
    }
    return ::testing::AssertionSuccess();
  }

 private:
  // A server of its own for every session: a session started right after
  // another with the same name could otherwise meet the old server still
  // shutting down and get no shell.
  static std::string UniqueSocket(const std::string& name) {
    static int sessions = 0;
    return name + "-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
  }
  std::string socket_;
};
