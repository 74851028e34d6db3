#include "evaluation/char_detail.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/confusions.h"
#include "platform/cp852.h"
#include "platform/pascal_format.h"
#include "screen_kit/colours.h"
#include "screen_kit/screen_kit.h"

namespace evaluation {
namespace {

using kit::BLK;
using kit::DGR;
using kit::LGR;
using kit::RED;
using kit::WHT;
using platform::Cp;
using platform::IntStr;
using platform::RealStr;

using kit::WriteAt;

std::string Repeat(std::string_view piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

// The page's 25 rows: the left column in columns 2-32, the right one in
// 35-79 (UTF-8).
std::vector<std::string> Template() {
  const std::string leftTop = "┌" + Repeat("─", 29) + "┐", leftBottom = "└" + Repeat("─", 29) + "┘";
  const std::string rightTop = "┌" + Repeat("─", 43) + "┐", rightBottom = "└" + Repeat("─", 43) + "┘";
  const std::string rightEmpty = "│" + std::string(43, ' ') + "│";
  const std::string fingerFigures = "│             0 úhozů za minutu, 0.00% chyb │";
  const std::array<std::array<std::string, 2>, 25> rows = {{
      {leftTop, rightTop},
      {"│ DETAILNÍ ANALÝZA PRO ZNAK   │", "│ III. Dosažený aktuální výkon              │"},
      {leftBottom, "│───────────────────────────────────────────│"},
      {leftTop, "│ A. Rychlost: 0000 úh/min, min=000 (0000%) │"},
      {"│ I. Všeobecné informace      │", rightEmpty},
      {"│─────────────────────────────│", "│ B. Přesnost: 0.00% chyb, max=0.00 (0000%) │"},
      {"│ znak vyučován v lekci       │", rightBottom},
      {"│ nutných úhozů k napsání     │", rightTop},
      {"│ používaných prstů           │", "│ IV. Statistika pro použité prsty          │"},
      {"│─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─│", "│───────────────────────────────────────────│"},
      {"│ % četnost v textu           │", "│ 1. nepoužit                               │"},
      {leftBottom, fingerFigures},
      {leftTop, "│ 2. nepoužit                               │"},
      {"│ II. Využití prstů           │", fingerFigures},
      {"│─────────────────────────────│", "│ 3. nepoužit                               │"},
      {"│ levý malíček            x   │", fingerFigures},
      {"│ levý prsteníček         x   │", "│ 4. nepoužit                               │"},
      {"│ levý prostředníček      x   │", fingerFigures},
      {"│ levý ukazováček         x   │", rightBottom},
      {"│─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─ ─│", rightTop},
      {"│ pravý ukazováček        x   │", "│ Dodatek: absolutně nejslabší (vx2-rating) │"},
      {"│ pravý prostředníček     x   │", "│───────────────────────────────────────────│"},
      {"│ pravý prsteníček        x   │", "│ :(                                        │"},
      {"│ pravý malíček           x   │", fingerFigures},
      {leftBottom, rightBottom},
  }};
  std::vector<std::string> lines;
  for (const auto& [left, right] : rows) lines.push_back(" " + left + "  " + right + " ");
  lines.back().pop_back();  // the last row stops short of the corner, so nothing scrolls
  return lines;
}

// The row of finger f's mark in the left column.
int FingerRow(int finger) { return finger <= 4 ? 15 + finger : 16 + finger; }

// An error rate in four columns: two decimals while they fit.
std::string ErrorRateText(double rate) {
  if (rate >= 100) return " 100";
  return rate <= 9.99 ? RealStr(rate, 4, 2) : RealStr(rate, 4, 1);
}

// A finger's keystrokes per minute and error rate on row y, each red
// beyond its limit.
void ShowFingerFigures(platform::TextScreen& s, const FingerStat& st, const course_data::LessonLimitValues& limits,
                       int y) {
  const double kpm = st.fingerTimeMs > 0 ? 60000.0 * st.fingerHits / st.fingerTimeMs : 0;
  const double rate = st.fingerHits > 0 ? 100.0 * st.fingerErrors / st.fingerHits : 0;
  s.TextColor(kpm < limits.minSpeed ? RED : BLK);
  WriteAt(s, 46, y, RealStr(kpm, 4, 0));
  s.TextColor(rate > limits.maxErrorPct ? RED : BLK);
  WriteAt(s, 68, y, ErrorRateText(rate));
}

std::string FingerLabel(int finger) { return FingerSideWord(finger) + " " + FingerName(finger); }

// The free row of the performance box: the keys hit instead of c, most
// frequent first, as many as fit; the keys in red, the rest in dark grey.
void ShowConfusions(platform::TextScreen& s, const course_data::CharConfusions& confusions, uint8_t c) {
  constexpr int kFirst = 37, kLast = 77;
  const std::vector<course_data::Confusion> keys = confusions.Of(c);
  int x = kFirst;
  const auto put = [&](const std::string& text, uint8_t colour) {
    s.TextColor(colour);
    WriteAt(s, x, 5, text);
    x += static_cast<int>(text.size());
  };
  if (keys.empty()) return;
  put(Cp("místo ") + std::string(1, static_cast<char>(c)) + ":", DGR);
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string key = keys[i].key == ' ' ? Cp("mezera") : std::string(1, static_cast<char>(keys[i].key));
    const std::string times = " " + IntStr(keys[i].count) + Cp("×");
    const std::string more = i + 1 < keys.size() ? "," : "";
    // Room is kept for the " ..." that says more keys were hit.
    const int need = 1 + static_cast<int>(key.size() + times.size() + more.size());
    if (x + need - 1 > kLast - (more.empty() ? 0 : 4)) {
      put(" ...", DGR);
      break;
    }
    put(" ", DGR);
    put(key, RED);
    put(times + more, DGR);
  }
}

}  // namespace

bool HasDetail(const course_data::CharStat& stat, uint8_t c) {
  return stat.hits > 0 && stat.timeMs > 0 && c >= 33 && c <= 254;
}

void DrawCharacterFrame(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  s.TextBackground(LGR);
  s.TextColor(DGR);
  s.ClrScr();
  const std::vector<std::string> lines = Template();
  for (size_t i = 0; i < lines.size(); ++i) WriteAt(s, 1, static_cast<int>(i) + 1, Cp(lines[i]));
  for (auto [l, t, r, b] : {std::array{2, 1, 32, 3}, std::array{2, 4, 32, 12}, std::array{2, 13, 32, 25},
                            std::array{35, 1, 79, 7}, std::array{35, 8, 79, 19}, std::array{35, 20, 79, 25}}) {
    kit::DrawBox(p, l, t, r, b, kit::kRaised);
  }
}

void ShowCharacterDetail(platform::Platform& p, const ResultsInput& in, const FingerStats& fingers, uint8_t c) {
  const course_data::CharStat& stat = in.charStats[c];
  if (!HasDetail(stat, c)) return;
  platform::TextScreen& s = p.screen;
  const course_data::CharInfo& info = in.charTable[c];
  const course_data::LessonLimitValues& lim = in.limits;
  s.FullWindow();
  s.TextBackground(LGR);
  const double cpm = 60000.0 * stat.hits / stat.timeMs;
  const double err = 100.0 * stat.errors / stat.hits;

  s.TextColor(WHT);
  s.WriteCell(30, 2, {c, s.TextAttr()});
  s.TextColor(DGR);
  WriteAt(s, 29, 7, IntStr(info.lesson, 2));
  WriteAt(s, 30, 8, IntStr(info.strokes));

  std::vector<int> used;
  for (int f = 1; f <= kFingerCount; ++f) WriteAt(s, 28, FingerRow(f), "x");
  for (int f = 1; f <= kFingerCount; ++f)
    if (info.fingers & FingerBit(f)) {
      WriteAt(s, 28, FingerRow(f), "o");
      used.push_back(f);
    }
  WriteAt(s, 30, 9, IntStr(static_cast<int64_t>(used.size())));

  int64_t allHits = 0;
  for (int k = 32; k <= 255; ++k)
    if (in.charStats[k].hits > 0) allHits += in.charStats[k].hits;
  if (allHits > 0) WriteAt(s, 25, 11, RealStr(100.0 * stat.hits / allHits, 6, 2));

  s.TextColor(cpm < lim.minSpeed ? RED : BLK);
  WriteAt(s, 50, 4, RealStr(cpm, 4, 0));
  s.TextColor(DGR);
  WriteAt(s, 67, 4, IntStr(lim.minSpeed, 3));
  // A lesson without a speed requirement has no share of it to show.
  WriteAt(s, 72, 4, lim.minSpeed != 0 ? RealStr(100.0 * cpm / lim.minSpeed, 4, 0) : std::string(" ---"));

  s.TextColor(err > lim.maxErrorPct ? RED : BLK);
  WriteAt(s, 50, 6, ErrorRateText(err));
  s.TextColor(DGR);
  WriteAt(s, 66, 6, RealStr(lim.maxErrorPct, 4, 2));
  WriteAt(s, 72, 6, stat.errors == 0 ? std::string("okay!") : RealStr(100.0 * lim.maxErrorPct / err, 4, 0) + "%");

  s.TextColor(DGR);
  for (int j = 1; j <= 4; ++j) {
    WriteAt(s, 40, 2 * j + 9, Cp("nepoužit           "));
    WriteAt(s, 46, 2 * j + 10, "   0");
    WriteAt(s, 68, 2 * j + 10, "0.00");
  }
  // The box has four finger rows; a keyboard file may give a character more
  // fingers, and those would overwrite the box's frame.
  for (size_t j = 1; j <= used.size() && j <= 4; ++j) {
    const int f = used[j - 1];
    const int y = 2 * static_cast<int>(j) + 9;
    s.TextColor(BLK);
    WriteAt(s, 40, y, FingerLabel(f));
    ShowFingerFigures(s, fingers.finger[f], lim, y + 1);
  }

  // The row may still hold the keys of the character shown before.
  s.TextColor(DGR);
  WriteAt(s, 37, 5, std::string(41, ' '));
  if (in.confusions != nullptr) ShowConfusions(s, *in.confusions, c);

  if (!used.empty()) {
    const int w = fingers.weakestFinger;
    ShowFingerFigures(s, fingers.finger[w], lim, 24);
    s.TextColor(BLK);
    WriteAt(s, 40, 23, FingerLabel(w));
  }
}

}  // namespace evaluation
