#include "utilities/vysledky/class_results.h"

#include "course_data/record_lines.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/errors.h"
#include "platform/pascal_val.h"
#include "rules/lesson_points.h"
#include "utilities/vysledky/class_records.h"
#include "utilities/vysledky/class_report.h"
#include "utilities/vysledky/directory_argument.h"

namespace vysledky {
namespace {

constexpr std::string_view kRowEnd = "\r\n";

// The number a block line stores after its marker, as written there but
// for the form's decimal mark; empty when it is not one (a record damaged
// by hand).
std::string StoredNumber(std::string_view line, const CsvForm& form) {
  if (line.size() < 2) return {};
  std::string_view text = line.substr(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  double value = 0;
  if (!platform::dos::ParseReal(text, value)) return {};
  std::string number(text);
  for (char& c : number)
    if (c == '.') c = form.decimalMark;
  return number;
}

std::string Row(const std::vector<std::string>& fields, const CsvForm& form) {
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row += form.separator;
    row += fields[i];
  }
  return row += kRowEnd;
}

void Help(std::FILE* out) {
  std::fputs(
      "Použití: vysledky [--carky] [adresář]\n"
      "        vysledky --html [adresář]   přehled třídy jako stránka HTML\n"
      "        vysledky --pdf SOUBOR [adresář]   přehled k tisku (A4) jako PDF\n"
      "\n"
      "Vypíše výsledky třídy jako CSV (UTF-8, první řádek záhlaví): za každého písaře\n"
      "jeden řádek \"lekce\" za každou splněnou lekci a jeden řádek \"celkem\" s body,\n"
      "jak je počítá pořadí po lekci, a z historie písaře (Pisar_X.hist) pěti\n"
      "nejslabšími znaky a klávesou, kterou místo každého nejčastěji stiskl.\n"
      "Bez adresáře platí aktuální adresář.\n"
      "Oddělovač je středník a desetinná čárka, se značkou BOM, jak soubor otevře\n"
      "česká tabulková aplikace dvojklikem; --carky dá čárky a desetinné tečky\n"
      "bez BOM (pro skripty). PDF vytiskne Chromium bez okna (chromium v PATH,\n"
      "nebo jeho cesta v proměnné VX_CHROMIUM).\n"
      "\n"
      "Příklad: vysledky /srv/psani/1A > 1A.csv\n"
      "Návratový kód: 0 hotovo, 1 nepoužitelné argumenty, jinak číslo běhové chyby\n"
      "záznamu, který nešel přečíst (ostatní řádky jsou vypsány).\n",
      out);
}

}  // namespace

std::string HeaderRow(const CsvForm& form) {
  std::vector<std::string> names = {"písař", "jméno", "řádek", "lekce", "rychlost", "chyby %", "variace", "pokusy", "body"};
  for (int i = 1; i <= kWeakestShown; ++i) {
    names.push_back("slabý znak " + std::to_string(i));
    names.push_back("záměna " + std::to_string(i));
  }
  return Row(names, form);
}

std::string CsvField(std::string_view utf8, const CsvForm& form) {
  std::string field(utf8);
  if (!field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos)
    field.insert(0, 1, '\'');
  if (field.find_first_of(std::string{form.separator, '"', '\r', '\n'}) == std::string::npos) return field;
  std::string quoted = "\"";
  for (const char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted += '"';
}

std::string RecordRows(char slot, const std::vector<std::string>& lines, const CsvForm& form,
                       const PupilHistory* history) {
  // The lesson rows leave the history's columns empty.
  const std::vector<std::string> noWeakness(2 * kWeakestShown);
  const std::string letter(1, slot);
  const std::string name = CsvField(platform::ToUtf8(course_data::RecordName(lines, true)), form);
  const int lessons = course_data::CompletedLessons(lines);
  std::string rows;
  int64_t attempts = 0;
  size_t first = course_data::kFirstBlockLine;
  for (int lesson = 1; lesson <= lessons; ++lesson, first += course_data::kBlockLineCount) {
    const course_data::LessonBlock block = course_data::BlockAt(lines, first);
    const int tries = course_data::AttemptMarks(block.attemptLine);
    attempts += tries;
    std::vector<std::string> fields = {letter, name, "lekce", std::to_string(lesson), StoredNumber(block.speedLine, form),
                 StoredNumber(block.errorLine, form), StoredNumber(block.variationLine, form),
                 std::to_string(tries), std::to_string(rules::LessonPoints(block))};
    fields.insert(fields.end(), noWeakness.begin(), noWeakness.end());
    rows += Row(fields, form);
  }
  std::vector<std::string> total = {letter, name, "celkem", std::to_string(lessons), "", "", "", std::to_string(attempts),
               std::to_string(rules::PointsOfLessons(lines, lessons))};
  for (size_t i = 0; i < static_cast<size_t>(kWeakestShown); ++i) {
    const bool known = history != nullptr && i < history->weakest.size();
    const course_data::CharWeakness* w = known ? &history->weakest[i] : nullptr;
    total.push_back(w != nullptr ? CsvField(CharName(w->code), form) : "");
    total.push_back(w != nullptr && !w->instead.empty() ? CsvField(CharName(w->instead.front().key), form) : "");
  }
  rows += Row(total, form);
  return rows;
}

std::string ClassTable(std::vector<ReadFailure>& failures, const CsvForm& form, std::vector<std::string>* notes) {
  std::string table = form.byteOrderMark ? "\xEF\xBB\xBF" : "";
  table += HeaderRow(form);
  for (const ClassRecord& record : ReadClassRecords("", failures)) {
    const PupilHistory history = ReadPupilHistory("", record.slot);
    if (!history.note.empty() && notes != nullptr) notes->push_back(history.note);
    table += RecordRows(record.slot, record.lines, form, &history);
  }
  return table;
}

int Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  if (!args.empty() && args[0] == "--html") return RunReport({args.begin() + 1, args.end()}, out, err);
  if (!args.empty() && args[0] == "--pdf") return RunPrintedReport({args.begin() + 1, args.end()}, out, err);
  const bool commas = !args.empty() && args[0] == "--carky";
  const std::vector<std::string> rest(args.begin() + (commas ? 1 : 0), args.end());
  std::optional<platform::dos::SavedDirectory> start;
  if (const std::optional<int> code = EnterDirectoryArgument(rest, Help, out, err, start)) return *code;
  std::vector<ReadFailure> failures;
  std::vector<std::string> notes;
  const std::string table = ClassTable(failures, commas ? kScriptCsv : kSpreadsheetCsv, &notes);
  (void)start->TryReturn();
  const bool written = std::fwrite(table.data(), 1, table.size(), out) == table.size() && std::fflush(out) == 0;
  for (const std::string& note : notes) std::fprintf(err, "vysledky: %s\n", note.c_str());
  for (const ReadFailure& f : failures) std::fprintf(err, "vysledky: %s: %s\n", f.fileName.c_str(), f.report.c_str());
  if (!written) throw platform::RunError(101, "Write CSV");
  return failures.empty() ? kExitDone : failures.front().code;
}

}  // namespace vysledky
