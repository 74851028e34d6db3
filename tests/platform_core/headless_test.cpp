/*
 * Checks the headless platform that other tests run on, and the number formatting. Keys are
 * scripted in advance and time is virtual: it moves only through waits, delays and key reads, so
 * the expected times are exact. RunHeadless turns the exceptions that end a program into a result
 * that can be compared.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include "platform/cp852.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"

using platform::HeadlessPlatform;

namespace {

TEST(Headless, RelativeKeysArriveAfterThePreviousKeyWasRead) {
  HeadlessPlatform p;
  p.Press('a', 500).Press('b', 300);
  EXPECT_FALSE(p.KeyPressed());
  EXPECT_FALSE(p.WaitForKey(200));
  // A wait that times out uses up its whole time, here 200 ms. The next one stops at 500, when the
  // key arrives.
  EXPECT_EQ(p.NowMs(), 200);
  EXPECT_TRUE(p.WaitForKey(-1));
  EXPECT_EQ(p.NowMs(), 500);
  p.Delay(1000);  // the program is busy: b is pressed 300 ms after a was read
  EXPECT_EQ(p.ReadKey(), 'a');
  EXPECT_EQ(p.NowMs(), 1500);
  EXPECT_FALSE(p.KeyPressed());
  EXPECT_EQ(p.ReadKey(), 'b');
  // The 300 ms count from the reading of "a" at 1500, not from its arrival at 500.
  EXPECT_EQ(p.NowMs(), 1800);
  EXPECT_THROW(p.ReadKey(), platform::ScriptExhausted);
}

TEST(Headless, AbsoluteKeysAndTheVirtualTimeOfDay) {
  HeadlessPlatform p(platform::TimeOfDay{23, 59, 59, 900});
  p.PressAt(50, 'x').Extended(72, 0);
  // From 23:59:59.900, 150 ms lead to 00:00:00.050, and both keys are due by then. The extended
  // key is read as two bytes, 0 and its scan code.
  p.Delay(150);
  EXPECT_TRUE(p.KeyPressed());
  EXPECT_EQ(p.ReadKey(), 'x');
  EXPECT_EQ(p.ReadKey(), 0);
  EXPECT_EQ(p.ReadKey(), 72);
  const platform::TimeOfDay t = p.Time();  // past midnight
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.ms, 50);
}

TEST(Headless, RunHeadlessTurnsEndingsIntoResults) {
  HeadlessPlatform p;
  auto exit3 = platform::RunHeadless(p, [](platform::Platform&) -> int { throw platform::ProgramExit{3}; });
  EXPECT_EQ(exit3.exitCode, 3);
  auto runError = platform::RunHeadless(p, [](platform::Platform&) -> int {
    throw platform::RunError(106, "Read .\\Setup.VX2");
  });
  EXPECT_EQ(runError.exitCode, 106);
  EXPECT_EQ(runError.runErrorReport, "Runtime error 106 (invalid numeric format): Read .\\Setup.VX2");
  // No keys are queued, so the read ends the run; this is reported in a flag of its own and not as
  // an exit code.
  auto waits = platform::RunHeadless(p, [](platform::Platform& m) { return static_cast<int>(m.ReadKey()); });
  EXPECT_TRUE(waits.scriptExhausted);
}

TEST(Headless, ScreenTextShowsTheGlyphsOfTheFontInUse) {
  HeadlessPlatform p;
  p.screen.Write(platform::Cp("Čau ") + "\xBE");
  EXPECT_EQ(p.TextAt(1, 1, 5), "Čau ż");
  p.video.LoadProgramFont();
  EXPECT_EQ(p.TextAt(1, 1, 5), "Čau ●");
}

TEST(PascalFormat, WidthsAndDecimals) {
  EXPECT_EQ(platform::IntStr(5, 3), "  5");
  // The width is a minimum: a longer number is shown whole and never cut to fit.
  EXPECT_EQ(platform::IntStr(-1234, 3), "-1234");
  EXPECT_EQ(platform::RealStr(1.1747, 0, 2), "1.17");
  EXPECT_EQ(platform::RealStr(3.14159, 7, 3), "  3.142");
  // Rounded as printf rounds the double's exact value: halves that are
  // exact go to the even digit, a "half" stored below it goes down.
  const struct {
    // 2.675 is stored slightly below its decimal value and so gives 2.67, while 0.375 is exact and
    // goes to the even 0.38. A negative number of decimals acts like none.
    double v;
    int width, decimals;
    const char* shown;
  } reals[] = {{0.125, 0, 2, "0.12"},    {0.375, 0, 2, "0.38"}, {2.675, 0, 2, "2.67"},
               {99.95, 4, 1, "100.0"},   {2.5, 2, 0, " 2"},     {3.5, 0, 0, "4"},
               {-0.004, 6, 2, " -0.00"}, {7.0, 4, -1, "   7"},  {1e20, 0, 0, "100000000000000000000"},
               {-0.0, 5, 1, " -0.0"},    {0.045, 0, 2, "0.04"}, {1e15 - 0.5, 0, 1, "999999999999999.5"}};
  for (const auto& r : reals) EXPECT_EQ(platform::RealStr(r.v, r.width, r.decimals), r.shown) << r.v;
  // Too long for the field's buffer: cut at 63 characters, as always.
  const std::string huge = platform::RealStr(1e300, 0, 2);
  EXPECT_EQ(huge.size(), 63u);
  EXPECT_EQ(huge.substr(0, 4), "1000");
  EXPECT_EQ(platform::RoundHalfEven(2.5), 2);
  EXPECT_EQ(platform::RoundHalfEven(3.5), 4);
  // The fraction is dropped towards zero; rounding down would give -3.
  EXPECT_EQ(platform::Trunc(-2.7), -2);
}

}  // namespace
