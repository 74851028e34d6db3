// The login screen with the twenty slots A to T, the login dialogue (a
// taken slot's password, a password change, a new typist at a free slot)
// and the deletion of a typist.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace shell {

struct Tutor;

inline constexpr int kSlotCount = 20;
// A slot's record: none (free), one that reads, or one that is there but
// cannot be read (a link, no permission, a file too large for a record),
// which the table shows as such and the login refuses.
enum class SlotState : uint8_t { kFree, kTaken, kUnreadable };
using SlotStates = std::array<SlotState, kSlotCount>;  // index 0 is slot A

// The static login screen; ends with the cursor parked.
void DrawLoginScreen(platform::Platform& p);
// Fills the slot table from the records of the data directory and tells
// the state of each slot.
SlotStates ScanSlots(Tutor& t);
// The slot prompt and the whole dialogue; returns with a typist logged in:
// t.typistLetter, typistName, startDate, lesson.lessonNo and the estimate
// set. A record that another workstation holds shows " *kolize*" and the
// login starts again on a fresh screen. A slot whose record cannot be read
// (found so at the table or only when chosen) is shown as unreadable and
// not entered; the prompt waits for another slot.
void LoginTypist(Tutor& t, SlotStates slots);
// DrawLoginScreen, ScanSlots and LoginTypist: the main loop's login step.
void LogIn(Tutor& t);

struct PasswordEntry {
  std::string stored;  // the entry in the record's stored form
  bool escaped = false;
};
// Reads one password in the field at (66,22), echoing only glyphs; an
// eighth character ends the entry without Enter.
PasswordEntry EnterPassword(platform::Platform& p);

// " *kolize*" blinking at (65,22) for ms.
void ShowCollision(platform::Platform& p, int ms);

// The menu's 'R': enters the typist's total into the hall of fame for
// good, then removes the record and its two side files.
void DeleteTypist(Tutor& t);

}  // namespace shell
