// The hall-of-fame screen with the place the logged-in typist would take,
// entering the typist for good when the slot is deleted, and the
// best-typist box of the start-up screen.
#pragma once
#include <string_view>

#include "platform/platform.h"

namespace evaluation {

// The hall of fame "HOF.VX2" of the current directory (created with the
// default list when missing) with the typist of slot typistLetter, whose
// record lies in dataDir. Only lessonKind 'R' stores the list: when
// another workstation holds the file it shows the collision and returns
// kHeldElsewhere at once, and the caller runs the whole screen again.
// Every other kind only reads the file. Ends with ParkCursor and WaitKey.
enum class HallOfFameOutcome { kDone, kHeldElsewhere };
HallOfFameOutcome ShowHallOfFame(platform::Platform& p, std::string_view dataDir, char typistLetter,
                                 char lessonKind);

// The deletion of a typist enters the total for good: the screen with kind
// 'R', again until the file could be written.
void StoreInHallOfFame(platform::Platform& p, std::string_view dataDir, char typistLetter);

// The start-up screen's best-typist box (14 columns from (62,22)): the
// first holder of the hall of fame with an hourglass, then the best typist
// of the current directory and of every stable the stables file lists.
void ShowStartupBest(platform::Platform& p);

}  // namespace evaluation
