// The typist records of one class directory, read once for every view of
// the class (the CSV and the HTML report): slots A to T, each whole.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace vysledky {

// A record that exists but cannot be read: named with its reason.
struct ReadFailure {
  std::string fileName;  // UTF-8
  int code = 0;          // the run-time error number
  std::string report;    // UTF-8
};

struct ClassRecord {
  char slot = 'A';
  std::vector<std::string> lines;  // as course_data::ReadRecordLines gives them
};

// The records of dataDir ("" or ".\" for the current directory, else
// ".\DIR\"), in slot order. Missing slots are skipped; a record another
// process is writing is waited for a moment (blocking sleeps); one that
// still cannot be read goes to failures.
std::vector<ClassRecord> ReadClassRecords(std::string_view dataDir, std::vector<ReadFailure>& failures);

}  // namespace vysledky
