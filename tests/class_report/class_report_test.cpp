#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "course_data/configuration.h"
#include "course_data/hall_of_fame.h"
#include "course_data/typist_record.h"
#include "evaluation/ranking.h"
#include "platform/cp852.h"
#include "platform/helper_program.h"
#include "rules/lesson_limits.h"
#include "rules/stable_standings.h"
#include "tests/class_report/html_check.h"
#include "tests/support/history_files.h"
#include "tests/support/record_files.h"
#include "tests/support/temp_dir.h"
#include "utilities/vysledky/class_report.h"
#include "utilities/vysledky/class_results.h"
#include "utilities/vysledky/report_page.h"

namespace {

using platform::Cp;

constexpr int kLessons = 10;

// A course of ten short lessons: the limits move in big steps.
std::string Course() {
  std::string text;
  for (int lesson = 1; lesson <= kLessons; ++lesson) text += "--- Lekce " + std::to_string(lesson) + "\r\nasdf jkl\r\n";
  return text + "--- end\r\n";
}

// Runs the command line and returns the page; code gets the exit code.
std::string RunHtml(const std::vector<std::string>& args, int& code) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::vector<std::string> all = {"--html"};
  all.insert(all.end(), args.begin(), args.end());
  code = vysledky::Run(all, out, err);
  std::rewind(out);
  std::string page;
  for (int c; (c = std::fgetc(out)) != EOF;) page += static_cast<char>(c);
  std::fclose(out);
  std::fclose(err);
  return page;
}

class ClassReport : public TempDirTest {
 protected:
  // Four typists and two damaged slots: F's record is cut in a block and
  // holds a value that is no number (it reads, with what there is), G is a
  // directory where a record should be (it cannot be read).
  void WriteClass(const std::string& dir = "") {
    WriteRaw(dir + "Cviceni.VX2", Course());
    WriteRaw(dir + "Pisar_A.VX2", Record("Eva", {{"#I", "%0.50", ">200", "=0.38"},
                                                {"#III", "%0.50", ">200", "=0.38"},
                                                {"#II", "%1.00", ">1234", "=0.25"}}));
    WriteRaw(dir + "Pisar_C.VX2", Record(Cp("Šárka"), {{"#I", "%0.00", ">100", "=0.38"},
                                                      {"#I", "%0.50", ">93", "=0.50"}},
                                         "#II"));
    WriteRaw(dir + "pisar_e.vx2", Record("<b>&\"x'", {}));
    WriteRaw(dir + "Pisar_F.VX2", Record("Ola", {{"#I", "%x.50", ">200", "=0.38"}, {"#II", "%0.50"}}));
    MakeDir(dir + "Pisar_G.VX2");
  }

  static std::map<char, int> PointsBySlotInPage(const HtmlDocument& d) {
    std::map<char, int> points;
    for (const int tr : Find(d, 0, "tr")) {
      const auto slot = d.elements[tr].attributes.find("data-slot");
      if (slot == d.elements[tr].attributes.end()) continue;
      const std::vector<int> cells = Find(d, tr, "td");
      points[slot->second[0]] = std::stoi(TextOf(d, cells.back()));
    }
    return points;
  }
};

TEST_F(ClassReport, FiguresMatchTheRankingAndTheCsv) {
  WriteClass();
  const vysledky::Report report = vysledky::GatherReport(2026, 12, 31, 10, 15);
  ASSERT_EQ(report.classes.size(), 1u);
  const vysledky::ClassReport& c = report.classes[0];
  EXPECT_EQ(c.lessonCount, kLessons);

  // The CSV's totals row of each typist.
  std::vector<vysledky::ReadFailure> csvFailures;
  const std::string csv = vysledky::ClassTable(csvFailures, vysledky::kScriptCsv);
  std::map<char, std::pair<int, int64_t>> csvTotals;  // lessons, points
  for (size_t from = 0, end; (end = csv.find("\r\n", from)) != std::string::npos; from = end + 2) {
    const std::string row = csv.substr(from, end - from);
    const size_t kind = row.find(",celkem,");
    if (kind == std::string::npos) continue;
    // lessons,speed,errors,variation,attempts,points, then the history's ten
    std::vector<std::string> f;
    for (size_t at = kind + 8, comma;; at = comma + 1) {
      comma = row.find(',', at);
      f.push_back(row.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (comma == std::string::npos) break;
    }
    ASSERT_EQ(f.size(), 16u) << row;
    csvTotals[row[0]] = {std::stoi(f[0]), std::stoll(f[5])};
  }

  ASSERT_EQ(c.pupils.size(), 4u);
  std::vector<char> order;
  for (const vysledky::PupilReport& p : c.pupils) {
    order.push_back(p.slot);
    // The ranking after the typist's own last lesson gives the typist the
    // page's points over the page's lessons.
    const evaluation::LessonRanking ranking = evaluation::RankLesson(".\\", p.slot);
    EXPECT_EQ(ranking.lessonsCompared, p.lessonsPassed) << p.slot;
    bool found = false;
    for (const evaluation::RankingEntry& e : ranking.entries) {
      if (e.slot != p.slot) continue;
      found = true;
      EXPECT_EQ(e.points, p.points) << p.slot;
    }
    EXPECT_TRUE(found) << p.slot;
    EXPECT_EQ(csvTotals[p.slot], std::make_pair(p.lessonsPassed, p.points)) << p.slot;
    // Each lesson against the limits the verdict judged it by.
    ASSERT_EQ(p.limits.size(), p.lessons.size());
    for (size_t i = 0; i < p.lessons.size(); ++i) {
      const course_data::LessonLimitValues expected =
          rules::LessonLimits(static_cast<int>(i) + 1, kLessons, course_data::Configuration{});
      EXPECT_EQ(p.limits[i].minSpeed, expected.minSpeed);
      EXPECT_DOUBLE_EQ(p.limits[i].maxErrorPct, expected.maxErrorPct);
      EXPECT_DOUBLE_EQ(p.limits[i].maxVariation, expected.maxVariation);
    }
  }
  // The ranking's order: points first (A 212, F 210, C 151, E 0).
  EXPECT_EQ(order, (std::vector<char>{'A', 'F', 'C', 'E'}));
  EXPECT_EQ(c.pupils[0].lessons[2].speed, 1234);  // the chart shows the stored speed whole
  // Three of ten lessons in 122 days: 285 days to go from 31 December.
  EXPECT_EQ(c.pupils[0].estimate, "září 2027");
  EXPECT_EQ(c.pupils[3].estimate, "vůbec netuším");  // nothing passed yet

  // The page says the same, names the record it could not read with its
  // reason, and tells when and where it was made.
  const std::string page = vysledky::ReportPage(report);
  const HtmlDocument d = ParseHtml(page);
  EXPECT_EQ(PointsBySlotInPage(d), (std::map<char, int>{{'A', 212}, {'C', 151}, {'E', 0}, {'F', 210}}));
  ASSERT_EQ(c.failures.size(), 1u);
  const std::vector<int> failures = Find(d, 0, "div", "failures");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(TextOf(d, failures[0]).find("Pisar_G.VX2: Runtime error 5"), std::string::npos) << TextOf(d, failures[0]);
  EXPECT_NE(page.find("Vytvořeno 31. 12. 2026 10:15 z adresáře <code>" + std::filesystem::current_path().string()),
            std::string::npos);
  EXPECT_EQ(csvFailures.size(), 1u);
}

TEST_F(ClassReport, PageIsValidHtmlWithEveryChartsAxesAndPoints) {
  WriteClass();
  int code = 0;
  const std::string page = RunHtml({}, code);
  EXPECT_EQ(code, 5);  // the unreadable record's error, after the page
  const HtmlDocument d = ParseHtml(page);
  for (const std::string& problem : d.problems) ADD_FAILURE() << problem;
  // A name made of markup is shown as text.
  EXPECT_NE(page.find("&lt;b&gt;&amp;&quot;x&#39;"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  // Small enough to mail and print: a handful of typists, a few kB each.
  EXPECT_LT(page.size(), 60000u);

  // Three charts per typist who passed a lesson, each with both axes, its
  // ticks, one point per lesson and the limit line.
  const std::map<std::string, size_t> lessons = {{"A", 3}, {"C", 2}, {"F", 1}};
  size_t charts = 0;
  for (const int pupil : Find(d, 0, "section", "pupil")) {
    const std::string slot = d.elements[pupil].attributes.at("id").substr(d.elements[pupil].attributes.at("id").size() - 1);
    const std::vector<int> svgs = Find(d, pupil, "svg", "chart");
    if (!lessons.count(slot)) {
      EXPECT_TRUE(svgs.empty()) << slot;
      continue;
    }
    ASSERT_EQ(svgs.size(), 3u) << slot;
    for (const int svg : svgs) {
      ++charts;
      EXPECT_EQ(Find(d, svg, "line", "axis-x").size(), 1u) << slot;
      EXPECT_EQ(Find(d, svg, "line", "axis-y").size(), 1u) << slot;
      EXPECT_GE(Find(d, svg, "text", "tick-y").size(), 2u) << slot;
      EXPECT_GE(Find(d, svg, "text", "tick-x").size(), 1u) << slot;
      EXPECT_EQ(Find(d, svg, "circle", "point").size(), lessons.at(slot)) << slot;
      EXPECT_EQ(Find(d, svg, "polyline", "limit").size(), 1u) << slot;
    }
  }
  EXPECT_EQ(charts, 9u);
  // The hall of fame (the default list: there is no HOF.VX2 yet) with the
  // place each typist would take.
  EXPECT_EQ(Find(d, Find(d, 0, "table", "hall-list").at(0), "tr").size(), 16u);
  EXPECT_FALSE(Exists("HOF.VX2"));
}

// With histories: each pupil's weakest characters in words and on the
// keyboard (its keys coloured by weakness), the attempts day by day, and
// the pairs the class confuses most; a pupil without one shows none.
TEST_F(ClassReport, HistoriesShowTheWeakestCharactersTheDaysAndTheClassConfusions) {
  WriteClass();
  WriteRaw("Pisar_A.hist", HistoryOf({FMistypedAsJ(30, 150), FMistypedAsJ(30, 170), FMistypedAsJ(31, 200)}));
  WriteRaw("Pisar_C.hist", HistoryOf({FMistypedAsJ(31, 100)}));
  int code = 0;
  const std::string page = RunHtml({}, code);
  const HtmlDocument d = ParseHtml(page);
  for (const std::string& problem : d.problems) ADD_FAILURE() << problem;
  std::map<std::string, int> pupils;
  for (const int pupil : Find(d, 0, "section", "pupil")) {
    const std::string& id = d.elements[pupil].attributes.at("id");
    pupils[id.substr(id.size() - 1)] = pupil;
  }
  const int eva = pupils.at("A");
  ASSERT_EQ(Find(d, eva, "p", "weakest").size(), 1u);
  EXPECT_EQ(TextOf(d, Find(d, eva, "p", "weakest")[0]),
            "Nejslabší znaky: f (místo j 9×), k (místo l 3×), d, j");
  // The key of f is the reddest, a key nobody typed stays grey.
  std::map<std::string, std::string> fill;
  for (const int key : Find(d, Find(d, eva, "svg", "keys").at(0), "rect", "key"))
    fill[d.elements[key].attributes.at("data-key")] = d.elements[key].attributes.at("fill");
  EXPECT_EQ(fill.size(), 47u);
  EXPECT_EQ(fill.at("f"), "#ff8b8b");  // score 2.16: 400 ms against 283, 7.5 % errors
  EXPECT_EQ(fill.at("q"), "#f4f4f4");
  EXPECT_NE(fill.at("k"), "#ffffff");
  EXPECT_EQ(fill.at("j"), "#ffffff");
  // Two days: the 30th with two attempts at 160 on average.
  const std::vector<int> days = Find(d, Find(d, eva, "table", "days").at(0), "tr");
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(TextOf(d, days[1]), "2026-12-3021602.50");
  EXPECT_EQ(TextOf(d, days[2]), "2026-12-3112002.50");
  // No history, no history part.
  EXPECT_TRUE(Find(d, pupils.at("F"), "div", "history").empty());
  // The class: f for j by both pupils, 3 + 3 + 3 + 3 times.
  const std::vector<int> confused = Find(d, Find(d, 0, "table", "confused").at(0), "tr");
  ASSERT_EQ(confused.size(), 3u);
  EXPECT_EQ(TextOf(d, confused[1]), "fj122");
  EXPECT_EQ(TextOf(d, confused[2]), "kl42");

  // A class without histories shows neither.
  std::filesystem::remove("Pisar_A.hist");
  std::filesystem::remove("Pisar_C.hist");
  const std::string plain = RunHtml({}, code);
  EXPECT_EQ(plain.find("Nejslabší znaky"), std::string::npos);
  EXPECT_EQ(plain.find("Nejčastější záměny"), std::string::npos);
}

// Files the class shares that are links (a pupil's, aimed at a file only
// the teacher may read) are not read through: the page holds none of its
// bytes and says the hall of fame cannot be opened.
TEST_F(ClassReport, SharedFilesAsLinksAreNotReadThrough) {
  WriteClass();
  course_data::HallOfFameList secret = course_data::DefaultHallOfFame();
  secret[0].holderName = "Tajemstvi";
  WriteRaw("mimo/HOF.VX2", course_data::EncodeHallOfFame(secret));
  WriteRaw("mimo/staje.vx2", "Tajemstvi2 x\r\n");
  std::filesystem::create_symlink(root_ / "mimo/HOF.VX2", "HOF.VX2");
  std::filesystem::create_symlink(root_ / "mimo/staje.vx2", "staje.vx2");
  int code = -1;
  const std::string page = RunHtml({}, code);
  EXPECT_NE(page.find("Eva"), std::string::npos);
  EXPECT_EQ(page.find("Tajemstvi"), std::string::npos);
  EXPECT_NE(page.find("HOF.VX2 nelze otevřít (chyba 5)"), std::string::npos);
}

TEST_F(ClassReport, ChartScalesAndLimits) {
  // The points lie inside the plot, a value above its limit is marked, a
  // course that cannot be read draws no limit line.
  struct Case {
    std::vector<course_data::PassedLesson> lessons;
    bool withLimits;
    size_t over;  // speed points at or under their limit
  };
  const std::vector<course_data::PassedLesson> many = [] {
    std::vector<course_data::PassedLesson> v;
    for (int i = 1; i <= 200; ++i) v.push_back({i, 1, 0.5, 100 + i, 0.3});
    return v;
  }();
  const Case cases[] = {
      {{{1, 1, 0.5, 150, 0.3}}, true, 0},
      {{{1, 1, 0.5, 150, 0.3}, {2, 2, 0.9, 40, 0.7}}, true, 1},
      {{{1, 1, 0.5, 150, 0.3}, {2, 2, 0.9, 40, 0.7}}, false, 0},
      {many, true, 0},
  };
  for (const Case& c : cases) {
    std::vector<course_data::LessonLimitValues> limits;
    if (c.withLimits)
      for (const auto& l : c.lessons)
        limits.push_back(rules::LessonLimits(l.lesson, 234, course_data::Configuration{}));
    const std::string svg = vysledky::MeasureChart(vysledky::Measure::kSpeed, c.lessons, limits);
    const HtmlDocument d = ParseHtml("<!DOCTYPE html><html><head><title>t</title></head><body>" + svg + "</body></html>");
    for (const std::string& problem : d.problems) ADD_FAILURE() << problem;
    const std::vector<int> points = Find(d, 0, "circle", "point");
    ASSERT_EQ(points.size(), c.lessons.size());
    for (const int p : points) {
      const double cx = std::stod(d.elements[p].attributes.at("cx")), cy = std::stod(d.elements[p].attributes.at("cy"));
      EXPECT_TRUE(cx >= 44 && cx <= 310 && cy >= 24 && cy <= 158) << cx << "," << cy;
    }
    EXPECT_EQ(Find(d, 0, "circle", "over").size(), c.over);
    EXPECT_EQ(Find(d, 0, "polyline", "limit").size(), c.withLimits ? 1u : 0u);
  }
}

TEST_F(ClassReport, EveryClassOfTheStablesFileAndTheirComparison) {
  WriteClass("3A/");
  WriteRaw("3B/Cviceni.VX2", Course());
  WriteRaw("3B/Pisar_B.VX2", Record("Ivo", {{"#I", "%0.20", ">150", "=0.20"}}));
  WriteRaw("staje.vx2", Cp("3A Třída 3.A\r\n3B Třída 3.B\r\nnic Zrušená\r\n"));
  const vysledky::Report report = vysledky::GatherReport(2026, 12, 31, 10, 15);
  ASSERT_EQ(report.classes.size(), 3u);  // the start directory holds no records
  EXPECT_EQ(report.classes[0].title, "Třída 3.A");
  EXPECT_EQ(report.classes[0].pupils.size(), 4u);
  EXPECT_EQ(report.classes[1].pupils.size(), 1u);
  EXPECT_FALSE(report.classes[2].reachable);

  course_data::SilentProgress progress;
  const rules::StablesComparison expected = rules::CompareStables(progress, "");
  ASSERT_TRUE(report.stablesShown);
  ASSERT_EQ(report.stables.stables.size(), expected.stables.size());
  for (size_t i = 0; i < expected.stables.size(); ++i) {
    EXPECT_EQ(report.stables.stables[i].name, expected.stables[i].name);
    EXPECT_EQ(report.stables.stables[i].pointsPerLesson, expected.stables[i].pointsPerLesson);
    EXPECT_EQ(report.stables.stables[i].lessonsPerTypist, expected.stables[i].lessonsPerTypist);
  }
  const HtmlDocument d = ParseHtml(vysledky::ReportPage(report));
  for (const std::string& problem : d.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(Find(d, 0, "section", "class").size(), 3u);
  EXPECT_EQ(Find(d, Find(d, 0, "table", "stables-list").at(0), "tr").size(), 3u);
  // The stable whose directory is missing is named, not dropped.
  EXPECT_NE(TextOf(d, Find(d, 0, "section", "stables").at(0)).find("nic Zrušená"), std::string::npos);
}

// ---- Headless Chromium --------------------------------------------------

std::string FindChromium() {
  return platform::FindHelperProgram("VX_CHROMIUM", {"chromium", "chromium-browser", "google-chrome"});
}

// Runs chromium headless with the flags a closed machine needs; stdout and
// stderr go to the files named. Returns its exit status.
int RunChromium(const std::string& chromium, const std::vector<std::string>& args, const std::string& outPath,
                const std::string& errPath, const std::string& profile) {
  std::string command = "'" + chromium + "' --headless --disable-gpu --no-first-run --disable-background-networking "
                        "--disable-component-update --disable-sync --enable-logging=stderr --v=0 --user-data-dir='" +
                        profile + "'";
  if (::geteuid() == 0) command += " --no-sandbox";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " >'" + outPath + "' 2>'" + errPath + "' </dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

TEST_F(ClassReport, HeadlessChromiumRendersThePageWithoutConsoleErrors) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH (.ci/run installs Debian's)";
  WriteClass("trida/");
  int code = 0;
  const std::string page = RunHtml({"trida"}, code);
  WriteRaw("prehled.html", page);
  const std::string url = "file://" + (root_ / "prehled.html").string();

  ASSERT_EQ(RunChromium(chromium, {"--window-size=1000,1400", "--screenshot=" + (root_ / "page.png").string(), url},
                        "shot.out", "shot.err", (root_ / "profile").string()),
            0)
      << ReadRaw("shot.err");
  const std::string png = ReadRaw("page.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(BigEndian32(png, 16), 1000u);
  EXPECT_EQ(BigEndian32(png, 20), 1400u);

  // The page's script ran to its end (it marks the page), and nothing
  // reached the console: no error, no message of any kind.
  ASSERT_EQ(RunChromium(chromium, {"--dump-dom", url}, "dom.out", "dom.err", (root_ / "profile").string()), 0);
  EXPECT_NE(ReadRaw("dom.out").find("data-sorting=\"ready\""), std::string::npos);
  for (const std::string& log : {ReadRaw("shot.err"), ReadRaw("dom.err")}) {
    EXPECT_EQ(log.find("CONSOLE"), std::string::npos) << log;
    EXPECT_EQ(log.find("Uncaught"), std::string::npos) << log;
  }
}

// vysledky --pdf: the printed report on A4, the class table on its first
// page, then one page for each pupil, the hall of fame on its own.
TEST_F(ClassReport, ThePrintedReportGivesEachPupilAPage) {
  if (FindChromium().empty()) GTEST_SKIP() << "no chromium on PATH (.ci/run installs Debian's)";
  WriteClass("trida/");
  const vysledky::Report report = [] {
    EXPECT_EQ(::chdir("trida"), 0);
    vysledky::Report r = vysledky::GatherReport(2026, 12, 31, 10, 15);
    EXPECT_EQ(::chdir(".."), 0);
    return r;
  }();
  ASSERT_EQ(report.classes.size(), 1u);
  const size_t pupils = report.classes[0].pupils.size();
  ASSERT_EQ(pupils, 4u);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  // A record that cannot be read (G) gives its error code, as the page does.
  EXPECT_EQ(vysledky::Run({"--pdf", "trida.pdf", "trida"}, out, err), 5);
  std::fclose(out);
  std::fclose(err);
  const std::string pdf = ReadRaw("trida.pdf");
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  size_t pages = 0;
  for (size_t at = 0; (at = pdf.find("/Type /Page", at)) != std::string::npos; at += 11)
    pages += pdf.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_EQ(pages, 1 + pupils + (report.hallShown ? 1 : 0) + (report.stablesShown ? 1 : 0));
  // A4 portrait, in points.
  EXPECT_NE(pdf.find("/MediaBox [0 0 594.95996 841.91998]"), std::string::npos);
}

TEST_F(ClassReport, WithoutABrowserThePdfIsRefusedWithAMessage) {
  WriteClass();
  const char* path = std::getenv("PATH");
  const std::string saved = path ? path : "";
  ::setenv("PATH", "/nonexistent", 1);
  ::setenv("VX_CHROMIUM", "/nonexistent/chromium", 1);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  const int code = vysledky::Run({"--pdf", "x.pdf"}, out, err);
  ::setenv("PATH", saved.c_str(), 1);
  ::unsetenv("VX_CHROMIUM");
  EXPECT_EQ(code, vysledky::kExitNoPdf);
  std::rewind(err);
  std::string message;
  for (int c; (c = std::fgetc(err)) != EOF;) message += static_cast<char>(c);
  EXPECT_NE(message.find("Chromium"), std::string::npos) << message;
  EXPECT_FALSE(Exists("x.pdf"));
  std::fclose(out);
  std::fclose(err);
}

}  // namespace
