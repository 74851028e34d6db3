#include "tools/course_builder/course_figures.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/cp852.h"

namespace course_builder {
namespace {

// The capitals the Czech keyboard types (with a Shift).
bool IsCapital(unsigned char code) {
  static const std::string withDiacritics = platform::Cp("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");
  return (code >= 'A' && code <= 'Z') || withDiacritics.find(static_cast<char>(code)) != std::string::npos;
}

size_t Count(const Lesson& lesson, const std::string& chars) {
  size_t n = 0;
  for (const std::string& line : lesson.lines) {
    for (char c : line) n += chars.find(c) != std::string::npos;
  }
  return n;
}

int Chars(const Lesson& lesson) {
  size_t n = 0;
  for (const std::string& line : lesson.lines) n += line.size();
  return static_cast<int>(n);
}

struct Group {
  const char* name;
  const char* chars;
};
// UTF-8; the groups the reading lessons keep in use.
constexpr Group kGroups[] = {
    {"číslice", "0123456789"}, {"( )", "()"}, {"/", "/"}, {";", ";"}, {":", ":"},
    {"!", "!"}, {"?", "?"}, {"\"", "\""}, {"%", "%"}, {"+", "+"}, {"=", "="},
    {"§", "§"}, {"-", "-"}, {"Á", "Á"}, {"Č", "Č"}, {"Ď", "Ď"}, {"É", "É"},
    {"Ě", "Ě"}, {"Í", "Í"}, {"Ň", "Ň"}, {"Ó", "Ó"}, {"Ř", "Ř"}, {"Š", "Š"},
    {"Ť", "Ť"}, {"Ú", "Ú"}, {"Ů", "Ů"}, {"Ý", "Ý"}, {"Ž", "Ž"},
};

std::string Utf8(const std::string& cp) { return platform::ToUtf8(cp); }

}  // namespace

int LessonSizeCeiling(int lesson) {
  if (lesson <= 10) return 900;
  if (lesson <= 25) return 1000;
  if (lesson <= 40) return 1500;
  if (lesson < kFirstReadingLesson) return 1700;
  // Reading lessons grow gently to what a school period holds.
  return std::min(2000, 1400 + 50 * (lesson - kFirstReadingLesson));
}

CourseFigures MeasureCourse(const std::vector<Lesson>& lessons, const CharRules& rules) {
  CourseFigures f;
  const int count = static_cast<int>(lessons.size());
  for (int code = 33; code < 256; ++code) {
    const int at = rules.lesson[code];
    if (at == 0 || at > count) continue;
    IntroFigure fig;
    fig.code = static_cast<unsigned char>(code);
    fig.lesson = at;
    const std::string one(1, static_cast<char>(code));
    fig.own = static_cast<int>(Count(lessons[at - 1], one));
    for (int k = at + 1; k <= std::min(count, at + 3); ++k) {
      fig.next += static_cast<int>(Count(lessons[k - 1], one));
    }
    const bool capital = IsCapital(fig.code);
    fig.ownMin = capital ? kIntroCapitalOwnMin : kIntroOwnMin;
    fig.nextMin = capital ? kIntroCapitalNextMin : kIntroNextMin;
    f.intro.push_back(fig);
  }
  f.readingLessons = std::max(0, count - kFirstReadingLesson + 1);
  for (const Group& g : kGroups) {
    RecurrenceFigure r;
    r.name = platform::Cp(g.name);
    r.chars = platform::Cp(g.chars);
    int gap = 0;
    for (int k = kFirstReadingLesson; k <= count; ++k) {
      const int n = static_cast<int>(Count(lessons[k - 1], r.chars));
      r.count += n;
      if (n > 0) {
        ++r.lessonsWith;
        gap = 0;
      } else if (++gap > r.longestGap) {
        r.longestGap = gap;
        r.gapFrom = k - gap + 1;
      }
    }
    f.recurrence.push_back(r);
  }
  for (int k = 1; k <= count; ++k) {
    f.sizes.push_back({k, Chars(lessons[k - 1]), LessonSizeCeiling(k),
                       LessonKeystrokes(lessons[k - 1], rules)});
  }
  std::map<std::string, size_t> repeatOf;  // line -> index in f.repeats
  std::vector<RepeatFigure> all;
  for (int k = 1; k <= count; ++k) {
    for (const std::string& line : lessons[k - 1].lines) {
      const auto [it, fresh] = repeatOf.try_emplace(line, all.size());
      if (fresh) all.push_back({line, {}});
      all[it->second].lessons.push_back(k);
    }
  }
  for (RepeatFigure& r : all) {
    if (r.lessons.size() > 1) f.repeats.push_back(std::move(r));
  }
  return f;
}

std::vector<std::string> CheckCourseFigures(const CourseFigures& f) {
  std::vector<std::string> problems;
  for (const IntroFigure& i : f.intro) {
    const std::string c = Shown(i.code);
    const std::string at = "lekce " + std::to_string(i.lesson) + ": ";
    if (i.own < i.ownMin) {
      problems.push_back(at + "zavádí " + c + ", ale píše ho jen " + std::to_string(i.own) +
                         "krát (nejméně " + std::to_string(i.ownMin) + ")");
    }
    if (i.next < i.nextMin) {
      problems.push_back(at + "znak " + c + " mají další tři lekce jen " + std::to_string(i.next) +
                         "krát (nejméně " + std::to_string(i.nextMin) + ")");
    }
  }
  if (f.readingLessons >= kRecurrenceWindow) {
    for (const RecurrenceFigure& r : f.recurrence) {
      if (r.longestGap >= kRecurrenceWindow) {
        problems.push_back("lekce " + std::to_string(r.gapFrom) + " až " +
                           std::to_string(r.gapFrom + r.longestGap - 1) + ": " +
                           std::to_string(r.longestGap) + " čtecích lekcí bez " + Utf8(r.name) +
                           " (nejvýš " + std::to_string(kRecurrenceWindow - 1) + ")");
      }
    }
  }
  for (const RepeatFigure& r : f.repeats) {
    if (static_cast<int>(r.lessons.size()) <= kMaxLineRepeats) continue;
    std::string where;
    for (int k : r.lessons) where += (where.empty() ? "" : ", ") + std::to_string(k);
    problems.push_back("řádek \"" + Utf8(r.line) + "\" je v kurzu " +
                       std::to_string(r.lessons.size()) + "krát (lekce " + where + "), nejvýš " +
                       std::to_string(kMaxLineRepeats) + "krát");
  }
  for (const SizeFigure& s : f.sizes) {
    if (s.chars > s.ceiling) {
      problems.push_back("lekce " + std::to_string(s.lesson) + ": " + std::to_string(s.chars) +
                         " znaků, nejvýš smí " + std::to_string(s.ceiling));
    }
  }
  return problems;
}

std::string FiguresTable(const CourseFigures& f) {
  std::string out;
  char buf[160];
  out += "Nové znaky: lekce, výskyty v ní a v dalších třech (nejméně)\n";
  int column = 0;
  for (const IntroFigure& i : f.intro) {
    const bool miss = i.own < i.ownMin || i.next < i.nextMin;
    std::string ch;
    platform::AppendUtf8(ch, platform::Cp852ToUnicode(i.code));
    std::snprintf(buf, sizeof buf, "%s %3d %4d %4d%s", ch.c_str(), i.lesson, i.own, i.next,
                  miss ? "!" : " ");
    out += buf;
    out += ++column % 5 == 0 ? "\n" : "   ";
  }
  if (column % 5) out += "\n";
  std::snprintf(buf, sizeof buf,
                "(nejméně %d a %d, velká písmena %d a %d)\n\n", kIntroOwnMin, kIntroNextMin,
                kIntroCapitalOwnMin, kIntroCapitalNextMin);
  out += buf;
  std::snprintf(buf, sizeof buf,
                "Čtecí lekce %d až %d (%d): skupina, výskyty, lekcí s ní, nejdelší mezera "
                "(nejvýš %d)\n",
                kFirstReadingLesson, kFirstReadingLesson + f.readingLessons - 1, f.readingLessons,
                kRecurrenceWindow - 1);
  out += buf;
  column = 0;
  for (const RecurrenceFigure& r : f.recurrence) {
    const bool miss = f.readingLessons >= kRecurrenceWindow && r.longestGap >= kRecurrenceWindow;
    const std::string name = Utf8(r.name);
    // Pad by characters, not bytes.
    std::string padded = name;
    for (size_t n = platform::Cp(name).size(); n < 7; ++n) padded += ' ';
    std::snprintf(buf, sizeof buf, "%s %5d %4d %3d%s", padded.c_str(), r.count, r.lessonsWith,
                  r.longestGap, miss ? "!" : " ");
    out += buf;
    out += ++column % 4 == 0 ? "\n" : "   ";
  }
  if (column % 4) out += "\n";
  out += "\nVelikost lekcí (znaků): úsek, nejmenší, průměr, největší, strop\n";
  auto stage = [&](int from, int to) {
    int lo = 1 << 30, hi = 0, sum = 0, n = 0, ceilLo = 1 << 30, ceilHi = 0;
    bool miss = false;
    for (const SizeFigure& s : f.sizes) {
      if (s.lesson < from || s.lesson > to) continue;
      lo = std::min(lo, s.chars);
      hi = std::max(hi, s.chars);
      sum += s.chars;
      ++n;
      ceilLo = std::min(ceilLo, s.ceiling);
      ceilHi = std::max(ceilHi, s.ceiling);
      miss = miss || s.chars > s.ceiling;
    }
    if (n == 0) return;
    std::snprintf(buf, sizeof buf, "%3d-%3d  %5d  %5d  %5d  %d", from, std::min(to, from + n - 1),
                  lo, sum / n, hi, ceilLo);
    out += buf;
    if (ceilHi != ceilLo) out += "-" + std::to_string(ceilHi);
    out += miss ? " !\n" : "\n";
  };
  stage(1, 10);
  stage(11, 25);
  stage(26, 40);
  stage(41, kFirstReadingLesson - 1);
  for (int from = kFirstReadingLesson; from <= static_cast<int>(f.sizes.size()); from += 20) {
    stage(from, from + 19);
  }
  const auto longest = std::max_element(
      f.sizes.begin(), f.sizes.end(),
      [](const SizeFigure& a, const SizeFigure& b) { return a.keystrokes < b.keystrokes; });
  if (longest != f.sizes.end()) {
    // Tenths of a minute, rounded, with a decimal comma.
    const int tenths = (longest->keystrokes * 10 + kReportedKeystrokesPerMinute / 2) /
                       kReportedKeystrokesPerMinute;
    std::snprintf(buf, sizeof buf,
                  "Nejdelší lekce: %d, %d úhozů, při %d úhozech za minutu %d,%d minuty\n",
                  longest->lesson, longest->keystrokes, kReportedKeystrokesPerMinute, tenths / 10,
                  tenths % 10);
    out += buf;
  }
  int twice = 0, more = 0;
  for (const RepeatFigure& r : f.repeats) {
    (static_cast<int>(r.lessons.size()) > kMaxLineRepeats ? more : twice) += 1;
  }
  std::snprintf(buf, sizeof buf,
                "\nOpakované řádky: %d dvakrát, %d víckrát (nejvýš %dkrát)%s\n", twice, more,
                kMaxLineRepeats, more ? " !" : "");
  out += buf;
  for (const RepeatFigure& r : f.repeats) {
    if (static_cast<int>(r.lessons.size()) <= kMaxLineRepeats) continue;
    out += std::to_string(r.lessons.size()) + "x  " + Utf8(r.line) + "\n";
  }
  return out;
}

}  // namespace course_builder
