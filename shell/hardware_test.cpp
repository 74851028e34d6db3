#include "shell/hardware_test.h"

#include <cstdint>
#include <random>
#include <string>

#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/dos_path.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"
#include "screen_kit/pictures.h"
#include "screen_kit/screen_kit.h"

namespace shell {
namespace {

using platform::Cp;
using platform::TextScreen;

constexpr char kProbeName[] = "$$$.$$$";
constexpr int kDayMs = 24 * 3600 * 1000;

// The mark in the Passed or the Failed column of a test row.
void Mark(TextScreen& s, int row, bool passed) {
  s.TextColor(12);
  kit::WriteAt(s, passed ? 39 : 48, row, Cp("██"));
}

// Pascal's TextColor and TextBackground for the noise: colour 16 blinks
// black, background 8 is black.
void NoiseColours(TextScreen& s, int fg, int bg) {
  s.TextColor(fg > 15 ? (fg & 15) | 128 : fg);
  s.TextBackground(bg & 7);
}

void Step(platform::Platform& p) {
  kit::ParkCursor(p);
  p.Delay(1);
}

// A stick figure of three rows of three cells.
void Figure(TextScreen& s, int col, int row, const char* const rows[3]) {
  for (int i = 0; i < 3; ++i) kit::WriteAt(s, col, row + i, Cp(rows[i]));
}

void AnimationA(platform::Platform& p) {
  TextScreen& s = p.screen;
  static const char* const kJump[3] = {"\\o/", " | ", "/ \\"};
  static const char* const kStand[3] = {" o ", "/|\\", "/ \\"};
  static const char* const kBlank[3] = {"   ", "   ", "   "};
  for (int step = 1; step <= 65; ++step) {
    const int phase = step / 10 % 4;
    s.TextColor(8);  // parking the cursor left colour 7, the background's
    Figure(s, 60, 11, phase == 0 ? kStand : kBlank);
    Figure(s, 66, 10, phase == 1 || phase == 3 ? kJump : kBlank);
    Figure(s, 72, 11, phase == 2 ? kStand : kBlank);
    Step(p);
  }
}

void AnimationB(platform::Platform& p, bool writeOk) {
  TextScreen& s = p.screen;
  static const char* const kPose[2][3] = {{" o", "/|", "/ "}, {"o ", "|\\", " \\"}};
  for (int step = 1; step <= 50; ++step) {
    const int phase = step / 10 % 2;
    s.TextColor(8);
    for (int i = 0; i < 3; ++i) kit::WriteAt(s, 71, 15 + i, Cp(kPose[phase][i]));
    Step(p);
  }
  if (writeOk) {
    s.TextColor(8);
    kit::WriteAt(s, 69, 14, "    ");
    kit::WriteAt(s, 69, 15, " o/ ");
    kit::WriteAt(s, 69, 16, "/|  ");
    kit::WriteAt(s, 69, 17, "/\\  ");
  }
  kit::WriteAt(s, 71, 17, "  ");
}

void AnimationC(platform::Platform& p) {
  TextScreen& s = p.screen;
  static const char* const kCloud[3] = {"( ´ `  ´ ` )", "{ ` ´ ` ´  }", "(  `´  `´  )"};
  for (int step = 1; step <= 50; ++step) {
    s.TextColor(8);
    kit::WriteAt(s, 62, 21, Cp(kCloud[step / 10 % 3]));
    Step(p);
  }
}

// The speed probe: a 16-bit counter counted up 32767 times.
int TimeTheLoop(platform::Platform& p) {
  const platform::TimeOfDay start = p.Time();
  volatile uint16_t counter = 0;
  for (int i = 0; i < 32767; ++i) counter = static_cast<uint16_t>(counter + 1);
  return ElapsedMs(start, p.Time());
}

void Fail(HardwareChecks& c, bool& check) {
  check = false;
  c.allOk = false;
}

}  // namespace

bool VideoPasses(const platform::Platform::DisplayCaps& display) {
  return display.colour && display.cols >= platform::kScreenCols && display.rows >= platform::kScreenRows;
}

bool CanCreateFileHere() { return platform::dos::CanCreateFile(kProbeName); }

int ElapsedMs(const platform::TimeOfDay& from, const platform::TimeOfDay& to) {
  const int ms = to.TotalMs() - from.TotalMs();
  return ms < 0 ? ms + kDayMs : ms;
}

HardwareChecks RunHardwareChecks(platform::Platform& p) {
  TextScreen& s = p.screen;
  HardwareChecks c;
  std::mt19937 random(static_cast<uint32_t>(p.Time().TotalMs()));
  auto rnd = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };

  if (!VideoPasses(p.Display())) Fail(c, c.videoOk);
  p.SetTextMode3();
  const auto picture = kit::HardwareTestPicture();
  kit::Uncrunch(p, picture.data(), picture.size());

  s.TextBackground(7);
  s.TextColor(8);
  kit::WriteAt(s, 66, 7, Cp("■──"));
  for (int i = 0; i < 500; ++i) {
    const int col = 63 + rnd(9), row = 4 + rnd(2);
    NoiseColours(s, 1 + rnd(16), 1 + rnd(8));
    s.GotoXY(col, row);
    s.WriteChar(static_cast<uint8_t>(32 + rnd(223)));
  }
  s.TextBackground(7);
  s.TextColor(8);
  kit::WriteAt(s, 63, 4, "   O  O   ");
  kit::WriteAt(s, 63, 5, Cp(c.videoOk ? " └──────┘ " : " ┌──────┐ "));
  kit::WriteAt(s, 66, 7, "o -");
  Mark(s, 11, c.videoOk);

  const int64_t free = p.DiskFree();
  if (free < kMinFreeBytes) Fail(c, c.diskSpaceOk);
  AnimationA(p);
  if (!c.diskSpaceOk) {
    s.TextColor(8);
    for (int row = 10; row <= 12; ++row) kit::WriteAt(s, 66, row, "   ");
    kit::WriteAt(s, 70, 13, Cp("__o/--_"));
  }
  Mark(s, 13, c.diskSpaceOk);

  if (!CanCreateFileHere()) Fail(c, c.diskWriteOk);
  AnimationB(p, c.diskWriteOk);
  Mark(s, 15, c.diskWriteOk);

  s.TextColor(8);
  kit::WriteAt(s, 52, 20, " 1 + 1 = ? ");
  kit::WriteAt(s, 55, 21, "o");
  kit::WriteAt(s, 55, 22, "|");

  if (TimeTheLoop(p) > kMaxLoopMs) Fail(c, c.cpuOk);
  AnimationC(p);
  s.TextColor(8);
  if (c.cpuOk) {
    kit::WriteAt(s, 61, 20, "2.0000000000");
  } else {
    random.seed(static_cast<uint32_t>(p.Time().TotalMs()));
    kit::WriteAt(s, 61, 20, platform::RealStr(2.0 + 1.0 / (1 + rnd(65535)), 12, 10));
  }
  s.TextColor(15);
  kit::WriteAt(s, 62, 21, Cp("────────────"));
  Mark(s, 17, c.cpuOk);
  s.TextColor(15);
  kit::WriteAt(s, 40, 22, c.allOk ? "passed" : "failed");

  p.DropKeys();
  s.TextColor(7);
  kit::ParkCursor(p);
  return c;
}

void HardwareTest(platform::Platform& p) {
  const HardwareChecks c = RunHardwareChecks(p);
  if (c.allOk) {
    // 50 pauses of 5 ms that a key cuts short, in one wait.
    p.WaitForKey(250);
    p.DropKeys();
    return;
  }
  p.WaitForKey(-1);
  p.DropKeys();
  TextScreen& s = p.screen;
  s.TextColor(7);
  s.TextBackground(0);
  s.ClrScr();
  if (!c.videoOk) s.WriteLn("- an EGA/VGA graphic card required");
  if (!c.diskSpaceOk) s.WriteLn("- at least 10 kB of free disk space required");
  if (!c.diskWriteOk) s.WriteLn("- rights for read/write from/to disk required");
  if (!c.cpuOk) s.WriteLn("- faster CPU is highly recommended");
  s.WriteLn("Q7's HTEST error: Some old crock detected on your desk ;-)");
  p.DropKeys();
  throw platform::ProgramExit{0};
}

}  // namespace shell
