#include "utilities/vysledky/class_results.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "course_data/typist_record.h"
#include "evaluation/ranking.h"
#include "platform/cp852.h"
#include "tests/support/history_files.h"
#include "tests/support/record_files.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Cp;

std::vector<std::string> SplitRows(const std::string& table) {
  std::vector<std::string> rows;
  size_t from = 0;
  for (size_t end; (end = table.find("\r\n", from)) != std::string::npos; from = end + 2)
    rows.push_back(table.substr(from, end - from));
  EXPECT_EQ(from, table.size()) << "every row ends in CR LF";
  return rows;
}

std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields;
  std::stringstream in(row);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  if (!row.empty() && row.back() == ',') fields.emplace_back();
  return fields;
}

class ClassResults : public TempDirTest {
 protected:
  // Three typists at lesson 3 and one behind; their points need the
  // ranking's slices (a four-digit speed, a two-decimal variation) and
  // its rounding of halves to even (46.5 → 46).
  void WriteClass() {
    WriteRaw("Pisar_A.VX2", Record("Eva", {{"#I", "%0.50", ">200", "=0.38"},
                                          {"#III", "%0.50", ">200", "=0.38"},
                                          {"#II", "%1.00", ">1234", "=0.25"}}));
    WriteRaw("Pisar_C.VX2", Record(Cp("Ša, \"Jo\""), {{"#I", "%0.00", ">100", "=0.38"},
                                                       {"#I", "%0.50", ">93", "=0.50"},
                                                       {"#IIII", "%0.20", ">150", "=0.10"}},
                                   "#II"));
    WriteRaw("pisar_f.vx2", Record("=1+1", {{"#I", "%0.30", ">180", "=0.20"},
                                           {"#I", "%0.40", ">190", "=0.21"},
                                           {"#I", "%0.50", ">200", "=0.22"}}));
    WriteRaw("Pisar_K.VX2", Record("Jan", {{"#I", "%0.70", ">120", "=0.30"}}, "#I"));
  }
  std::string Table() {
    std::vector<vysledky::ReadFailure> failures;
    const std::string table = vysledky::ClassTable(failures, vysledky::kScriptCsv);
    EXPECT_TRUE(failures.empty());
    return table;
  }
};

TEST_F(ClassResults, RowsPerLessonAndTotalsMatchTheRanking) {
  WriteClass();
  const std::vector<std::string> rows = SplitRows(Table());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "písař,jméno,řádek,lekce,rychlost,chyby %,variace,pokusy,body,slabý znak 1,záměna 1,"
            "slabý znak 2,záměna 2,slabý znak 3,záměna 3,slabý znak 4,záměna 4,slabý znak 5,záměna 5");

  // Eva's lessons exactly as stored, with the points of each.
  EXPECT_EQ(rows[1], "A,Eva,lekce,1,200,0.50,0.38,1,140,,,,,,,,,,");
  EXPECT_EQ(rows[2], "A,Eva,lekce,2,200,0.50,0.38,3,47,,,,,,,,,,");
  EXPECT_EQ(rows[3], "A,Eva,lekce,3,1234,1.00,0.25,2,25,,,,,,,,,,");
  EXPECT_EQ(rows[4], "A,Eva,celkem,3,,,,6,212,,,,,,,,,,");
  // A name with a comma and quotes is one quoted field; one that starts
  // like a formula stays text.
  EXPECT_EQ(rows[5].rfind("C,\"Ša, \"\"Jo\"\"\",lekce,1,100,0.00,0.38,1,105", 0), 0u) << rows[5];
  EXPECT_EQ(rows[9].rfind("F,'=1+1,lekce,1,", 0), 0u) << rows[9];

  // Every total is the sum of its lesson rows, and the ranking after
  // lesson 3 (typist A at the front) shows the same points for each
  // typist it compares.
  std::map<char, int64_t> summed, totals, lessonsPassed;
  for (size_t i = 1; i < rows.size(); ++i) {
    const char slot = rows[i][0];
    const std::vector<std::string> f = Fields(rows[i]);
    // Counted from the end, past the ten columns of the history.
    const int64_t points = std::stoll(f[f.size() - 11]);
    const std::string kind = f[f.size() - 17];
    const int64_t lesson = std::stoll(f[f.size() - 16]);
    if (kind == "lekce") summed[slot] += points;
    if (kind == "celkem") totals[slot] = points, lessonsPassed[slot] = lesson;
  }
  EXPECT_EQ(summed, totals);
  EXPECT_EQ(lessonsPassed, (std::map<char, int64_t>{{'A', 3}, {'C', 3}, {'F', 3}, {'K', 1}}));

  const evaluation::LessonRanking ranking = evaluation::RankLesson(".\\", 'A');
  ASSERT_EQ(ranking.lessonsCompared, 3);
  ASSERT_EQ(ranking.entries.size(), 3u);  // Jan is two lessons behind
  for (const evaluation::RankingEntry& entry : ranking.entries) EXPECT_EQ(entry.points, totals[entry.slot]) << entry.slot;
}

// The total row names the five weakest characters of the history, each
// with the key hit instead most often; a damaged history is left out with
// a note, and a typist without one keeps the columns empty.
TEST_F(ClassResults, TheHistoryNamesTheWeakestCharactersOnTheTotalRow) {
  WriteClass();
  WriteRaw("Pisar_A.hist", HistoryOf({FMistypedAsJ(30, 150), FMistypedAsJ(31, 160)}));
  WriteRaw("Pisar_C.hist", "poškozeno\n");
  for (const vysledky::CsvForm& form : {vysledky::kScriptCsv, vysledky::kSpreadsheetCsv}) {
    std::vector<vysledky::ReadFailure> failures;
    std::vector<std::string> notes;
    const std::vector<std::string> rows = SplitRows(vysledky::ClassTable(failures, form, &notes));
    const std::string s(1, form.separator);
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(notes, std::vector<std::string>{"Pisar_C.hist: poškozená historie (řádek 1), vynechána"});
    // f: twice the average time and 7.5 % errors; k: a tenth wrong; then
    // d and j, even; the space is no weak spot to name.
    EXPECT_EQ(rows[4], "A" + s + "Eva" + s + "celkem" + s + "3" + s + s + s + s + "6" + s + "212" + s + "f" + s + "j" +
                           s + "k" + s + "l" + s + "d" + s + s + "j" + s + s + s);
    EXPECT_EQ(rows[1].substr(rows[1].size() - 10), std::string(10, form.separator));
    for (const std::string& row : rows) {
      if (row.rfind("C" + s, 0) != 0) continue;
      EXPECT_EQ(row.substr(row.size() - 10), std::string(10, form.separator)) << row;
    }
  }
}

TEST_F(ClassResults, DamagedAndUnreadableRecords) {
  // A value that is not a number and a block cut short: the rows show
  // what there is (the cut block is no passed lesson), the points what
  // the ranking reads, and nothing is made up.
  WriteRaw("Pisar_B.VX2", Record("Ola", {{"#I", "%x.50", ">200", "=0.38"}, {"#II", "%0.50"}}));
  MakeDir("Pisar_D.VX2");  // where a record should be: its error, the rest still written
  WriteRaw("Pisar_E.VX2", "");
  // A sparse terabyte: far more than any record, never read into memory.
  WriteRaw("Pisar_F.VX2", "");
  std::filesystem::resize_file("Pisar_F.VX2", uintmax_t{1} << 40);
  std::vector<vysledky::ReadFailure> failures;
  const std::vector<std::string> rows = SplitRows(vysledky::ClassTable(failures, vysledky::kScriptCsv));
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], "B,Ola,lekce,1,200,,0.38,1,210,,,,,,,,,,");
  EXPECT_EQ(rows[2], "B,Ola,celkem,1,,,,1,210,,,,,,,,,,");
  EXPECT_EQ(rows[3], "E,,celkem,0,,,,0,0,,,,,,,,,,");
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].fileName, "Pisar_D.VX2");
  EXPECT_EQ(failures[0].code, 5);
  EXPECT_EQ(failures[1].fileName, "Pisar_F.VX2");
  EXPECT_EQ(failures[1].code, 203);
  EXPECT_NE(failures[1].report.find("larger than its format holds"), std::string::npos) << failures[1].report;
}

TEST_F(ClassResults, CommandLine) {
  WriteClass();
  MakeDir("trida");
  std::rename("Pisar_A.VX2", "trida/Pisar_A.VX2");
  struct Case {
    std::vector<std::string> args;
    int code;
    bool tableOut;
  };
  const Case cases[] = {
      {{"trida"}, vysledky::kExitDone, true},
      {{}, vysledky::kExitDone, true},
      {{"--help"}, vysledky::kExitDone, false},
      {{"chybi"}, vysledky::kExitBadArguments, false},
      {{"trida", "navic"}, vysledky::kExitBadArguments, false},
      {{"-x"}, vysledky::kExitBadArguments, false},
  };
  for (const Case& c : cases) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(vysledky::Run(c.args, out, err), c.code) << testing::PrintToString(c.args);
    std::rewind(out);
    std::string text;
    for (int ch; (ch = std::fgetc(out)) != EOF;) text += static_cast<char>(ch);
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF" + vysledky::HeaderRow(vysledky::kSpreadsheetCsv), 0) == 0, c.tableOut) << text;
    std::fclose(out);
    std::fclose(err);
    // The run comes back to the directory it started in.
    EXPECT_TRUE(Exists("trida"));
  }
  // The class in trida holds Eva only; here, the other three.
  std::vector<vysledky::ReadFailure> failures;
  ASSERT_EQ(::chdir("trida"), 0);
  EXPECT_EQ(SplitRows(vysledky::ClassTable(failures, vysledky::kScriptCsv)).size(), 5u);
  ASSERT_EQ(::chdir(".."), 0);
}

// The default form as a Czech spreadsheet reads it: Python's csv module
// with ';' as the separator and ',' as the decimal mark, the file decoded
// as UTF-8 by its byte order mark.
TEST_F(ClassResults, TheDefaultFormIsWhatACzechSpreadsheetOpens) {
  if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  WriteClass();
  std::FILE* out = std::fopen("trida.csv", "wb");
  std::FILE* err = std::tmpfile();
  ASSERT_TRUE(out && err);
  EXPECT_EQ(vysledky::Run({}, out, err), vysledky::kExitDone);
  std::fclose(out);
  std::fclose(err);
  EXPECT_EQ(ReadRaw("trida.csv").rfind("\xEF\xBB\xBF", 0), 0u);
  WriteRaw("read.py",
           "import csv\n"
           "with open('trida.csv', newline='', encoding='utf-8-sig') as f:\n"
           "    rows = list(csv.reader(f, delimiter=';'))\n"
           "assert rows[0] == ['písař', 'jméno', 'řádek', 'lekce', 'rychlost', 'chyby %', 'variace', 'pokusy', "
           "'body'] + [n for i in range(1, 6) for n in ('slabý znak %d' % i, 'záměna %d' % i)], rows[0]\n"
           "for r in rows[1:]:\n"
           "    assert len(r) == 19, r\n"
           "    cells = [r[0], r[1], r[2], int(r[3])]\n"
           "    cells += [float(x.replace(',', '.')) if x else None for x in r[4:7]] + [int(r[7]), int(r[8])]\n"
           "    print('|'.join('' if c is None else str(c) for c in cells))\n");
  FILE* pipe = popen("python3 read.py 2>&1", "r");
  ASSERT_NE(pipe, nullptr);
  std::string printed;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) printed.append(buf, n);
  ASSERT_EQ(pclose(pipe), 0) << printed;
  EXPECT_EQ(printed.rfind("A|Eva|lekce|1|200.0|0.5|0.38|1|140\n"
                          "A|Eva|lekce|2|200.0|0.5|0.38|3|47\n"
                          "A|Eva|lekce|3|1234.0|1.0|0.25|2|25\n"
                          "A|Eva|celkem|3||||6|212\n"
                          "C|Ša, \"Jo\"|lekce|1|100.0|0.0|0.38|1|105\n",
                          0),
            0u)
      << printed;
  EXPECT_NE(printed.find("F|'=1+1|lekce|1|"), std::string::npos) << printed;
}

}  // namespace
