#include "utilities/vysledky/class_records.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_files.h"
#include "platform/errors.h"

namespace vysledky {
namespace {

// Another process holds a record only while it replaces it: a short wait
// (each a blocking sleep) reads it whole afterwards.
constexpr int kLockedTries = 50;
constexpr auto kLockedPause = std::chrono::milliseconds(20);

// Anything by the name (in any letter case): a free slot has nothing.
bool Present(const std::string& dosName) {
  struct stat st{};
  return ::lstat(platform::dos::HostPath(dosName).c_str(), &st) == 0;
}

}  // namespace

std::vector<ClassRecord> ReadClassRecords(std::string_view dataDir, std::vector<ReadFailure>& failures) {
  std::vector<ClassRecord> records;
  for (char slot = course_data::kFirstSlot; slot <= course_data::kLastSlot; ++slot) {
    const std::string fileName = std::string(dataDir) + course_data::RecordFileName(slot);
    if (!Present(fileName)) continue;
    for (int attempt = 1;; ++attempt) {
      try {
        records.push_back({slot, course_data::ReadRecordLines(fileName)});
        break;
      } catch (const platform::RunError& e) {
        if (e.code() == platform::dos::kLockedElsewhere && attempt < kLockedTries) {
          std::this_thread::sleep_for(kLockedPause);
          continue;
        }
        if (e.code() == platform::dos::kFileNotFound) break;  // erased meanwhile: a free slot
        failures.push_back({platform::ToUtf8(course_data::RecordFileName(slot)), e.code(), e.Report()});
        break;
      }
    }
  }
  return records;
}

}  // namespace vysledky
