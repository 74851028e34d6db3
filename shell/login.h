// The login screen with the twenty slots A to T, the login dialogue (a
// taken slot's password, a password change, a new typist at a free slot)
// and the deletion of a typist.
#pragma once
#include <array>
#include <string>

#include "platform/platform.h"

namespace shell {

struct Tutor;

inline constexpr int kSlotCount = 20;
using SlotFlags = std::array<bool, kSlotCount>;  // index 0 is slot A

// The static login screen; ends with the cursor parked.
void DrawLoginScreen(platform::Platform& p);
// Fills the slot table from the records of the data directory and tells
// which slots are taken.
SlotFlags ScanSlots(Tutor& t);
// The slot prompt and the whole dialogue; returns with a typist logged in:
// t.typistLetter, typistName, startDate, lesson.lessonNo and the estimate
// set. A record that another workstation holds shows " *kolize*" and the
// login starts again on a fresh screen.
void LoginTypist(Tutor& t, SlotFlags slotTaken);
// DrawLoginScreen, ScanSlots and LoginTypist: the main loop's login step.
void LogIn(Tutor& t);

struct PasswordEntry {
  std::string stored;  // the entry in the record's stored form
  bool escaped = false;
};
// Reads one password in the field at (66,22), echoing only glyphs; an
// eighth character ends the entry without Enter.
PasswordEntry EnterPassword(platform::Platform& p);

// " *kolize*" blinking at (65,22) for a second.
void ShowCollision(platform::Platform& p);

// The menu's 'R': enters the typist's total into the hall of fame for
// good, then removes the record and its two side files.
void DeleteTypist(Tutor& t);

}  // namespace shell
