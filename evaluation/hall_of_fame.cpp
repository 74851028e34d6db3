#include "evaluation/hall_of_fame.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "course_data/configuration.h"
#include "course_data/hall_of_fame.h"
#include "course_data/record_lines.h"
#include "course_data/stables.h"
#include "course_data/typist_record.h"
#include "evaluation/ranking.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"
#include "platform/retry.h"
#include "platform/trimmed.h"
#include "rules/lesson_points.h"
#include "screen_kit/pictures.h"
#include "screen_kit/progress_screen.h"
#include "screen_kit/screen_kit.h"

namespace evaluation {
namespace {

using course_data::HallOfFameEntry;
using course_data::HallOfFameList;
using course_data::kHallOfFameFileName;
using course_data::kHallOfFamePlaces;

constexpr int kBlink = 128;

using kit::WriteAt;

// Names come from a binary file: each byte is shown as a character, a line
// feed or backspace among them included.
void PutName(platform::TextScreen& s, int col, int row, std::string_view name) {
  for (size_t i = 0; i < name.size() && col + static_cast<int>(i) <= platform::kScreenCols; ++i)
    s.WriteCell(col + static_cast<int>(i), row, {static_cast<uint8_t>(name[i]), s.TextAttr()});
}

// A hall of fame cut short, or a link in its place: this look ends with
// its error, but the file is set aside and a fresh default list made, so
// that the next one works; the error line says so.
[[noreturn]] void SetAsideDamaged(int code) {
  const std::string name(kHallOfFameFileName);
  const std::string aside = course_data::SetAsideHallOfFame(name);
  if (aside.empty()) throw platform::RunError(code, "Reset " + name);
  course_data::CreateDefaultHallOfFame(name);
  throw platform::RunError(code, "Reset " + name + platform::Cp(": poškozený soubor odložen jako ") + aside +
                                     platform::Cp(", síň slávy začíná znovu"));
}

// The list of the file, made with the default list when there is none. A
// workstation replacing the file right now is waited for.
// Where the list cannot be created (a school directory the pupils may not
// write, which the start-up has said), a look shows the default list; a
// deletion, which must store, ends with the error and keeps the record.
HallOfFameList ReadList(platform::Platform& p, bool mustStore) {
  HallOfFameList list;
  bool defaultOnly = false;  // none, and a look may not make one
  const int opened = kit::RetryAfterCollisions(
      p,
      [&] {
        int code = 0;
        try {
          code = course_data::TryReadHallOfFame(kHallOfFameFileName, list);
        } catch (const platform::RunError& e) {
          if (e.code() != platform::dos::kReadError) throw;
          SetAsideDamaged(e.code());
        }
        if (code == platform::dos::kAccessDenied && platform::dos::IsSymlink(kHallOfFameFileName))
          SetAsideDamaged(code);
        if (code == platform::dos::kFileNotFound) {
          defaultOnly = !mustStore && !course_data::HallOfFameWritable(kHallOfFameFileName);
          if (defaultOnly) return 0;
          course_data::CreateDefaultHallOfFame(kHallOfFameFileName);
          code = course_data::TryReadHallOfFame(kHallOfFameFileName, list);
        }
        return code;
      },
      platform::dos::HeldElsewhere);
  if (defaultOnly) return course_data::DefaultHallOfFame();
  if (opened != 0) throw platform::RunError(opened, "Reset " + std::string(kHallOfFameFileName));
  return list;
}

void DrawEntries(platform::TextScreen& s, const HallOfFameList& list, int newPlace) {
  // Places 1 to 3 on the pedestals: 2 on the left, 1 in the middle, 3 on the right.
  static constexpr int kPedestalName[3] = {19, 6, 32};
  static constexpr int kPedestalScore[3] = {21, 8, 34};
  for (int place = 1; place <= kHallOfFamePlaces; ++place) {
    const HallOfFameEntry& entry = list[place - 1];
    const std::string name(platform::WithoutTrailingBlanks(entry.holderName));
    const bool isNew = place == newPlace;
    int nameCol, nameRow, scoreCol, row;
    std::string score;
    if (place <= 3) {
      nameCol = kPedestalName[place - 1] + (9 - static_cast<int>(name.size())) / 2;
      nameRow = 15;
      scoreCol = kPedestalScore[place - 1];
      row = 16;
      score = platform::IntStr(entry.holderScore);
    } else {
      nameRow = row = place <= 10 ? place + 6 : place + 8;
      nameCol = 51;
      scoreCol = 65;
      score = platform::IntStr(entry.holderScore, 5);
    }
    s.TextColor(isNew ? 15 + kBlink : 15);
    PutName(s, nameCol, nameRow, name);
    s.TextColor(isNew ? 8 + kBlink : 8);
    WriteAt(s, scoreCol, row, score);
  }
}

}  // namespace

HallOfFameOutcome ShowHallOfFame(platform::Platform& p, std::string_view dataDir, char typistLetter,
                                 char lessonKind) {
  platform::TextScreen& s = p.screen;
  HallOfFameList list = ReadList(p, lessonKind == 'R');
  const HallOfFameEntry previousBest = list[0];
  s.FullWindow();
  s.ClrScr();
  const auto picture = kit::HallOfFamePicture();
  kit::Uncrunch(p, picture.data(), picture.size());
  s.TextBackground(7);

  const std::vector<std::string> record =
      course_data::ReadRecordLines(std::string(dataDir) + course_data::RecordFileName(typistLetter));
  const std::string name = course_data::RecordName(record, false);
  const int64_t total = rules::TypistTotal(record);

  // A deletion run again after it had entered the typist shows that entry.
  const int entered = lessonKind == 'R' ? course_data::HallOfFameEntryPlace(list, name, total) : 0;
  const int place = entered != 0 ? entered : course_data::HallOfFamePlace(list, total);
  if (entered == 0) course_data::EnterHallOfFame(list, place, name, total);
  DrawEntries(s, list, place);
  s.TextColor(15);
  PutName(s, 10, 22, previousBest.holderName);

  if (lessonKind == 'R') {
    // Entered into the file as it is now: another workstation may have
    // entered someone since the list above was read.
    if (course_data::TryEnterIntoHallOfFame(kHallOfFameFileName, name, total) != 0) {
      kit::ShowCollisionNotice(p);
      return HallOfFameOutcome::kHeldElsewhere;
    }
  }

  s.TextColor(15);
  WriteAt(s, 32, 19, platform::IntStr(total, 5));
  const int64_t percent =
      previousBest.holderScore == 0
          ? 0
          : std::llabs(platform::Trunc(100.0 - 100.0 * static_cast<double>(total) / previousBest.holderScore));
  WriteAt(s, 18, 20, platform::IntStr(percent, 3));
  WriteAt(s, 23, 20, platform::Cp(total < previousBest.holderScore ? "méně" : "více"));
  WriteAt(s, 29, 23, platform::IntStr(place, 2));

  if (lessonKind == 'R') {
    kit::ParkCursor(p);
    kit::DrawFrame(p, 4, 18, 42, 24, 15, 8);
    s.ClrScr();
    s.WriteLn();
    s.WriteLn();
    s.TextColor(0);
    const std::string text = name + platform::Cp(" to zasekl(a)...");
    s.GotoXY((25 - static_cast<int>(text.size())) / 2 + 5, s.WhereY());
    s.Write("* " + text + " *");
  }
  kit::ParkCursor(p);
  kit::WaitKey(p);
  return HallOfFameOutcome::kDone;
}

void StoreInHallOfFame(platform::Platform& p, std::string_view dataDir, char typistLetter) {
  // Each try that meets another workstation has shown the collision.
  platform::RetryAtOnce(
      platform::kTryUntilDone,
      [&] { return ShowHallOfFame(p, dataDir, typistLetter, 'R') == HallOfFameOutcome::kHeldElsewhere; },
      platform::AskedAgain);
}

void ShowStartupBest(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  s.TextColor(8);
  HallOfFameEntry leader;
  int code = 0;
  try {
    code = course_data::TryReadHallOfFameLeader("hof.vx2", leader);
  } catch (const platform::RunError& e) {
    if (e.code() != platform::dos::kReadError) throw;
    SetAsideDamaged(e.code());  // not even one record
  }
  if (code != 0) {
    WriteAt(s, 62, 22, " HOF: " + course_data::DefaultHallOfFame()[0].holderName);
  } else {
    const std::string lead = std::string((9 - leader.holderName.size()) / 2, ' ') + "HOF: ";
    WriteAt(s, 62, 22, lead);
    PutName(s, 62 + static_cast<int>(lead.size()), 22, leader.holderName);
  }
  s.TextColor(8 + kBlink);
  WriteAt(s, 79, 19, "\xD7\xCF");
  WriteAt(s, 79, 20, "\xD0\xD1");
  kit::ParkCursor(p);

  BestTypist best;
  FindBestTypist(best);
  if (course_data::StablesListed()) {
    const std::vector<std::string> lines = course_data::ReadStablesLines(course_data::kStablesFileName, 80);
    course_data::StableVisit visit;
    for (const std::string& line : lines)
      if (visit.Enter(line)) FindBestTypist(best);
    visit.Return();
  }

  s.TextColor(8);
  WriteAt(s, 62, 22, std::string(14, ' '));
  WriteAt(s, 62, 22, std::string((14 - best.name.size()) / 2, ' ') + best.name);
  WriteAt(s, 79, 19, "  ");
  WriteAt(s, 79, 20, "  ");
}

}  // namespace evaluation
