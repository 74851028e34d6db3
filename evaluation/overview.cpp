#include "evaluation/overview.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/pascal_format.h"
#include "screen_kit/colours.h"
#include "screen_kit/screen_kit.h"

namespace evaluation {
namespace {

using kit::DGR;
using kit::LGR;
using kit::WHT;
using platform::Cp;

constexpr uint8_t kLine = 0xC4;
constexpr int kGridLeft = 4, kGridRight = 77, kGridFirstY = 8, kGridStep = 7;
constexpr int kMaxRecommendable = 99;

using kit::WriteAt;

// A character's cell is written as it is, never obeyed as a control code.
void PutCell(platform::TextScreen& s, int x, int y, uint8_t ch, uint8_t attr) {
  if (x >= 1 && x <= platform::kScreenCols && y >= 1 && y <= platform::kScreenRows) s.WriteCell(x, y, {ch, attr});
}

uint8_t Attr(const platform::TextScreen& s) { return s.TextAttr(); }

// Every code that the course teaches, in code order.
template <typename F>
void ForEachPlaced(const course_data::CharTable& table, F&& f) {
  int k = 0;
  for (int c = 32; c <= 255; ++c)
    if (table[c].lesson != 0) f(static_cast<uint8_t>(c), GridCell(k++));
}

// A result as a share of its requirement, in the four columns after its label.
std::string Percent(double v) { return platform::RealStr(v, 4, 0); }

const std::string kNotAvailable = " N/A  ";
const std::string kCool = " cool!";

}  // namespace

GridPos GridCell(int k) {
  constexpr int perLine = kGridRight - kGridLeft + 1;
  return {kGridLeft + k % perLine, kGridFirstY + kGridStep * (k / perLine)};
}

CharBars BarsOf(const course_data::CharStat& stat, const course_data::LessonLimitValues& limits) {
  CharBars bars;
  if (stat.timeMs == 0) return bars;
  // Damaged statistics (no hits but a time) read as infinitely slow and
  // error-free rather than dividing by zero.
  const double cpm = stat.hits / (stat.timeMs / 60000.0);
  const double err = stat.hits > 0 ? 100.0 * stat.errors / stat.hits : 0;
  const double minSpeed = limits.minSpeed, maxErr = limits.maxErrorPct;
  auto set = [&](int i, uint8_t ch, uint8_t attr) { bars.cell[i] = {true, ch, attr}; };

  // Every typed character has a grey bar of at least one cell.
  set(0, stat.errors > 0 ? kBarGlyph : ' ', kBarOnGrey);

  if (cpm < 1.25 * minSpeed)
    set(1, err > 0.75 * maxErr ? kBarGlyph : ' ', kBarOnGrey);
  else if (err > 0.75 * maxErr)
    set(1, kBarGlyph, kBarOnLight);

  if (cpm < 0.75 * minSpeed) {
    bars.weak = true;
    bars.pointsLost = 1;
    if (err > 1.25 * maxErr) {
      set(2, kBarGlyph, kBarOnGrey);
      bars.pointsLost = 2;
    } else {
      set(2, ' ', kBarOnGrey);
    }
  } else if (err > 1.25 * maxErr) {
    set(2, kBarGlyph, kBarOnLight);
    bars.weak = true;
    bars.pointsLost = 1;
  }
  return bars;
}

int WeakestLesson(const LessonTally& tally, int lessonNo, char lessonKind) {
  // Ratios exist for the lessons up to the one typed; others count as 0.
  const int computed = std::clamp(lessonNo, 0, 255);
  int limit = lessonNo + (lessonKind != 'D' ? 1 : 0);
  limit = std::min(limit, kMaxRecommendable);
  int weakest = 0;
  double best = 0;
  for (int l = 1; l <= limit; ++l) {
    const double ratio = l <= computed && tally.typed[l] != 0 ? static_cast<double>(tally.weak[l]) / tally.typed[l] : 0;
    if (ratio > best) {
      best = ratio;
      weakest = l;
    }
  }
  return weakest;
}

void DrawOverviewFrame(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  s.TextBackground(LGR);
  s.TextColor(DGR);
  s.ClrScr();

  kit::DrawBox(p, 2, 1, 46, 4, kit::kRaised);
  s.TextColor(DGR);
  WriteAt(s, 3, 2, Cp(" Na základě celkové analýzy dnešního psaní"));
  WriteAt(s, 3, 3, Cp(" Vám doporučuji zopakování lekce číslo   ."));

  kit::DrawBox(p, 49, 1, 79, 4, kit::kRaised);
  s.TextColor(DGR);
  // The legend of the bars: what a cell of each kind means.
  WriteAt(s, 50, 2, " \x19" + Cp(" to je │  ") + "\x19" + Cp(" jakž │ ▄ ") + "\x11" + Cp("─ no"));
  WriteAt(s, 50, 3, Cp(" ▄ super │  █ takž │ █ hrůza"));

  for (auto [l, t, r, b] : {std::array{2, 5, 79, 11}, std::array{2, 12, 79, 18}, std::array{2, 19, 40, 25},
                            std::array{43, 19, 79, 25}}) {
    kit::DrawBox(p, l, t, r, b, kit::kRaised);
  }

  s.TextColor(DGR);
  WriteAt(s, 45, 20, Cp("CELK. VÝSLEDKY V % MIN. POŽADAVKŮ"));
  WriteAt(s, 45, 21, std::string(33, '\xCD'));
  WriteAt(s, 45, 23, Cp("Rychlost: 000 %  Plynulost: 000 %"));
  WriteAt(s, 45, 24, Cp("Přesnost: 000 %  COOLatost: 000 %"));

  WriteAt(s, 4, 20, Cp("Šedé sloupečky znázorňují rychlost,"));
  WriteAt(s, 4, 21, Cp("červené přesnost... \"lepší\" hodnoty"));
  WriteAt(s, 4, 22, Cp("odpovídají nižším sloupečkům. Další"));
  WriteAt(s, 4, 23, Cp("údaje o příslušných znacích získáte"));
  WriteAt(s, 4, 24, Cp("jejich napsáním, návrat = mezerník."));
}

void ShowOverview(platform::Platform& p, const ResultsInput& in, ResultsState& state) {
  platform::TextScreen& s = p.screen;
  const course_data::CharTable& table = in.charTable;
  const course_data::CharStats& stats = in.charStats;
  s.FullWindow();
  s.TextBackground(LGR);

  s.TextColor(DGR);
  ForEachPlaced(table, [&](uint8_t c, GridPos g) {
    PutCell(s, g.x, g.y + 2, c, Attr(s));
    PutCell(s, g.x, g.y + 1, kLine, Attr(s));
  });

  p.video.blink = false;

  LessonTally tally;
  for (int c = 33; c <= 255; ++c)
    if (table[c].lesson != 0 && stats[c].hits != 0) ++tally.typed[table[c].lesson];

  int possible = 0, reached = 0;
  ForEachPlaced(table, [&](uint8_t c, GridPos g) {
    if (c == ' ' || stats[c].timeMs == 0) return;
    const CharBars bars = BarsOf(stats[c], in.limits);
    possible += 2;
    reached += 2 - bars.pointsLost;
    for (int i = 0; i < 3; ++i)
      if (bars.cell[i].written) PutCell(s, g.x, g.y - i, bars.cell[i].ch, bars.cell[i].attr);
    // A character of the lesson after the one typed is still new to the typist.
    if (bars.weak && table[c].lesson != in.lessonNo + 1) ++tally.weak[table[c].lesson];
  });

  state.weakestLesson = WeakestLesson(tally, in.lessonNo, in.lessonKind);

  const course_data::AttemptMeasures& m = in.measures;
  const course_data::LessonLimitValues& lim = in.limits;
  s.TextColor(DGR);
  {
    std::string text = kNotAvailable;
    if (in.attemptKeystrokes != 0) {
      const double v = lim.minSpeed == 0 ? 0 : 100.0 * m.speed / lim.minSpeed;
      text = lim.minSpeed == 0 || v >= 1000 ? kCool : Percent(v);
    }
    WriteAt(s, 54, 23, text);
  }
  {
    const double v = m.errorPct == 0 ? 0 : 100.0 * lim.maxErrorPct / m.errorPct;
    if (m.errorPct == 0 || v >= 1000)
      WriteAt(s, 54, 24, in.attemptKeystrokes > 0 ? kCool : kNotAvailable);
    else
      WriteAt(s, 54, 24, Percent(v));
  }
  {
    const double v = m.variation == 0 ? 0 : 100.0 * lim.maxVariation / m.variation;
    if (m.variation == 0 || v >= 1000)
      WriteAt(s, 72, 23, m.variationChars > 1 ? kCool : kNotAvailable);
    else
      WriteAt(s, 72, 23, Percent(v));
  }
  if (possible == 0)
    WriteAt(s, 72, 24, kNotAvailable);
  else if (reached == possible)
    WriteAt(s, 72, 24, kCool);
  else
    WriteAt(s, 72, 24, Percent(100.0 * reached / possible));

  s.TextColor(WHT);
  if (state.weakestLesson != 0) {
    WriteAt(s, 42, 3, platform::IntStr(state.weakestLesson, 2));
    for (int row : {10, 17})
      for (int x = kGridLeft; x <= kGridRight; ++x) {
        const uint8_t ch = s.ReadCell(x, row).ch;
        if (table[ch].lesson == state.weakestLesson) PutCell(s, x, row, ch, Attr(s));
      }
    if (state.weakestLesson != in.storedRecommendation && !state.recommendationStored && in.openedAfterAttempt)
      StoreRecommendedLesson(in, state);
  } else {
    s.TextColor(DGR);
    WriteAt(s, 4, 3,
            Cp(in.attemptKeystrokes != 0 ? "můžu klidně říct, že jste fakt dost COOL."
                                         : "můžu klíďo říct, že jste nenapsal(a) nic."));
  }

  s.FullWindow();
  kit::ParkCursor(p);
}

void StoreRecommendedLesson(const ResultsInput& in, ResultsState& state) {
  // Set first: a failed write is not tried again within this call.
  state.recommendationStored = true;
  course_data::StoreRecommendedLesson(in.recordPath, state.weakestLesson);
}

}  // namespace evaluation
