#include "platform/terminal/terminal_platform.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include "platform/cp852.h"
#include "platform/errors.h"
#include "platform/terminal_guard.h"
#include "vterm_oracle.h"

namespace platform::terminal {
namespace {

// A pseudo-terminal: the platform gets the slave side, the test plays the
// terminal on the master side.
class PtyTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(80, 25); }
  void TearDown() override {
    p_.reset();
    if (master_ >= 0) close(master_);
    close(slave_);
    if (pipe_[0] >= 0) close(pipe_[0]), close(pipe_[1]);
  }

  void Open(int cols, int rows) {
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(cols);
    ws.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &ws), 0);
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    ASSERT_EQ(pipe(pipe_), 0);
    p_ = std::make_unique<TerminalPlatform>(slave_, slave_, ColourMode::Truecolor, pipe_[0]);
  }

  void Type(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void Signal(int sig) {
    const auto b = static_cast<uint8_t>(sig);
    ASSERT_EQ(write(pipe_[1], &b, 1), 1);
  }

  // Everything the platform has written, waiting until `until` appears
  // (or two seconds pass).
  std::string Output(std::string_view until = {}) {
    std::string out;
    for (int waited = 0; waited < 2000;) {
      pollfd p{master_, POLLIN, 0};
      const int wait = until.empty() || out.find(until) != std::string::npos ? 50 : 100;
      if (poll(&p, 1, wait) <= 0) {
        if (until.empty() || out.find(until) != std::string::npos) break;
        waited += wait;
        continue;
      }
      char buf[8192];
      const ssize_t n = read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
    return out;
  }

  int master_ = -1, slave_ = -1;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<TerminalPlatform> p_;
};

TEST_F(PtyTest, KeysTypedOnTheTerminalAreRead) {
  Type("a\x1b[5;5~\xc5\x99\x7f");
  const uint8_t expected[] = {'a', 0, 132, 0xFD, 8};
  for (uint8_t k : expected) EXPECT_EQ(p_->ReadKey(), k);
  EXPECT_FALSE(p_->KeyPressed());
}

TEST_F(PtyTest, LoneEscIsEscWhenNothingFollows) {
  Type("\x1b");
  EXPECT_TRUE(p_->WaitForKey(2000));
  EXPECT_EQ(p_->ReadKey(), 27);
  EXPECT_FALSE(p_->KeyPressed());
}

TEST_F(PtyTest, WaitForKeyGivesUpAfterItsTimeout) {
  EXPECT_FALSE(p_->WaitForKey(40));
  Type("z");
  EXPECT_TRUE(p_->WaitForKey(2000));
  EXPECT_EQ(p_->ReadKey(), 'z');
}

TEST_F(PtyTest, DelayKeepsTypedKeys) {
  Type("ok");
  pollfd arrived{slave_, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 2000), 1);
  p_->Delay(60);
  EXPECT_TRUE(p_->KeyPressed());
  EXPECT_EQ(p_->ReadKey(), 'o');
  EXPECT_EQ(p_->ReadKey(), 'k');
}

// What one write brought stays when keys typed ahead are dropped: the
// rest of a password and its Enter, a key after an extended key (whose
// scan code goes with it). A key that came while the program was busy
// after the key it took goes.
TEST_F(PtyTest, DroppingKeysKeepsWhatCameInOneWriteWithTheKeyTaken) {
  Type("heslo1\r\x1b[Dx");
  std::string got(1, static_cast<char>(p_->ReadKey()));
  for (int i = 0; i < 8; ++i) {
    p_->DropKeys();
    got += static_cast<char>(p_->ReadKey());
  }
  EXPECT_EQ(got, std::string("heslo1\r\0x", 9));

  Type("a");
  EXPECT_EQ(p_->ReadKey(), 'a');
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // busy with the key
  Type("b");
  p_->Delay(50);
  p_->DropKeys();
  EXPECT_FALSE(p_->KeyPressed());
}

TEST_F(PtyTest, EveryWaitDrawsTheScreenFirst) {
  p_->screen.TextColor(14);
  p_->screen.TextBackground(1);
  p_->screen.Write(Cp("Dobrý den"));
  p_->WaitForKey(0);
  VTermOracle term;
  term.Feed(Output("den"));
  EXPECT_EQ(term.Mismatch(p_->screen, p_->video, ColourMode::Truecolor), "");

  // Only the change goes out the second time.
  p_->screen.Write("!");
  p_->Delay(0);
  const std::string update = Output("!");
  EXPECT_LT(update.size(), 60u);
  term.Feed(update);
  EXPECT_EQ(term.Mismatch(p_->screen, p_->video, ColourMode::Truecolor), "");
}

// The signal comes through the guard's own handler, which marks what it
// queues: the wait looks into the pipe only then.
TEST_F(PtyTest, EndSignalEndsTheNextWaitBeforeAnythingElse) {
  termios saved{};
  tcgetattr(slave_, &saved);
  TerminalGuard guard(slave_, saved, slave_, "", EndSignals::Queue, false);
  p_ = std::make_unique<TerminalPlatform>(slave_, slave_, ColourMode::Truecolor, guard.SignalFd());
  p_->screen.Write("never shown");
  ASSERT_EQ(raise(SIGTERM), 0);
  try {
    p_->WaitForKey(-1);
    FAIL() << "no ProgramExit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.exitCode, 128 + SIGTERM);
    EXPECT_NE(e.reason.find(": ended by SIGTERM"), std::string::npos) << e.reason;
  }
  p_.reset();
  EXPECT_EQ(Output(), "");
}

// A terminal that went away ends every kind of wait as a hang-up, at once
// (a wait that returned or kept polling would spin or hang).
TEST_F(PtyTest, LostTerminalEndsEveryWaitAsAHangUp) {
  close(master_);
  master_ = -1;
  const auto start = std::chrono::steady_clock::now();
  for (auto wait : std::vector<std::function<void()>>{[&] { p_->ReadKey(); }, [&] { p_->WaitForKey(5000); },
                                                      [&] { p_->Delay(5000); }, [&] { p_->KeyPressed(); }}) {
    try {
      wait();
      ADD_FAILURE() << "no ProgramExit";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.exitCode, 128 + SIGHUP);
    }
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

// The adapter has no counter to forget: a DAC change alone is drawn.
TEST_F(PtyTest, AdapterChangeAloneIsDrawn) {
  p_->screen.TextColor(14);
  p_->screen.Write("barva");
  p_->WaitForKey(0);
  VTermOracle term;
  term.Feed(Output("barva"));
  p_->video.dac[p_->video.palette[14]] = Rgb6{63, 0, 0};
  p_->WaitForKey(0);
  term.Feed(Output("m"));
  EXPECT_EQ(term.Mismatch(p_->screen, p_->video, ColourMode::Truecolor), "");
}

// During pauses frames go out at most 30 times a second; the wait
// for a key shows the latest screen at once. Each frame changes one cell's
// colour, so it carries one SGR sequence however many changes it gathers.
TEST_F(PtyTest, PausesComposeAtMostThirtyFramesASecond) {
  p_->WaitForKey(0);
  Output();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 120; ++i) {
    p_->screen.WriteCell(1, 1, Cell{'o', static_cast<uint8_t>(1 + i % 15)});
    p_->Delay(2);
  }
  p_->screen.WriteCell(1, 1, Cell{'o', 0x1F});
  p_->WaitForKey(0);
  const auto elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  const std::string out = Output();
  int frames = 0;
  for (size_t at = out.find("38;2;"); at != std::string::npos; at = out.find("38;2;", at + 1)) ++frames;
  EXPECT_GE(frames, 2);
  EXPECT_LE(frames, elapsedMs * 1000 / TerminalPlatform::kFrameGapUs + 2) << elapsedMs << " ms";
  VTermOracle term;
  p_->Invalidate();
  p_->WaitForKey(0);
  term.Feed(Output("o"));
  EXPECT_EQ(term.Mismatch(p_->screen, p_->video, ColourMode::Truecolor), "");
}

// A screen shown "later" goes out only once it has stood for a frame gap:
// replaced sooner it is never sent; standing longer, the next Flush sends
// it.
TEST_F(PtyTest, AScreenShownLaterIsNotSentWhenReplacedWithinAFrameGap) {
  p_->WaitForKey(0);
  Output();
  p_->screen.Write("progress");
  p_->FlushLater();
  p_->Flush();
  p_->screen.ClrScr();
  p_->screen.Write("status");
  p_->WaitForKey(0);
  const std::string quick = Output("status");
  EXPECT_EQ(quick.find("progress"), std::string::npos) << quick;

  p_->screen.Write(" progress");
  p_->FlushLater();
  std::this_thread::sleep_for(std::chrono::milliseconds(TerminalPlatform::kFrameGapMs + 20));
  p_->Flush();
  EXPECT_NE(Output("progress").find("progress"), std::string::npos);
}

// Behind the notice the program stands still: a pause does not run out
// and keys typed are dropped; once the terminal is large enough the pause
// goes on and the screen comes back.
TEST_F(PtyTest, SmallTerminalHoldsTheProgramBehindANotice) {
  p_.reset();
  close(master_);
  close(slave_);
  close(pipe_[0]), close(pipe_[1]);
  Open(60, 20);
  std::atomic<bool> paused{false};
  uint8_t key = 0;
  std::thread program([&] {
    p_->screen.Write("obsah");
    p_->Delay(50);
    paused = true;
    key = p_->ReadKey();
  });
  const std::string notice = Output("20)");
  EXPECT_NE(notice.find("Zvětšete okno terminálu na 80x25"), std::string::npos);
  EXPECT_NE(notice.find("(nyní 60x20)"), std::string::npos);
  EXPECT_EQ(notice.find("obsah"), std::string::npos);
  Type("x");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(paused) << "the pause ran out behind the notice";

  winsize ws{};
  ws.ws_col = 100;
  ws.ws_row = 30;
  ioctl(master_, TIOCSWINSZ, &ws);
  Signal(SIGWINCH);
  const std::string back = Output("obsah");
  Type("y");
  program.join();
  EXPECT_TRUE(paused);
  EXPECT_EQ(key, 'y') << "a key typed behind the notice reached the program";
  VTermOracle term(30, 100);
  term.Feed(back);
  EXPECT_EQ(term.Mismatch(p_->screen, p_->video, ColourMode::Truecolor, 10, 2), "");
}

// Two bells at once ring once; once the gap has passed a bell rings again.
// (The bell asked for: the machine's own sound device stays out of it.)
TEST_F(PtyTest, SoundRingsTheBellAtMostEveryFewHundredMs) {
  sound::SoundOptions bell;
  bell.wish = sound::SoundWish::Bell;
  p_->SetSoundOptions(bell);
  p_->Sound(440);
  p_->Sound(880);
  p_->NoSound();
  EXPECT_EQ(Output("\a"), "\a");
  std::this_thread::sleep_for(std::chrono::milliseconds(TerminalPlatform::kBellGapMs + 50));
  p_->Sound(440);
  EXPECT_EQ(Output("\a"), "\a");
}

}  // namespace
}  // namespace platform::terminal
