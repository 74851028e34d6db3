// Typist histories for the tests of the class report: entries built
// character by character and written as tutor writes them.
#pragma once
#include <string>
#include <vector>

#include "course_data/typist_history.h"

// An attempt at lesson on a day: f mistyped three times as j (and slow),
// the other keys of lesson 1 even.
inline course_data::HistoryEntry FMistypedAsJ(int day, int speed, int lesson = 1) {
  course_data::HistoryEntry e;
  e.year = 2026, e.month = 12, e.day = day, e.hour = 10, e.minute = 0;
  e.kind = 'D';
  e.lesson = lesson;
  e.speed = speed;
  e.errorPct = 2.5;
  e.chars = {{' ', 30, 200, 0, {}},
             {'d', 20, 200, 0, {}},
             {'f', 40, 400, 3, {{'j', 3}}},
             {'j', 40, 200, 0, {}},
             {'k', 20, 300, 1, {{'l', 1}}}};
  return e;
}

inline std::string HistoryOf(const std::vector<course_data::HistoryEntry>& entries) {
  return course_data::HistoryBytes(entries);
}
