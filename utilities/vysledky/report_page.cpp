#include "utilities/vysledky/report_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/cp852.h"
#include "utilities/vysledky/pupil_history.h"

namespace vysledky {
namespace {

// Numbers as the records write them: a full stop, a fixed count of decimals.
std::string Fixed(double v, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

std::string Num(double v) { return Fixed(v, 1); }

// 1, 2 or 5 times a power of ten, at least raw.
double NiceStep(double raw) {
  if (!(raw > 0)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

struct MeasureText {
  const char* title;
  int decimals;
};

MeasureText TextOf(Measure m) {
  switch (m) {
    case Measure::kSpeed: return {"Rychlost (úhozů za minutu)", 0};
    case Measure::kErrors: return {"Chyby (%)", 2};
    case Measure::kVariation: return {"Variace (%)", 0};
  }
  return {"", 0};
}

double ValueOf(Measure m, const course_data::PassedLesson& l) {
  switch (m) {
    case Measure::kSpeed: return static_cast<double>(l.speed);
    case Measure::kErrors: return l.errorPct;
    case Measure::kVariation: return l.variation * 100;
  }
  return 0;
}

double LimitOf(Measure m, const course_data::LessonLimitValues& limits) {
  switch (m) {
    case Measure::kSpeed: return limits.minSpeed;
    case Measure::kErrors: return limits.maxErrorPct;
    case Measure::kVariation: return limits.maxVariation * 100;
  }
  return 0;
}

// Whether the stored value breaks the lesson's limit as the verdict judges.
bool Breaks(Measure m, const course_data::PassedLesson& l, const course_data::LessonLimitValues& limits) {
  switch (m) {
    case Measure::kSpeed: return !(static_cast<double>(l.speed) > limits.minSpeed);
    case Measure::kErrors: return !(l.errorPct < limits.maxErrorPct);
    case Measure::kVariation: return !(l.variation <= limits.maxVariation);
  }
  return false;
}

const char* const kStyle = R"(
@page { size: A4; margin: 12mm; }
body { font-family: sans-serif; font-size: 10.5pt; color: #111; max-width: 190mm; margin: 0 auto; }
h1 { font-size: 16pt; margin: 0 0 2mm; }
h2 { font-size: 13pt; border-bottom: 1px solid #888; margin-top: 8mm; }
h3 { font-size: 11pt; margin: 4mm 0 1mm; }
table { border-collapse: collapse; margin: 2mm 0; }
th, td { border: 1px solid #bbb; padding: 1mm 2mm; text-align: left; }
td.n { text-align: right; }
th button { font: inherit; font-weight: bold; border: 0; background: none; padding: 0; cursor: pointer; }
th[aria-sort=ascending] button::after { content: " \25B2"; }
th[aria-sort=descending] button::after { content: " \25BC"; }
.note, .failures { color: #8a1c00; }
.charts { display: flex; gap: 2mm; }
.charts svg { flex: 1 1 0; width: 33%; height: auto; }
.pupil { break-inside: avoid; page-break-inside: avoid; }
svg text { font-family: sans-serif; font-size: 9px; fill: #333; }
svg .title { font-size: 10px; font-weight: bold; }
svg .axis { stroke: #333; stroke-width: 1; }
svg .grid { stroke: #ddd; stroke-width: 0.5; }
svg .limit { fill: none; stroke: #c00; stroke-width: 1; stroke-dasharray: 4 3; }
svg .point { fill: #1f5fa8; }
svg .point.over { fill: #c00; }
svg.keys { width: 120mm; height: auto; }
svg.keys rect { stroke: #888; stroke-width: 0.5; }
svg.keys text { font-size: 8px; text-anchor: middle; }
@media print {
  body { max-width: none; }
  th button { cursor: default; }
  th button::after { content: none; }
  a { color: inherit; text-decoration: none; }
  /* The class table on the first page, then each pupil on a page of his
     own, each class, the hall of fame and the stables on fresh pages. */
  .class + .class, .hall, .stables, .pupil { break-before: page; page-break-before: always; }
  .charts { break-inside: avoid; page-break-inside: avoid; }
  .charts svg { break-inside: avoid; }
}
)";

// Sorts a table by the column whose heading is clicked; marks the page
// when it is set up, so a test can tell that it ran.
const char* const kScript = R"(
document.querySelectorAll('table.sortable th button').forEach(function (button) {
  button.addEventListener('click', function () {
    var th = button.parentNode, row = th.parentNode, column = Array.prototype.indexOf.call(row.children, th);
    var body = th.closest('table').tBodies[0], rows = Array.prototype.slice.call(body.rows);
    var up = th.getAttribute('aria-sort') !== 'ascending';
    rows.sort(function (x, y) {
      var a = x.cells[column].getAttribute('data-sort'), b = y.cells[column].getAttribute('data-sort');
      var d = isNaN(a) || isNaN(b) ? a.localeCompare(b, 'cs') : a - b;
      return up ? d : -d;
    });
    Array.prototype.forEach.call(row.children, function (h) { h.removeAttribute('aria-sort'); });
    th.setAttribute('aria-sort', up ? 'ascending' : 'descending');
    rows.forEach(function (r) { body.appendChild(r); });
  });
});
document.documentElement.setAttribute('data-sorting', 'ready');
)";

std::string Cell(const std::string& text, const std::string& sortKey, bool number) {
  return std::string("<td") + (number ? " class=\"n\"" : "") + " data-sort=\"" + HtmlText(sortKey) + "\">" +
         HtmlText(text) + "</td>";
}

std::string Head(const std::vector<std::string>& columns) {
  std::string head = "<thead><tr>";
  for (const std::string& c : columns) head += "<th><button type=\"button\">" + HtmlText(c) + "</button></th>";
  return head + "</tr></thead>";
}

// The Czech keyboard's four rows of characters, as its keys lie.
const char* const kKeyRows[] = {";+ěščřžýáíé=´", "qwertzuiopú)", "asdfghjklů§¨", "yxcvbnm,.-"};
// What a character shares a key with: capitals and digits are typed on
// the key of the small letter or mark.
const char* const kShifted[][2] = {{"1", "+"}, {"2", "ě"}, {"3", "š"}, {"4", "č"}, {"5", "ř"}, {"6", "ž"},
                                   {"7", "ý"}, {"8", "á"}, {"9", "í"}, {"0", "é"}, {"Ě", "ě"}, {"Š", "š"},
                                   {"Č", "č"}, {"Ř", "ř"}, {"Ž", "ž"}, {"Ý", "ý"}, {"Á", "á"}, {"Í", "í"},
                                   {"É", "é"}, {"Ú", "ú"}, {"Ů", "ů"}, {"%", "="}, {"?", ","}, {":", "."},
                                   {"_", "-"}, {"\"", "ů"}, {"!", "§"}, {"/", "ú"}, {"(", ")"}};

std::string KeyOf(std::string ch) {
  if (ch.size() == 1 && ch[0] >= 'A' && ch[0] <= 'Z') return std::string(1, static_cast<char>(ch[0] - 'A' + 'a'));
  for (const auto& pair : kShifted)
    if (ch == pair[0]) return pair[1];
  return ch;
}

// The keys coloured by the weakest character typed on each: white for an
// average character (score 1 or below), deep red from score 3.
std::string KeyboardHeatMap(const std::vector<course_data::CharWeakness>& weakest) {
  constexpr double kKey = 20, kGap = 2;
  std::string s = "<svg class=\"keys\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                  Num(14 * (kKey + kGap) + 10) + " " + Num(4 * (kKey + kGap) + 2) +
                  "\" role=\"img\" aria-label=\"Slabá místa na klávesnici\">";
  for (int row = 0; row < 4; ++row) {
    const std::string keys = kKeyRows[row];
    size_t at = 0;
    for (int col = 0; at < keys.size(); ++col) {
      const size_t start = at;
      (void)platform::DecodeUtf8(keys, at);
      const std::string key = keys.substr(start, at - start);
      const course_data::CharWeakness* worst = nullptr;
      for (const course_data::CharWeakness& w : weakest)
        if (KeyOf(platform::ToUtf8(std::string(1, static_cast<char>(w.code)))) == key &&
            (worst == nullptr || w.score > worst->score))
          worst = &w;
      const double heat = worst == nullptr ? 0 : std::clamp((worst->score - 1) / 2, 0.0, 1.0);
      const int gb = static_cast<int>(std::lround(255 - 200 * heat));
      char fill[16];
      std::snprintf(fill, sizeof fill, "#ff%02x%02x", gb, gb);
      const double x = 1 + col * (kKey + kGap) + row * (kKey / 3), y = 1 + row * (kKey + kGap);
      s += "<rect class=\"key\" data-key=\"" + HtmlText(key) + "\" x=\"" + Num(x) + "\" y=\"" + Num(y) +
           "\" width=\"" + Num(kKey) + "\" height=\"" + Num(kKey) + "\" rx=\"2\" fill=\"" +
           (worst == nullptr ? std::string("#f4f4f4") : std::string(fill)) + "\">";
      if (worst != nullptr)
        s += "<title>" + HtmlText(WeaknessText(*worst)) + ": " + Fixed(worst->msPerKeystroke, 0) + " ms na úhoz, " +
             std::to_string(worst->errors) + " chyb z " + std::to_string(worst->hits) + "</title>";
      s += "</rect><text x=\"" + Num(x + kKey / 2) + "\" y=\"" + Num(y + kKey / 2 + 3) + "\">" + HtmlText(key) +
           "</text>";
    }
  }
  return s + "</svg>";
}

// The pupil's history: the weakest characters on the keyboard and in
// words, and the attempts day by day.
std::string HistoryPart(const PupilHistory& h) {
  if (!h.note.empty()) return "<p class=\"note\">" + HtmlText(h.note) + "</p>\n";
  if (!h.present) return "";
  std::string s = "<div class=\"history\">\n";
  if (!h.weakest.empty()) {
    s += "<p class=\"weakest\">Nejslabší znaky: ";
    for (size_t i = 0; i < h.weakest.size() && i < static_cast<size_t>(kWeakestShown); ++i)
      s += (i > 0 ? ", " : "") + HtmlText(WeaknessText(h.weakest[i]));
    s += "</p>\n" + KeyboardHeatMap(h.weakest) + "\n";
  }
  s += "<table class=\"sortable days\">" + Head({"Den", "Pokusů", "Rychlost", "Chyby %"}) + "<tbody>\n";
  for (const DayProgress& d : h.days)
    s += "<tr>" + Cell(d.date, d.date, false) + Cell(std::to_string(d.attempts), std::to_string(d.attempts), true) +
         Cell(Fixed(d.speed, 0), Fixed(d.speed, 1), true) + Cell(Fixed(d.errorPct, 2), Fixed(d.errorPct, 2), true) +
         "</tr>\n";
  return s + "</tbody></table>\n</div>\n";
}

// The pairs the class confuses most, from every history of the class.
std::string ConfusionsPart(const ClassReport& c) {
  if (c.confused.empty()) return "";
  std::string s = "<h3>Nejčastější záměny ve třídě</h3>\n<table class=\"sortable confused\">" +
                  Head({"Znak", "Stisknuto místo něj", "Kolikrát", "Písařů"}) + "<tbody>\n";
  for (size_t i = 0; i < c.confused.size() && i < 10; ++i) {
    const ConfusedPair& p = c.confused[i];
    s += "<tr>" + Cell(CharName(p.wanted), CharName(p.wanted), false) + Cell(CharName(p.typed), CharName(p.typed), false) +
         Cell(std::to_string(p.count), std::to_string(p.count), true) +
         Cell(std::to_string(p.pupils), std::to_string(p.pupils), true) + "</tr>\n";
  }
  return s + "</tbody></table>\n";
}

std::string SlotName(const PupilReport& p) { return std::string(1, p.slot) + " – " + p.name; }

std::string PupilId(size_t classIndex, char slot) {
  return "trida" + std::to_string(classIndex + 1) + "-" + std::string(1, slot);
}

std::string ClassSection(const ClassReport& c, size_t index) {
  std::string s = "<section class=\"class\">\n<h2>" + HtmlText(c.title) + "</h2>\n<p>Adresář " +
                  HtmlText(c.directory);
  if (c.lessonCount > 0) s += ", kurz o " + std::to_string(c.lessonCount) + " lekcích";
  s += ".</p>\n";
  if (!c.reachable) return s + "<p class=\"note\">Adresář nelze otevřít.</p>\n</section>\n";
  if (!c.courseNote.empty()) s += "<p class=\"note\">" + HtmlText(c.courseNote) + "</p>\n";
  if (!c.failures.empty()) {
    s += "<div class=\"failures\"><h3>Záznamy, které nešlo přečíst</h3><ul>\n";
    for (const ReadFailure& f : c.failures)
      s += "<li>" + HtmlText(f.fileName) + ": " + HtmlText(f.report) + "</li>\n";
    s += "</ul></div>\n";
  }
  if (c.pupils.empty()) return s + "<p>Ve třídě zatím není žádný písař.</p>\n</section>\n";
  s += "<table class=\"sortable results\">" +
       Head({"Pořadí", "Písař", "Jméno", "Splněné lekce", "Odhad konce", "Body"}) + "<tbody>\n";
  for (size_t i = 0; i < c.pupils.size(); ++i) {
    const PupilReport& p = c.pupils[i];
    s += "<tr data-slot=\"" + std::string(1, p.slot) + "\">" +
         Cell(std::to_string(i + 1) + ".", std::to_string(i + 1), true) +
         Cell(std::string(1, p.slot), std::string(1, p.slot), false) +
         "<td data-sort=\"" + HtmlText(p.name) + "\"><a href=\"#" + PupilId(index, p.slot) + "\">" +
         HtmlText(p.name) + "</a></td>" + Cell(std::to_string(p.lessonsPassed), std::to_string(p.lessonsPassed), true) +
         Cell(p.estimate, std::to_string(p.estimateOrder), false) +
         Cell(std::to_string(p.points), std::to_string(p.points), true) + "</tr>\n";
  }
  s += "</tbody></table>\n";
  s += ConfusionsPart(c);
  for (const PupilReport& p : c.pupils) {
    s += "<section class=\"pupil\" id=\"" + PupilId(index, p.slot) + "\">\n<h3>" + HtmlText(SlotName(p)) + "</h3>\n";
    s += HistoryPart(p.history);
    if (p.lessons.empty()) {
      s += "<p>Zatím žádná splněná lekce.</p>\n</section>\n";
      continue;
    }
    s += "<div class=\"charts\">\n";
    for (const Measure m : {Measure::kSpeed, Measure::kErrors, Measure::kVariation})
      s += MeasureChart(m, p.lessons, p.limits) + "\n";
    s += "</div>\n</section>\n";
  }
  return s + "</section>\n";
}

std::string HallSection(const Report& r) {
  std::string s = "<section class=\"hall\">\n<h2>Síň slávy</h2>\n";
  if (!r.hallNote.empty()) s += "<p class=\"note\">" + HtmlText(r.hallNote) + "</p>\n";
  if (!r.hallShown) return s + "</section>\n";
  s += "<table class=\"sortable hall-list\">" + Head({"Místo", "Jméno", "Body"}) + "<tbody>\n";
  for (int place = 1; place <= course_data::kHallOfFamePlaces; ++place) {
    const course_data::HallOfFameEntry& e = r.hall[place - 1];
    std::string name = platform::ToUtf8(e.holderName);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    s += "<tr>" + Cell(std::to_string(place) + ".", std::to_string(place), true) + Cell(name, name, false) +
         Cell(std::to_string(e.holderScore), std::to_string(e.holderScore), true) + "</tr>\n";
  }
  s += "</tbody></table>\n<h3>Kam by se písaři zařadili, kdyby nyní skončili</h3>\n";
  s += "<table class=\"sortable hall-places\">" + Head({"Třída", "Písař", "Jméno", "Součet bodů", "Místo"}) +
       "<tbody>\n";
  for (const ClassReport& c : r.classes) {
    for (const PupilReport& p : c.pupils) {
      const bool enters = p.hallPlace <= course_data::kHallOfFamePlaces;
      s += "<tr>" + Cell(c.title, c.title, false) + Cell(std::string(1, p.slot), std::string(1, p.slot), false) +
           Cell(p.name, p.name, false) + Cell(std::to_string(p.total), std::to_string(p.total), true) +
           Cell(enters ? std::to_string(p.hallPlace) + "." : "mimo", std::to_string(p.hallPlace), true) + "</tr>\n";
    }
  }
  return s + "</tbody></table>\n</section>\n";
}

std::string StablesSection(const Report& r) {
  if (!r.stablesShown && r.stablesNote.empty()) return "";
  std::string s = "<section class=\"stables\">\n<h2>Porovnání stájí</h2>\n";
  if (!r.stablesNote.empty()) return s + "<p class=\"note\">" + HtmlText(r.stablesNote) + "</p>\n</section>\n";
  s += "<table class=\"sortable stables-list\">" +
       Head({"Pořadí", "Název stáje", "Borců", "Lekcí v průměru", "Bodů na lekci"}) + "<tbody>\n";
  for (size_t i = 0; i < r.stables.stables.size(); ++i) {
    const rules::StableStanding& st = r.stables.stables[i];
    const std::string name = platform::ToUtf8(st.name);
    s += "<tr>" + Cell(std::to_string(i + 1) + ".", std::to_string(i + 1), true) + Cell(name, name, false) +
         Cell(std::to_string(st.typists), std::to_string(st.typists), true) +
         Cell(std::to_string(st.lessonsPerTypist), std::to_string(st.lessonsPerTypist), true) +
         Cell(std::to_string(st.pointsPerLesson), std::to_string(st.pointsPerLesson), true) + "</tr>\n";
  }
  s += "</tbody></table>\n";
  const auto unranked = [&s](const std::vector<std::string>& lines, const char* what) {
    if (lines.empty()) return;
    s += std::string("<p class=\"note\">") + what + "</p><ul>\n";
    for (const std::string& line : lines) s += "<li>" + HtmlText(platform::ToUtf8(line)) + "</li>\n";
    s += "</ul>\n";
  };
  unranked(r.stables.unreachable, "Stáje, jejichž adresář nelze otevřít:");
  unranked(r.stables.unreadable, "Stáje, jejichž kurz nelze přečíst:");
  return s + "</section>\n";
}

}  // namespace

std::string HtmlText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default:
        // Control characters have no place in a page (a damaged name).
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') out += "\xEF\xBF\xBD";
        else out += c;
    }
  }
  return out;
}

std::string MeasureChart(Measure measure, const std::vector<course_data::PassedLesson>& lessons,
                         const std::vector<course_data::LessonLimitValues>& limits) {
  constexpr double kWidth = 320, kHeight = 190, kLeft = 44, kRight = 10, kTop = 24, kBottom = 32;
  const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
  const MeasureText text = TextOf(measure);
  const bool withLimits = limits.size() == lessons.size();

  double top = 0;
  for (size_t i = 0; i < lessons.size(); ++i) {
    top = std::max(top, ValueOf(measure, lessons[i]));
    if (withLimits) top = std::max(top, LimitOf(measure, limits[i]));
  }
  const double yStep = NiceStep(top * 1.1 / 4);
  const double yMax = std::max(yStep, std::ceil(top * 1.1 / yStep) * yStep);
  const int first = lessons.empty() ? 1 : lessons.front().lesson;
  const int last = lessons.empty() ? 1 : lessons.back().lesson;
  // The first and the last point stand clear of the axes.
  constexpr double kInset = 8;
  auto x = [&](int lesson) {
    return last == first ? kLeft + plotW / 2
                         : kLeft + kInset + (plotW - 2 * kInset) * (lesson - first) / (last - first);
  };
  auto y = [&](double v) { return kTop + plotH * (1 - std::clamp(v, 0.0, yMax) / yMax); };

  const std::string bottom = Num(kTop + plotH);
  std::string s = "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + Num(kWidth) + " " +
                  Num(kHeight) + "\" role=\"img\" aria-label=\"" + HtmlText(text.title) + "\">";
  s += "<text class=\"title\" x=\"" + Num(kLeft) + "\" y=\"14\">" + HtmlText(text.title) + "</text>";
  for (double v = 0; v <= yMax + yStep / 2; v += yStep) {
    const std::string row = Num(y(v));
    s += "<line class=\"grid\" x1=\"" + Num(kLeft) + "\" y1=\"" + row + "\" x2=\"" + Num(kLeft + plotW) + "\" y2=\"" +
         row + "\"/>";
    s += "<text class=\"tick-y\" x=\"" + Num(kLeft - 4) + "\" y=\"" + Num(y(v) + 3) + "\" text-anchor=\"end\">" +
         Fixed(v, yStep < 0.1 ? 2 : yStep < 1 ? 1 : 0) + "</text>";
  }
  const int xStep = static_cast<int>(NiceStep(std::max(1.0, (last - first) / 6.0)));
  for (int lesson = first; lesson <= last; lesson += xStep) {
    s += "<text class=\"tick-x\" x=\"" + Num(x(lesson)) + "\" y=\"" + Num(kTop + plotH + 12) +
         "\" text-anchor=\"middle\">" + std::to_string(lesson) + "</text>";
  }
  s += "<text x=\"" + Num(kLeft + plotW / 2) + "\" y=\"" + Num(kHeight - 4) + "\" text-anchor=\"middle\">lekce</text>";
  s += "<line class=\"axis axis-x\" x1=\"" + Num(kLeft) + "\" y1=\"" + bottom + "\" x2=\"" + Num(kLeft + plotW) +
       "\" y2=\"" + bottom + "\"/>";
  s += "<line class=\"axis axis-y\" x1=\"" + Num(kLeft) + "\" y1=\"" + Num(kTop) + "\" x2=\"" + Num(kLeft) +
       "\" y2=\"" + bottom + "\"/>";
  if (withLimits && !lessons.empty()) {
    std::string points;
    for (size_t i = 0; i < lessons.size(); ++i) {
      const double ly = y(LimitOf(measure, limits[i]));
      if (lessons.size() == 1) {
        points = Num(x(lessons[i].lesson) - 12) + "," + Num(ly) + " " + Num(x(lessons[i].lesson) + 12) + "," + Num(ly);
      } else {
        points += (i > 0 ? " " : "") + Num(x(lessons[i].lesson)) + "," + Num(ly);
      }
    }
    s += "<polyline class=\"limit\" points=\"" + points + "\"><title>limit lekce</title></polyline>";
  }
  const std::string radius = lessons.size() > 80 ? "1.5" : "2.5";
  for (size_t i = 0; i < lessons.size(); ++i) {
    const double v = ValueOf(measure, lessons[i]);
    const bool over = withLimits && Breaks(measure, lessons[i], limits[i]);
    s += std::string("<circle class=\"point") + (over ? " over" : "") + "\" cx=\"" + Num(x(lessons[i].lesson)) +
         "\" cy=\"" + Num(y(v)) + "\" r=\"" + radius + "\"><title>lekce " + std::to_string(lessons[i].lesson) + ": " +
         Fixed(v, text.decimals) +
         (withLimits ? " (limit " + Fixed(LimitOf(measure, limits[i]), text.decimals) + ")" : std::string()) +
         "</title></circle>";
  }
  return s + "</svg>";
}

std::string ReportPage(const Report& r) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"cs\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>Přehled třídy – " + HtmlText(r.directory) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";
  page += "<header>\n<h1>Přehled třídy</h1>\n<p class=\"made\">Vytvořeno " + HtmlText(r.madeAt) +
          " z adresáře <code>" + HtmlText(r.directory) + "</code>.</p>\n</header>\n<main>\n";
  for (size_t i = 0; i < r.classes.size(); ++i) page += ClassSection(r.classes[i], i);
  page += HallSection(r);
  page += StablesSection(r);
  page += "</main>\n<script>" + std::string(kScript) + "</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace vysledky
