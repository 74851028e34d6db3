// A typist's history "Pisar_" + letter + ".hist" beside the record: a file
// of our own, UTF-8 text with LF line ends, one line per attempt typed to
// its end, the last 500 kept. Lines beginning with "#" are notes (the
// file starts with a few that say what the columns mean). An attempt's
// line has these fields, separated by a tab:
//
//   date and time    "2026-12-31 14:05"
//   kind             D next lesson, O chosen lesson, S weak spots, T own text
//   lesson           the lesson number (0 for an own text)
//   result           "prospěl" or "neprospěl", against the lesson's limits
//   speed            keystrokes per minute
//   errors           per cent, "2.50"
//   variation        per cent, "12.0"
//   then one field per character typed, in code order:
//                    the character ("␣" is the space), hits, ms per
//                    keystroke, errors, and the keys hit instead as key×count,
//                    separated by spaces: "f 40 250 3 j×3 d×1"
//
// Every change is a read and replace through a temporary file under the
// typist record's lock; the course's own files are never touched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/attempt_stats.h"
#include "course_data/confusions.h"
#include "course_data/typist_record.h"

namespace course_data {

inline constexpr int kHistoryAttempts = 500;
// A file beyond this is not a history this course wrote (500 lines of
// every character with a few confusions stay far below it).
inline constexpr size_t kMaxHistoryBytes = size_t{4} << 20;

// "Pisar_A.hist": no course file ends in ".hist", and no pattern the
// course or its utilities search for ("Pisar_?.VX2", "*.TXT") matches it.
std::string HistoryFileName(char slotLetter);

struct HistoryChar {
  uint8_t code = 0;             // CP852
  int32_t hits = 0;
  int32_t msPerKeystroke = 0;   // the character's time over its hits
  int32_t errors = 0;
  std::vector<Confusion> instead;  // most frequent first
  bool operator==(const HistoryChar&) const = default;
};

struct HistoryEntry {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
  char kind = 'D';
  int lesson = 0;
  bool passed = false;
  int32_t speed = 0;
  double errorPct = 0;   // per cent
  double variation = 0;  // a fraction; written in per cent with one decimal
  std::vector<HistoryChar> chars;  // in code order
};

struct AttemptFigures {
  const CharStats& charStats;
  const CharConfusions& confusions;
  AttemptMeasures measures;
  bool passed = false;  // as the verdict judged it (rules::IsPassed)
  char kind = 'D';
  int lesson = 0;
};
// The entry of an attempt at the given date and time: every character
// with hits or with keys hit instead of it.
HistoryEntry HistoryEntryOf(const AttemptFigures& attempt, int year, int month, int day, int hour, int minute);

// The line of an entry (UTF-8, no line end), and back; false for a line
// that is not one this course writes.
std::string HistoryLine(const HistoryEntry& entry);
bool ParseHistoryLine(std::string_view line, HistoryEntry& entry);

enum class HistoryState {
  kNone,     // no history yet
  kRead,
  kDamaged,  // a line that is no attempt's line (damagedLine says which)
  kHuge,     // more than kMaxHistoryBytes
  kUnreadable,  // a link, a directory, no permission: the DOS error in code
};
struct History {
  HistoryState state = HistoryState::kNone;
  std::vector<HistoryEntry> entries;  // oldest first
  int damagedLine = 0;
  int code = 0;
};
History ParseHistory(std::string_view bytes);
// Reads at most kMaxHistoryBytes, never through a link; a bad file is
// reported in state, never thrown.
History ReadHistory(std::string_view historyPath);

// The whole file: the notes, then the last kHistoryAttempts entries.
std::string HistoryBytes(const std::vector<HistoryEntry>& entries);

enum class HistoryOutcome {
  kWritten,
  kHeldElsewhere,  // another process holds the record: try again
  kNotOwned,       // the record is gone or somebody else's now
  kSetAside,       // a damaged or huge file was renamed (aside) and a new one begun
  kKept,           // a bad file that could not be set aside: nothing written
  kFailed,         // the history could not be written (code)
};
struct HistoryWrite {
  HistoryOutcome outcome = HistoryOutcome::kWritten;
  std::string aside;  // kSetAside: where the old file went
  int code = 0;       // kFailed, kKept: the DOS error
};
// Appends entry to the history of the record's typist, under the record's
// lock without waiting for it, only while the record still belongs to
// owner (its name and start line). A history that cannot be read as one
// is set aside beside itself, never overwritten.
HistoryWrite TryAppendHistory(std::string_view recordPath, std::string_view historyPath, const RecordOwner& owner,
                              const HistoryEntry& entry);

// ---- What the history says ---------------------------------------------

inline constexpr int kWeaknessAttempts = 20;  // the attempts a weakness is judged over
inline constexpr int kWeaknessMinHits = 3;    // fewer hits say nothing about a character

// One character over the last attempts of a history.
struct CharWeakness {
  uint8_t code = 0;
  int32_t hits = 0;
  int32_t errors = 0;
  double msPerKeystroke = 0;
  double score = 0;  // 1 is an average character; higher is weaker
  std::vector<Confusion> instead;  // summed, most frequent first
};
// The characters (not the space) of the last lastAttempts entries with at
// least kWeaknessMinHits hits, weakest first: the time per keystroke over
// the average of all characters, plus ten times the share of errors, so
// that a character mistyped once in ten counts as one typed twice as
// slowly as the rest.
std::vector<CharWeakness> WeakestCharacters(const std::vector<HistoryEntry>& entries,
                                            int lastAttempts = kWeaknessAttempts);

}  // namespace course_data
