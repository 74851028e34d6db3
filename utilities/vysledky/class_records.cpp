#include "utilities/vysledky/class_records.h"

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/errors.h"
#include "platform/line_output.h"

namespace vysledky {
std::vector<ClassRecord> ReadClassRecords(std::string_view dataDir, std::vector<ReadFailure>& failures) {
  std::vector<ClassRecord> records;
  // Another process holds a record only for a moment: the notice goes to
  // stderr in UTF-8, as vysledky's other messages.
  platform::LineOutput notices(stderr, true);
  for (char slot = course_data::kFirstSlot; slot <= course_data::kLastSlot; ++slot) {
    const std::string fileName = std::string(dataDir) + course_data::RecordFileName(slot);
    // Anything by the name (in any letter case): a free slot has nothing.
    if (!platform::dos::NameTaken(fileName)) continue;
    std::vector<std::string> lines;
    const int code = platform::RetryWhileHeld(
        notices, "vysledky: " + fileName + platform::Cp(" právě používá jiná stanice, čekám..."),
        [&] { return course_data::TryReadRecordLines(fileName, lines); });
    if (code == 0) {
      records.push_back({slot, std::move(lines)});
    } else if (code != platform::dos::kFileNotFound) {  // erased meanwhile: a free slot
      const platform::RunError e = platform::dos::FileError(code, "Reset", fileName);
      failures.push_back({platform::ToUtf8(course_data::RecordFileName(slot)), e.code(), e.Report()});
    }
  }
  return records;
}

}  // namespace vysledky
