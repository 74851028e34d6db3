// vysledky over a class directory whose files come from the input: two
// records, the hall of fame, Setup.VX2 and a stables file naming a class
// below it (which holds the second record as its first). The report is
// gathered and made into the HTML page, and the CSV table is made in both
// forms; every CSV row keeps the header's fields.
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/fuzz_course.h"
#include "fuzz/fuzz_input.h"
#include "utilities/vysledky/class_report.h"
#include "utilities/vysledky/class_results.h"
#include "utilities/vysledky/report_page.h"

namespace {

// The fields of each CSV row, quotes heeded; -1 when a quote is left open.
int FieldsOfEveryRow(std::string_view table, char separator) {
  int fields = 1, rowFields = -2;
  bool quoted = false;
  for (size_t i = 0; i < table.size(); ++i) {
    const char c = table[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == separator) {
      ++fields;
    } else if (!quoted && c == '\n') {
      if (rowFields == -2) rowFields = fields;
      if (fields != rowFields) return 0;
      fields = 1;
    }
  }
  return quoted ? -1 : rowFields;
}

void MakeTables() {
  for (const vysledky::CsvForm& form : {vysledky::kSpreadsheetCsv, vysledky::kScriptCsv}) {
    std::vector<vysledky::ReadFailure> failures;
    const std::string table = vysledky::ClassTable(failures, form);
    // Every row has the header's fields, however many the header has.
    const int columns = FieldsOfEveryRow(vysledky::HeaderRow(form), form.separator);
    if (columns < 9 || FieldsOfEveryRow(table, form.separator) != columns) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  static const bool course = [] {
    std::filesystem::create_directory("trida");
    fuzz::WriteFile("Cviceni.VX2", fuzz::TwelveLessonCourse());
    fuzz::WriteFile("trida/Cviceni.VX2", fuzz::TwelveLessonCourse());
    return true;
  }();
  (void)course;
  std::vector<std::string_view> parts = fuzz::SplitFiles(fuzz::AsBytes(data, size), 5);
  // A stables line may name any directory; one above the scratch
  // directory would have the report read (and index) the machine's own.
  if (parts.size() == 5 && parts[4].find("..") != std::string_view::npos) parts.pop_back();
  fuzz::PlaceFile("Pisar_A.VX2", parts, 0);
  fuzz::PlaceFile("Pisar_B.VX2", parts, 1);
  fuzz::PlaceFile("trida/Pisar_A.VX2", parts, 1);
  fuzz::PlaceFile("HOF.VX2", parts, 2);
  fuzz::PlaceFile("Setup.VX2", parts, 3);
  fuzz::PlaceFile("staje.vx2", parts, 4);
  fuzz::Read([] { (void)vysledky::ReportPage(vysledky::GatherReport(2026, 12, 31, 10, 15)); });
  fuzz::Read(MakeTables);
  return 0;
}
