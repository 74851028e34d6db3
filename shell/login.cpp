#include "shell/login.h"

#include <optional>

#include "course_data/exercises.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_text_file.h"
#include "platform/keys.h"
#include "platform/pascal_format.h"
#include "platform/retry.h"
#include "rules/completion_estimate.h"
#include "screen_kit/progress_screen.h"
#include "screen_kit/screen_kit.h"
#include "screen_kit/termination.h"
#include "shell/estimate.h"
#include "shell/quit_dialog.h"
#include "shell/tutor.h"

namespace shell {
namespace {

using platform::Cp;
using platform::dos::TextFile;

constexpr uint8_t kRightTriangle = 16, kLeftTriangle = 17;
constexpr uint8_t kDoubleExclamation = 19;
constexpr uint8_t kEscMark = 11;
constexpr uint8_t kEnterGlyph = 2, kBackspaceGlyph = 3, kHiddenCharGlyph = 190;
using platform::key::kBackspace, platform::key::kEnter, platform::key::kEsc;
constexpr int kPasswordLength = 8;
constexpr int kPasswordCol = 66, kPasswordRow = 22;
constexpr int kKeyCol = 48, kKeyRow = 22;
constexpr int kNameMax = 9;

// Where slot i (0 for A) shows its name, estimate and lessons passed.
struct SlotPlace {
  int row, nameCol, estimateCol, lessonsCol;
};
SlotPlace PlaceOf(int i) {
  if (i < 10) return {i + 8, 11, 25, 34};
  return {i - 2, 49, 63, 72};
}

void WriteFreeLabel(platform::Platform& p, int col, int row) {
  p.screen.TextColor(8);
  std::string label(1, static_cast<char>(kRightTriangle));
  label += " volno ";
  label += static_cast<char>(kLeftTriangle);
  kit::WriteOnScreenAt(p.screen, col, row, label);
}

// A record there that cannot be read: said in the name column, in red,
// with the unknowns of a free slot.
void WriteUnreadableSlot(platform::Platform& p, const SlotPlace& place) {
  p.screen.TextColor(4);
  kit::WriteOnScreenAt(p.screen, place.nameCol - 1, place.row, Cp(" nečitelný"));
  p.screen.TextColor(8);
  kit::WriteOnScreenAt(p.screen, place.estimateCol - 1, place.row, " ???? ");  // over a month's form too
  kit::WriteOnScreenAt(p.screen, place.lessonsCol, place.row, "???");
}

char SlotLetter(int i) { return static_cast<char>(course_data::kFirstSlot + i); }

std::string RecordPath(const Tutor& t, char letter) { return t.dataDir + course_data::RecordFileName(letter); }

// The lesson line counts of the index, read once per screen.
std::vector<int64_t> LineCounts(const Tutor& t) {
  if (t.exercises.indexPath.empty()) return {};
  return course_data::LessonLineCounts(t.exercises);
}

// Whether an open that failed with code met another workstation: the
// record is held, or it was removed meanwhile. Anything else is the error
// it is.
bool IsCollision(int code) {
  return code == platform::dos::kLockedElsewhere || code == platform::dos::kFileNotFound;
}

struct Collision {};

// Whether a record is there but cannot be read: anything but a collision
// or success. Retrying it would only show " *kolize*" at every choice.
bool IsUnreadable(int code) { return code != 0 && !IsCollision(code); }

// A record that could not be created although the table showed its slot
// free: another workstation made or holds it, a collision (thrown); or it
// is there and cannot be read (returned).
void CreateFailed(const Tutor& t, const std::string& path) {
  course_data::RecordHeader there;
  if (!IsUnreadable(course_data::TryReadRecordHeader(path, t.exercises.lessonCount, there))) throw Collision{};
}

// Reads the record's header into the typist's state (name, start date,
// lessons passed) and returns the stored password; nothing when the record
// cannot be read. A record that another workstation holds or has just
// removed is a collision.
std::optional<std::string> ReadHeaderOf(Tutor& t, const std::string& path) {
  course_data::RecordHeader header;
  const int code = course_data::TryReadRecordHeader(path, t.exercises.lessonCount, header);
  if (IsCollision(code)) throw Collision{};
  if (code != 0) return std::nullopt;
  t.typistName = header.typistName;
  t.startDate = header.startDate;
  t.lesson.lessonNo = header.lessonsPassed;
  return header.storedPassword;
}

// Changes the cursor to two scan lines below the cell: it is not seen.
void HideCursor(platform::Platform& p) {
  p.video.cursorStart = 30;
  p.video.cursorEnd = 31;
  p.video.cursorVisible = false;
}

// Clears what was typed in a way the compiler keeps.
void Wipe(std::string& typed) {
  volatile char* bytes = typed.data();
  for (size_t i = 0; i < typed.size(); ++i) bytes[i] = 0;
  typed.clear();
}

// Asks for two new passwords until they match; nullopt after Esc.
std::optional<std::string> NewPasswordTwice(platform::Platform& p) {
  for (;;) {
    p.screen.TextColor(8);
    kit::WriteOnScreenAt(p.screen, 57, 23, Cp("(nové1)"));
    const PasswordEntry first = EnterPassword(p);
    if (first.escaped) return std::nullopt;
    kit::WriteOnScreenAt(p.screen, 57, 23, Cp("(nové2)"));
    const PasswordEntry second = EnterPassword(p);
    if (second.escaped) return std::nullopt;
    if (first.stored == second.stored) return first.stored;
  }
}

void ShowPasswordChange(platform::Platform& p) {
  p.screen.TextColor(8);
  kit::WriteOnScreenAt(p.screen, 57, 21, Cp("Změna") + static_cast<char>(kDoubleExclamation));
}

// One pass of the dialogue from the slot prompt. Returns true when a
// typist is logged in, false when the slot was abandoned; throws
// Collision when another workstation holds the record.
bool LoginOnce(Tutor& t, SlotStates& slots) {
  platform::Platform& p = t.platform;
  platform::TextScreen& s = p.screen;
  t.analysisAvailable = false;
  HideCursor(p);

  uint8_t letter = 0;
  for (;;) {
    s.TextColor(8);
    kit::WriteOnScreenAt(p.screen, kKeyCol, kKeyRow, " \b");
    const uint8_t key = kit::ReadKeyChecked(p);
    if (key == kEsc) {
      s.TextColor(0);
      kit::WriteOnScreenAt(p.screen, kKeyCol, kKeyRow, std::string(1, static_cast<char>(kEscMark)));
      QuitDialog(p);
      continue;
    }
    const uint8_t upper = key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
    if (upper >= course_data::kFirstSlot && upper <= course_data::kLastSlot) {
      letter = upper;
      break;
    }
  }
  p.DropKeys();

  // The record is named with the capital, whichever case was typed.
  t.typistLetter = static_cast<char>(letter);
  const int slot = letter - course_data::kFirstSlot;
  const std::string path = RecordPath(t, t.typistLetter);
  s.TextColor(0);
  kit::WriteOnScreenAt(p.screen, kKeyCol, kKeyRow, std::string(1, static_cast<char>(letter)));

  const SlotPlace place = PlaceOf(slot);
  auto abandon = [&]() {
    s.TextColor(8);
    kit::WriteOnScreenAt(p.screen, 57, 21, std::string(6, ' '));
    kit::WriteOnScreenAt(p.screen, 57, 23, std::string(7, ' '));
    if (slots[slot] == SlotState::kFree) WriteFreeLabel(p, place.nameCol, place.row);
    return false;
  };
  // Nobody can log in at a record that cannot be read, nor replace it.
  auto refuse = [&]() {
    slots[slot] = SlotState::kUnreadable;
    WriteUnreadableSlot(p, place);
    kit::ErrorSound(p);
    return abandon();
  };

  if (slots[slot] == SlotState::kUnreadable) return refuse();
  if (slots[slot] == SlotState::kTaken) {
    const std::optional<std::string> read = ReadHeaderOf(t, path);
    if (!read) return refuse();
    const std::string storedPassword = *read;

    PasswordEntry entry = EnterPassword(p);
    if (entry.escaped) return abandon();
    if (entry.stored != storedPassword) {
      ShowPasswordChange(p);
      kit::WriteOnScreenAt(p.screen, 57, 23, Cp("(staré)"));
      entry = EnterPassword(p);
      if (entry.escaped) return abandon();
      if (entry.stored != storedPassword) kit::Terminate(p, Cp("Pokus o průnik"));
      const std::optional<std::string> fresh = NewPasswordTwice(p);
      if (!fresh) return abandon();
      // Another workstation holding the record now is a collision, not
      // the end of the program.
      course_data::RecordHeader current;
      if (IsCollision(course_data::TryReadRecordHeader(path, t.exercises.lessonCount, current))) throw Collision{};
      course_data::RewriteHeader(path, *fresh);
    }

    s.TextColor(7);
    if (!ReadHeaderOf(t, path)) return refuse();
    ShowEstimate(t, LineCounts(t));
    return true;
  }

  std::string name = Cp("Klapkáč 2");
  s.TextColor(0);
  s.FullWindow();
  s.GotoXY(place.nameCol, place.row);
  bool escaped = false;
  kit::EditField(p, name, 10, kNameMax, escaped);
  if (escaped) return abandon();
  ShowPasswordChange(p);
  const std::optional<std::string> password = NewPasswordTwice(p);
  if (!password) return abandon();
  if (name.empty()) return abandon();

  const platform::Date today = p.Today();
  const std::string startDate = course_data::StartLine(today.day, today.month, today.year);
  if (!course_data::CreateRecord(path, name, *password, startDate)) {
    CreateFailed(t, path);
    return refuse();
  }
  t.typistName = name;
  t.startDate = startDate;
  t.estimateMonth = rules::kNoEstimate;
  t.lesson.lessonNo = 0;
  return true;
}

}  // namespace

void DrawLoginScreen(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  const std::string heading = Cp(" # │    Jméno    │ Hotovo │ Lekce");

  kit::OpenBox(p, 2, 1, 79, 25, kit::kSunken);
  kit::OpenTitledBox(p, 4, 2, 77, 4, kit::kRaised,
                     Cp("  Jednotlivé identifikace jsou v rámci této kopie obsazeny následovně:"));
  kit::OpenTitledBox(p, 4, 5, 39, 19, kit::kRaised, heading);
  kit::OpenTitledBox(p, 42, 5, 77, 19, kit::kRaised, heading);

  kit::OpenBox(p, 5, 7, 7, 18, kit::kSunken);
  kit::OpenBox(p, 43, 7, 45, 18, kit::kSunken);
  s.TextColor(0);
  for (int i = 0; i < 10; ++i) {
    kit::WriteOnScreenAt(p.screen, 6, 8 + i, std::string(1, SlotLetter(i)));
    kit::WriteOnScreenAt(p.screen, 44, 8 + i, std::string(1, SlotLetter(i + 10)));
  }
  kit::OpenBox(p, 9, 7, 21, 18, kit::kSunken);
  kit::OpenBox(p, 47, 7, 59, 18, kit::kSunken);
  kit::OpenBox(p, 23, 7, 30, 18, kit::kSunken);
  kit::OpenBox(p, 61, 7, 68, 18, kit::kSunken);
  kit::OpenBox(p, 32, 7, 38, 18, kit::kSunken);
  kit::OpenBox(p, 70, 7, 76, 18, kit::kSunken);

  kit::OpenTitledBox(p, 4, 20, 52, 24, kit::kRaised, Cp("  Vyberte si svou identifikaci  "));
  s.TextColor(8);
  s.Write(Cp("(nového"));
  s.GotoXY(1, 2);
  s.Write(Cp("  uživatele založíte výběrem neobsazené"));
  s.GotoXY(1, 3);
  s.Write(Cp("  pozice)"));
  s.TextColor(0);
  s.Write(Cp("  -  stiskněte klávesu  A - T:"));
  kit::OpenBox(p, 46, 21, 50, 23, kit::kSunken);

  kit::OpenBox(p, 55, 20, 77, 24, kit::kRaised);
  s.TextColor(0);
  kit::WriteOnScreenAt(p.screen, 56, 22, " Heslo:");
  kit::OpenBox(p, 64, 21, 75, 23, kit::kSunken);
  s.FullWindow();
  kit::ParkCursor(p);
}

SlotStates ScanSlots(Tutor& t) {
  platform::Platform& p = t.platform;
  platform::TextScreen& s = p.screen;
  const std::vector<int64_t> counts = LineCounts(t);
  SlotStates slots{};
  for (int i = 0; i < kSlotCount; ++i) {
    const SlotPlace place = PlaceOf(i);
    const std::string path = RecordPath(t, SlotLetter(i));
    s.FullWindow();
    course_data::RecordHeader header;
    const int code = course_data::TryReadRecordHeader(path, t.exercises.lessonCount, header);
    if (IsUnreadable(code)) {
      slots[i] = SlotState::kUnreadable;
      WriteUnreadableSlot(p, place);
      continue;
    }
    if (code != 0) {
      s.TextColor(8);
      kit::WriteOnScreenAt(p.screen, place.nameCol - 1, place.row, " ");
      WriteFreeLabel(p, place.nameCol, place.row);
      kit::WriteOnScreenAt(p.screen, place.estimateCol, place.row, "????");
      kit::WriteOnScreenAt(p.screen, place.lessonsCol, place.row, "???");
      continue;
    }
    slots[i] = SlotState::kTaken;
    t.typistName = header.typistName;
    t.startDate = header.startDate;
    t.lesson.lessonNo = header.lessonsPassed;
    s.TextColor(0);
    kit::WriteOnScreenAt(p.screen, place.nameCol, place.row, t.typistName.substr(0, kNameMax));
    s.GotoXY(place.estimateCol, place.row);
    ShowEstimate(t, counts);
    kit::WriteOnScreenAt(p.screen, place.lessonsCol, place.row, platform::ZeroPadded(t.lesson.lessonNo, 3));
  }
  return slots;
}

void LoginTypist(Tutor& t, SlotStates slots) {
  enum class Login { kDone, kChooseAgain, kCollided };
  Login login = Login::kChooseAgain;
  while (login == Login::kChooseAgain) {
    // A collision shows, and the dialogue starts again on a fresh screen.
    login = platform::Retry(
        platform::RetryPlan{platform::kTryUntilDone, kit::kCollisionNoticeMs},
        [&] {
          try {
            return LoginOnce(t, slots) ? Login::kDone : Login::kChooseAgain;
          } catch (const Collision&) {
            return Login::kCollided;
          }
        },
        [](Login l) { return l == Login::kCollided; },
        [&](int ms) {
          ShowCollision(t.platform, ms);
          t.platform.screen.FullWindow();
          t.platform.screen.ClrScr();
          DrawLoginScreen(t.platform);
          slots = ScanSlots(t);
        });
  }
  t.loginName = t.typistName;
  t.loginStartDate = t.startDate;
}

void LogIn(Tutor& t) {
  DrawLoginScreen(t.platform);
  LoginTypist(t, ScanSlots(t));
}

PasswordEntry EnterPassword(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  s.TextColor(8);
  const std::string blank(kPasswordLength, ' ');
  kit::WriteOnScreenAt(p.screen, kPasswordCol, kPasswordRow, blank);
  s.GotoXY(kPasswordCol, kPasswordRow);

  // Room for the whole entry from the start, so no copy of it is left in
  // memory freed by a reallocation.
  std::string typed;
  typed.reserve(kPasswordLength + 1);
  PasswordEntry result;
  for (;;) {
    const uint8_t key = kit::ReadKeyChecked(p);
    if (key == kEsc) {
      kit::WriteOnScreenAt(p.screen, kPasswordCol, kPasswordRow, blank);
      result.escaped = true;
      break;
    }
    if (key == kBackspace) {
      s.WriteChar(kBackspaceGlyph);
      s.Write("\b \b");
      if (!typed.empty()) {
        typed.pop_back();
        s.Write("\b \b");
      }
      continue;
    }
    if (key == kEnter) {
      s.WriteChar(kEnterGlyph);
      break;
    }
    // The few codes whose stored form would break the record's lines are
    // not taken.
    if (!course_data::IsStorablePasswordChar(key)) continue;
    typed.push_back(static_cast<char>(key));
    s.WriteChar(kHiddenCharGlyph);
    if (typed.size() == kPasswordLength) break;
  }
  if (!result.escaped) result.stored = course_data::ScramblePassword(typed);
  // The typed form goes no further than this function.
  Wipe(typed);
  return result;
}

void ShowCollision(platform::Platform& p, int ms) {
  p.screen.TextColor(128);
  kit::WriteOnScreenAt(p.screen, 65, 22, " *kolize*");
  p.Delay(ms);
  kit::WriteOnScreenAt(p.screen, 65, 22, std::string(9, ' '));
}

void DeleteTypist(Tutor& t) {
  t.commandDone = true;
  // A hall of fame that met another workstation has shown the collision.
  platform::RetryAtOnce(
      platform::kTryUntilDone,
      [&] {
        t.hallOfFameHeldElsewhere = false;
        if (t.steps.showHallOfFame) t.steps.showHallOfFame(t);
        return t.hallOfFameHeldElsewhere;
      },
      platform::AskedAgain);
  // A classmate's login reads every record's header: the record may be
  // held for that moment.
  kit::RetryAfterCollisions(
      t.platform, [&] { return course_data::TryDeleteRecordFiles(t.dataDir, t.typistLetter); },
      platform::dos::HeldElsewhere);
}

}  // namespace shell
