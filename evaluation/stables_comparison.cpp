#include "evaluation/stables_comparison.h"

#include <string>

#include "course_data/stables.h"
#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/pascal_format.h"
#include "rules/stable_standings.h"
#include "screen_kit/screen_kit.h"

namespace evaluation {
namespace {

using kit::WriteAt;

}  // namespace

void ShowStablesComparison(platform::Platform& p, course_data::ExerciseProgress& progress, std::string& startDir,
                           std::string_view dataDirFull) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  s.ClrScr();
  s.TextColor(8);
  WriteAt(s, 40, 12, "\xD7\xCF");
  WriteAt(s, 40, 13, "\xD0\xD1");
  kit::ParkCursor(p);

  startDir = platform::dos::GetDir();
  const rules::StablesComparison comparison = rules::CompareStables(progress, dataDirFull);

  kit::DrawFrame(p, 2, 1, 79, 25, 8, 15);
  s.ClrScr();
  s.FullWindow();
  s.TextColor(0);
  WriteAt(s, 44, 2, platform::Cp("počet          v průměru"));
  WriteAt(s, 8, 3, platform::Cp("Název stáje                         borců      lekcí       bodů/lek."));
  s.TextColor(8);
  std::string rule;
  for (int i = 0; i < 76; ++i) rule += '\xC4';
  WriteAt(s, 3, 4, rule);
  for (int place = 1; place <= rules::kMaxStables; ++place)
    WriteAt(s, 4, place + 4, platform::IntStr(place, 2) + ".");

  int row = 5;
  for (size_t i = 0; i < comparison.stables.size(); ++i, ++row) {
    const rules::StableStanding& stable = comparison.stables[i];
    if (stable.own) {
      s.TextColor(15);
      WriteAt(s, 4, row, platform::IntStr(static_cast<int64_t>(i + 1), 2) + ".");
    }
    WriteAt(s, 8, row, stable.name);
    WriteAt(s, 45, row, platform::IntStr(stable.typists, 2));
    WriteAt(s, 56, row, platform::IntStr(stable.lessonsPerTypist, 3));
    WriteAt(s, 70, row, platform::IntStr(stable.pointsPerLesson, 3));
    s.TextColor(8);
  }
  // A stable whose directory cannot be entered is left out here; the
  // class report names it for the teacher. One whose course cannot be read
  // (a class not set up yet) is there, unranked, while rows are left.
  for (size_t i = 0; i < comparison.unreadable.size() && row <= 4 + rules::kMaxStables; ++i, ++row) {
    const std::string& line = comparison.unreadable[i];
    const std::string name = course_data::StableName(line);
    WriteAt(s, 4, row, "   ");
    WriteAt(s, 8, row, name.empty() ? course_data::StableDirectory(line) : name);
    WriteAt(s, 45, row, platform::Cp("kurz nelze přečíst"));
  }
  kit::ParkCursor(p);
  kit::WaitKey(p);
}

}  // namespace evaluation
