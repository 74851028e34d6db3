#include "platform/terminal/terminal_platform.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "platform/cp852.h"
#include "platform/errors.h"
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

TEST_F(PtyTest, EndSignalEndsTheNextWaitBeforeAnythingElse) {
  p_->screen.Write("never shown");
  Signal(SIGTERM);
  try {
    p_->WaitForKey(-1);
    FAIL() << "no ProgramExit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.exitCode, 128 + SIGTERM);
  }
  EXPECT_EQ(Output(), "");
}

TEST_F(PtyTest, HangUpEndsTheProgramInsteadOfWaitingForever) {
  close(master_);
  master_ = -1;
  EXPECT_THROW(p_->ReadKey(), ProgramExit);
}

TEST_F(PtyTest, SmallTerminalGetsANoticeUntilItGrows) {
  p_.reset();
  close(master_);
  close(slave_);
  close(pipe_[0]), close(pipe_[1]);
  Open(60, 20);
  p_->screen.Write("obsah");
  p_->WaitForKey(0);
  const std::string notice = Output("20)");
  EXPECT_NE(notice.find("Zvětšete okno terminálu na 80x25"), std::string::npos);
  EXPECT_NE(notice.find("(nyní 60x20)"), std::string::npos);
  EXPECT_EQ(notice.find("obsah"), std::string::npos);

  winsize ws{};
  ws.ws_col = 100;
  ws.ws_row = 30;
  ioctl(master_, TIOCSWINSZ, &ws);
  Signal(SIGWINCH);
  p_->WaitForKey(0);
  p_->WaitForKey(0);
  VTermOracle term(30, 100);
  term.Feed(Output("obsah"));
  EXPECT_EQ(term.Mismatch(p_->screen, p_->video, ColourMode::Truecolor), "");
}

TEST_F(PtyTest, SoundRingsTheBellAtMostEveryFewHundredMs) {
  p_->Sound(440);
  p_->Sound(880);
  p_->NoSound();
  EXPECT_EQ(Output("\a"), "\a");
}

}  // namespace
}  // namespace platform::terminal
