// The results of a class as CSV for a spreadsheet (UTF-8, a header row,
// CR LF), by default in the form a Czech spreadsheet opens on a double
// click: one row per typist and passed lesson, then one with the typist's
// totals, for the records of slots A to T in the current directory. The
// points are those of the ranking after a lesson (course_data/
// lesson_points.h), so the sheet and the verdict screen agree.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/vysledky/class_records.h"
#include "utilities/vysledky/pupil_history.h"

namespace vysledky {

inline constexpr int kExitDone = 0;
inline constexpr int kExitBadArguments = 1;
// A record that exists but cannot be read ends the run, after the rows of
// the others, with its run-time error number.

// How fields are separated and decimals written. A Czech spreadsheet
// splits at ';', reads ',' as the decimal mark and needs the byte order
// mark to take the file as UTF-8; scripts want the plain comma form.
struct CsvForm {
  char separator;
  char decimalMark;
  bool byteOrderMark;
};
inline constexpr CsvForm kSpreadsheetCsv{';', ',', true};
inline constexpr CsvForm kScriptCsv{',', '.', false};  // vysledky --carky

// "písař,jméno,řádek,lekce,rychlost,chyby %,variace,pokusy,body", then
// "slabý znak 1,záměna 1" .. "slabý znak 5,záměna 5" (with the form's
// separator) and CR LF.
std::string HeaderRow(const CsvForm& form);

// One field: text in double quotes when it holds the separator, a quote or
// a line end; a leading =, +, - or @ gets an apostrophe so that a name
// cannot become a spreadsheet formula.
std::string CsvField(std::string_view utf8, const CsvForm& form);

// The rows of one record (its lines as course_data::ReadRecordLines gives
// them): a "lekce" row per complete lesson block, then a "celkem" row whose
// lesson column is the lessons passed, whose attempts are summed and whose
// points are the ranking's; with a history, the total row also names the
// five weakest characters, each with the key most often hit instead.
std::string RecordRows(char slot, const std::vector<std::string>& lines, const CsvForm& form,
                       const PupilHistory* history = nullptr);

// The whole table for the current directory, after the byte order mark
// when the form has one. Missing slots are skipped; a
// record another process is writing is waited for a moment; one that still
// cannot be read is named in failures ("Pisar_C.VX2: ..." with its error
// number) and left out.
// A history file that cannot be used is left out with a line in notes.
std::string ClassTable(std::vector<ReadFailure>& failures, const CsvForm& form,
                       std::vector<std::string>* notes = nullptr);

// vysledky [--carky] [adresář]: the table on out, messages on err; the
// exit code.
int Run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace vysledky
