#include <string>
#include <vector>

#include "course_data/stables.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_files.h"
#include "platform/pascal_format.h"
#include "utilities/vx2patch/record_repair.h"

namespace vx2patch {

namespace {

// The record names of the current form and of the older one.
constexpr std::string_view kRecordPatterns[] = {"PISAR_?.VX2", "VX2TYP?.VX2"};

void TreatFile(const std::string& name) {
  const std::string repaired = RepairRecordBytes(platform::dos::ReadWholeFile(name));
  course_data::ReplaceRecordContent(name, kTempFileName, repaired);
}

}  // namespace

void TreatDirectory(platform::LineOutput& out) {
  std::vector<std::string> names;
  for (const std::string_view pattern : kRecordPatterns)
    for (const platform::dos::DirEntry& entry : platform::dos::FindFiles(pattern, 0))
      names.push_back(entry.name);
  out.Write("Patching...   ");
  for (size_t i = 0; i < names.size(); ++i) {
    out.Back(3);
    const double percent = static_cast<double>(i + 1) * 100.0 / static_cast<double>(names.size());
    out.Write(platform::IntStr(platform::RoundHalfEven(percent), 2) + "%");
    TreatFile(names[i]);
  }
  out.WriteLn();
}

int Run(platform::LineOutput& out) {
  out.WriteLn(platform::Cp("\u00AD\u00AD\u00AD VX2PATCH BEGIN \u00AD\u00AD\u00AD"));
  const std::string workingDir = platform::dos::GetDir();
  out.WriteLn("=== Checking working directory ===");
  TreatDirectory(out);

  for (const std::string_view stablesFile :
       {course_data::kStablesFileName, course_data::kStablesFileNameEnglish}) {
    if (!platform::dos::FileExists(stablesFile)) continue;
    const std::vector<std::string> lines = course_data::ReadStablesLines(stablesFile, 255);
    out.Write("=== Recursing ");
    out.Write(stablesFile);
    out.WriteLn(" ===");
    for (const std::string& line : lines) {
      out.Write(line);
      out.Write(": ");
      if (platform::dos::TryChDir(workingDir + "\\" + course_data::StableDirectory(line)) != 0)
        out.WriteLn("I/O Error");
      else if (platform::dos::GetDir() == workingDir)
        out.WriteLn("already done");
      else
        TreatDirectory(out);
      platform::dos::ChDir(workingDir);
    }
  }

  out.Write(platform::Cp("\u00AD\u00AD\u00AD VX2PATCH END \u00AD\u00AD\u00AD"));
  return 0;
}

}  // namespace vx2patch
