#include "shell/main_screen.h"

#include <array>

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/pascal_format.h"
#include "rules/completion_estimate.h"
#include "screen_kit/screen_kit.h"
#include "shell/estimate.h"
#include "shell/progress_chart.h"
#include "shell/tutor.h"
#include "shell/typist.h"

namespace shell {
namespace {

using platform::Cp;

constexpr int kNameShown = 9;

void Put(platform::TextScreen& s, int col, int row, uint8_t glyph) {
  s.WriteCell(col, row, {glyph, s.TextAttr()});
}

// The name, at most nine characters, and the lessons passed as the record
// tells them now.
void WriteNameAndLessons(Tutor& t) {
  platform::TextScreen& s = t.platform.screen;
  s.TextColor(8);
  kit::WriteOnScreenAt(s, 17, 3, t.typistName.substr(0, kNameShown));
  ReadTypistHeader(t);
  kit::WriteOnScreenAt(s, 73, 3, platform::ZeroPadded(t.lesson.lessonNo, 3));
}

}  // namespace

void DrawStatusFrame(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  s.ClrScr();
  kit::OpenBox(p, 2, 1, 79, 25, kit::kSunken);
  kit::OpenTitledBox(p, 4, 2, 27, 4, kit::kRaised, Cp(" Písař(ka):          "));
  kit::OpenTitledBox(p, 30, 2, 61, 4, kit::kRaised, Cp(" Odhad konce:                "));
  kit::OpenTitledBox(p, 64, 2, 77, 4, kit::kRaised, Cp(" Lekce:    "));
  s.FullWindow();
}

void ShowStatusLine(Tutor& t) {
  platform::TextScreen& s = t.platform.screen;
  s.TextColor(8);
  kit::WriteOnScreenAt(s, 17, 3, t.typistName.substr(0, kNameShown));
  kit::WriteOnScreenAt(s, 45, 3, rules::EstimateText(t.estimateMonth, t.estimateYear));
  ReadTypistHeader(t);
  kit::WriteOnScreenAt(s, 73, 3, platform::ZeroPadded(t.lesson.lessonNo, 3));
}

void DrawMainScreen(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  DrawStatusFrame(p);
  kit::OpenBox(p, 4, 5, 77, 24, kit::kRaised);
  // Frames leave the dark colour: the chart's lines and scales are in it.
  const std::string errors = " % chyb", speeds = Cp("úh./min");
  kit::WriteOnScreenAt(s, 5, 6, errors + std::string(69 - 5 - errors.size(), ' ') + speeds);

  for (int row = 8; row <= 22; ++row) {
    const bool tick = row % 2 == 0;
    Put(s, 11, row, tick ? 0xB4 : 0xB3);  // ┤ │
    Put(s, 71, row, tick ? 0xC3 : 0xB3);  // ├ │
  }
  kit::WriteOnScreenAt(s, 11, 22, Cp("┼─────────┬─────────┬─────────┬─────────┬─────────┬─────────┼"));
  for (int k = 0; k <= 7; ++k) kit::WriteOnScreenAt(s, 6, 22 - 2 * k, platform::RealStr(k / 5.0, 4, 2));

  s.TextColor(15);
  Put(s, 7, 7, 190);
  s.TextColor(0);
  Put(s, 74, 7, 254);
  kit::ParkCursor(p);
}

void ShowMainScreen(Tutor& t) {
  DrawMainScreen(t.platform);
  WriteNameAndLessons(t);
  DrawProgressChart(t.platform, TypistRecordPath(t), t.lesson.lessonNo,
                    ChartCourseOf(t.configuration, t.exercises.lessonCount));
  kit::ParkCursor(t.platform);
  ShowStatusLine(t);
}

}  // namespace shell
