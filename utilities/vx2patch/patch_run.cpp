#include <string>
#include <vector>

#include "course_data/stables.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/dos_errors.h"
#include "platform/dos_find.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"
#include "platform/unique_fd.h"
#include "utilities/vx2patch/record_repair.h"

namespace vx2patch {

namespace {

// The record names of the current form and of the older one.
constexpr std::string_view kRecordPatterns[] = {"PISAR_?.VX2", "VX2TYP?.VX2"};

// Repairs one record under its lock: read, repaired and replaced in one
// go, so nothing written meanwhile is lost; an unchanged one stays as it
// is. A record a pupil's tutor holds for a moment is waited for.
void TreatFile(const std::string& name, platform::LineOutput& out) {
  const int code = platform::RetryWhileHeld(out, "  " + name + ": in use by another workstation, waiting...", [&] {
    return platform::dos::TryChangeFileContent(name, kTempFileName, course_data::kMaxRecordBytes,
                                               [](const std::string& old) { return RepairRecordBytes(old); });
  });
  if (code != 0) throw platform::RunError(code, "Replace " + name);
}

// A record left alone, and why; empty for one to repair.
std::string_view SkipReason(const std::string& name) {
  // Through a link the record would be another file, perhaps anywhere.
  if (platform::dos::IsSymlink(name)) return "a symbolic link";
  if (platform::dos::IsReadOnly(name)) return "read-only";
  return {};
}

}  // namespace

bool TreatDirectory(platform::LineOutput& out) {
  // One run at a time in a directory: a second one would work on the same records.
  platform::UniqueFd runLock;
  if (const int code = platform::dos::TryLockDirectory(".", runLock)) {
    if (code != platform::dos::kLockedElsewhere) throw platform::RunError(code, "Lock .");
    out.WriteLn("another run is working here: nothing changed");
    return false;
  }
  std::vector<std::string> names, skipped;
  for (const std::string_view pattern : kRecordPatterns) {
    // Symlinks are listed as the files they name; they are looked at here.
    for (const platform::dos::DirEntry& entry : platform::dos::FindFiles(pattern, 0)) {
      const std::string_view reason = SkipReason(entry.name);
      if (reason.empty())
        names.push_back(entry.name);
      else
        skipped.push_back(entry.name + " (" + std::string(reason) + ")");
    }
  }
  out.Write("Patching...   ");
  for (size_t i = 0; i < names.size(); ++i) {
    out.Back(3);
    const double percent = static_cast<double>(i + 1) * 100.0 / static_cast<double>(names.size());
    out.Write(platform::IntStr(platform::RoundHalfEven(percent), 2) + "%");
    TreatFile(names[i], out);
  }
  out.WriteLn();
  for (const std::string& name : skipped) out.WriteLn("  skipped: " + name);
  return true;
}

std::vector<std::string> UsageLines() {
  return {
      "Usage: vx2patch",
      "  takes no parameters: repairs the typist records (Pisar_?.VX2, VX2TYP?.VX2)",
      "  of the current directory and of every stable listed in staje.vx2 or",
      "  stables.vx2 there. Exit code: 0 done (or this text after -h, --help),",
      "  1 a parameter given, 4 another run working here, else the run-time error.",
  };
}

int Run(const std::vector<std::string>& args, platform::LineOutput& out) {
  if (!args.empty()) {
    // A typo must not repair the current directory.
    for (const std::string& line : UsageLines()) out.WriteLn(line);
    const bool askedForHelp = args.size() == 1 && (args[0] == "-h" || args[0] == "--help");
    return askedForHelp ? kExitDone : kExitBadArguments;
  }
  return Run(out);
}

int Run(platform::LineOutput& out) {
  out.WriteLn(platform::Cp("\u00AD\u00AD\u00AD VX2PATCH BEGIN \u00AD\u00AD\u00AD"));
  // The way back as the machine names it; the DOS form is for comparing.
  const platform::dos::SavedDirectory working;
  const std::string workingDir = platform::dos::GetDir();
  out.WriteLn("=== Checking working directory ===");
  if (!TreatDirectory(out)) return kExitBusy;

  for (const std::string_view stablesFile :
       {course_data::kStablesFileName, course_data::kStablesFileNameEnglish}) {
    if (!platform::dos::FileExists(stablesFile)) continue;
    if (platform::dos::IsSymlink(stablesFile)) {
      // Nobody's to redirect: a planted link would send the repair elsewhere.
      out.Write("=== Skipping ");
      out.Write(stablesFile);
      out.WriteLn(": a symbolic link ===");
      continue;
    }
    const std::vector<std::string> lines = course_data::ReadStablesLines(stablesFile, 255);
    out.Write("=== Recursing ");
    out.Write(stablesFile);
    out.WriteLn(" ===");
    for (const std::string& line : lines) {
      out.Write(line);
      out.Write(": ");
      if (platform::dos::TryChDir(course_data::StableDirectory(line)) != 0)
        out.WriteLn("I/O Error");
      else if (platform::dos::GetDir() == workingDir)
        out.WriteLn("already done");
      else
        (void)TreatDirectory(out);  // a busy stable has said so; the others go on
      working.Return();
    }
  }

  out.Write(platform::Cp("\u00AD\u00AD\u00AD VX2PATCH END \u00AD\u00AD\u00AD"));
  return kExitDone;
}

}  // namespace vx2patch
