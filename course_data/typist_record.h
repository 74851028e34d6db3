// The typist record file "Pisar_" + letter + ".VX2": a CP852 text file of
// three header lines (name, scrambled password, start date) followed by one
// block of four lines per lesson passed (attempts, errors, speed,
// variation), possibly ending in an open attempt line without line end.
//
// This is the one reader and writer of the format for tutor, srovnej and
// vx2patch. Every change of an existing record is a read, change and
// replace under the record's exclusive lock, through a temporary file that
// is flushed and renamed over the record: a crash, a signal or a full disk
// at any moment leaves the old record or the new one. A change waits while
// another process holds the record (never call one while this process has
// the record open). A record that is a symlink is refused (5). Failures
// are platform::RunError unless a function says otherwise.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/attempt_stats.h"

namespace course_data {

inline constexpr char kFirstSlot = 'A';
inline constexpr char kLastSlot = 'T';

// The most a record can be: 236 lessons of 255-character lines, with room
// for attempt lines of thousands of marks. A larger file is not a record
// (kFileTooLarge) and is never read into memory.
inline constexpr size_t kMaxRecordBytes = size_t{1} << 20;

inline constexpr int kHeaderLineCount = 3;
inline constexpr int kBlockLineCount = 4;

// The first character of each line of a lesson block, in block order.
inline constexpr char kAttemptMarker = '#';
inline constexpr char kErrorMarker = '%';
inline constexpr char kSpeedMarker = '>';
inline constexpr char kVariationMarker = '=';
// One per attempt on an attempt line.
inline constexpr char kAttemptMark = 'I';

// Temporary names of the rewrites (the replace helper makes them unique).
inline constexpr std::string_view kHeaderTempName = "VX2_$$$.$$$";
inline constexpr std::string_view kRecordTempName = "vx2$$$.$$$";

// "Pisar_A.VX2" for slot 'A'; the weak-spot lesson "Pisar_As.VX2" and the
// leftovers of an interrupted attempt "Pisar_A$.VX2" beside it.
std::string RecordFileName(char slotLetter);
std::string WeakSpotFileName(char slotLetter);
std::string LeftoversFileName(char slotLetter);

bool IsResultMarker(char c);

// Lines in a record with exactly lessonsPassed blocks and no open line.
constexpr int RecordLineCount(int lessonsPassed) {
  return kHeaderLineCount + kBlockLineCount * lessonsPassed;
}

// ---- Name line -------------------------------------------------------

inline constexpr size_t kNameWidth = 9;
// The view the main menu takes of the name line.
inline constexpr size_t kNameLineView = 14;

// The name as readers take it: the first 9 characters of the line.
std::string TypistNameOf(std::string_view nameLine);
// The name in exactly 9 columns (cut or filled with blanks), then the
// lesson in decimal: "Eva" and 7 give "Eva      7".
std::string NameLineWithLesson(std::string_view nameLine, int lesson);
// The recommended lesson of a name line: columns 10 to 14 as a number,
// 0 when the line has none or they are not a number.
int RecommendedLessonOf(std::string_view nameLine);

// ---- Password line ---------------------------------------------------

// Each character is stored shifted by this amount, modulo 256. Chosen so
// that the only typed codes that would turn into a line end (10, 13) or
// the end mark (26) are three box-drawing characters no keyboard types.
inline constexpr uint8_t kPasswordShift = 90;
inline constexpr size_t kPasswordMax = 8;

// Whether a typed character can be stored: false for the three codes whose
// stored form would break the record's lines. The entry refuses them.
bool IsStorablePasswordChar(uint8_t typed);
// The stored form of a typed password, as long as the password.
std::string ScramblePassword(std::string_view typed);

// ---- Start line ------------------------------------------------------

inline constexpr size_t kStartLineWidth = 10;

// " 5.  3. 97" for 5 March 1997: day, month and year modulo 100, each
// right-aligned in two columns, separated by ". ".
std::string StartLine(int day, int month, int year);

struct StartDate {
  int day = 0;
  int month = 0;
  int year = 0;  // the two digits as written, 0..99
};
// Columns 1-2, 5-6 and 9-10 as numbers (leading blanks allowed); a part
// that is not a number is 0.
StartDate ParseStartLine(std::string_view startLine);
// A start line beginning "ADV" carries bonus points in columns 5-9.
bool IsBonusLine(std::string_view startLine);
// Those points; 0 when they are not a number.
int32_t BonusPoints(std::string_view startLine);

// ---- Lesson blocks ---------------------------------------------------

// The result of one passed lesson as its block stores it.
struct LessonResult {
  int attempts = 1;
  double errorPct = 0;  // per cent
  unsigned speed = 0;   // keystrokes per minute
  double variation = 0; // a fraction
};

std::string AttemptLine(int attempts);     // "#III"
std::string ErrorLine(double errorPct);    // "%0.85"
std::string SpeedLine(unsigned speed);     // ">163"
std::string VariationLine(double variation);  // "=0.38"

// Line lineNo (1-based) of a record, when it lies in a lesson block: the
// block line of that position, filled from result. A header position
// (1 to 3) gives an empty line.
std::string BlockLine(const LessonResult& result, int lineNo);

// ---- The whole text --------------------------------------------------

// A record's lines as a Pascal reader sees them (CR LF, a lone CR or LF
// ends a line; code 26 ends the text), each whole, and whether the last
// one has a line end. There is always at least one line: empty bytes read
// as one empty line, and a final line end does not start another.
struct RecordText {
  std::vector<std::string> lines;
  bool lastLineEnded = false;
};
RecordText ParseRecordText(std::string_view bytes);
// The bytes again: CR LF after every line, after the last one only when
// lastLineEnded.
std::string RecordBytes(const RecordText& text);

// The lines of the record file (ParseRecordText of its bytes).
std::vector<std::string> ReadRecordLines(std::string_view recordPath);
// As ReadRecordLines; returns 0 or the DOS error of reading the record
// (kLockedElsewhere while another process holds it) without throwing.
[[nodiscard]] int TryReadRecordLines(std::string_view recordPath, std::vector<std::string>& lines);
// The bytes of a record made of lines: CR LF after each, except after the
// last one when it is an open attempt line (lastLineEnded false).
std::string JoinRecordLines(const std::vector<std::string>& lines, bool lastLineEnded);

// Replaces the record's bytes with content through a temporary file made
// from tempName, keeping its mode and owner; unchanged bytes leave the
// file alone. A failure leaves the record as it was.
void ReplaceRecordContent(std::string_view recordPath, std::string_view tempName,
                          std::string_view content);

// ---- Derived values --------------------------------------------------

// Complete lesson blocks: the attempt lines after the header, less one
// when the record ends in an attempt line; capped at lessonCount.
int LessonsPassed(const RecordText& text, int lessonCount);
// The marks on the last attempt line, seen as a 255-character reader sees
// it: the attempts so far at the lesson in progress (0 when none).
int AttemptsAtCurrentLesson(const RecordText& text);
int AttemptsAtCurrentLesson(std::string_view recordPath);

// ---- Operations ------------------------------------------------------

struct RecordHeader {
  std::string typistName;      // line 1 as a 255-character reader takes it
  std::string storedPassword;  // line 2, at most 8 characters, scrambled
  std::string startDate;       // the first 10 characters of line 3
  uint8_t lessonsPassed = 0;   // at most lessonCount
};

// Reads the header and counts the lessons passed. Returns 0, or the DOS
// error of opening or reading the record without throwing (platform::dos::
// kLockedElsewhere is another workstation's collision, kFileNotFound a
// free slot, kFileTooLarge a file larger than any record).
[[nodiscard]] int TryReadRecordHeader(std::string_view recordPath, int lessonCount, RecordHeader& header);
RecordHeader ReadRecordHeader(std::string_view recordPath, int lessonCount);

// The record after one attempt at its lesson in progress: an "I" more on
// the open attempt line (or a new line "#I"); when passed, that line is
// ended and the error, speed and variation lines follow. A last line that
// begins with "#" takes the mark whether or not it was ended; a last line
// without line end is ended first. A record cut short in its header gets
// empty header lines, so the attempt is not read as header.
std::string RecordWithResult(std::string_view oldBytes, const AttemptMeasures& m, bool passed);
// Records one attempt at the next lesson; passed is the verdict's own
// judgement (rules::IsPassed), so the record agrees with the screen.
void AppendResult(std::string_view recordPath, const AttemptMeasures& m, bool passed);

// Whom an attempt was typed for: the typist as logged in (the name line
// and start line read then) and the lessons passed when it began.
struct RecordOwner {
  std::string nameLine;
  std::string startLine;
  int lessonsPassed = 0;
  int lessonCount = 0;  // caps the count, as the menu's does
};
// Whether a record's text still belongs to owner: the same name (its
// first 9 characters, trailing blanks aside: a recommendation pads it)
// and the same start line. A slot deleted and taken again by somebody
// else fails this.
bool IsOwnedBy(const RecordText& text, const RecordOwner& owner);

enum class AppendOutcome {
  kAppended,
  kHeldElsewhere,  // another process holds the record: try again
  kRecordGone,     // no record by that name any more
  kOtherTypist,    // the slot is somebody else's now
  kLessonMovedOn,  // the record is past that lesson (another session, the teacher)
};
// AppendResult for the attempt of owner, checked and appended under the
// record's lock without waiting for it: the record is changed only when
// it still belongs to owner and is still at the lesson after
// owner.lessonsPassed. Other failures are RunError.
AppendOutcome TryAppendResult(std::string_view recordPath, const AttemptMeasures& m, bool passed,
                              const RecordOwner& owner);

// A new record of three ended lines. It never replaces a record: returns
// false when the name is taken meanwhile (another workstation created it)
// or held by another process, which the login shows as a collision.
bool CreateRecord(std::string_view recordPath, std::string_view name, std::string_view storedPassword,
                  std::string_view startLine);

// The record with a new password line; every other line whole and
// unchanged, each ended, except that a last line beginning with "#" stays
// open. Missing header lines become empty ones.
std::string RecordWithPassword(std::string_view oldBytes, std::string_view storedPassword);
void RewriteHeader(std::string_view recordPath, std::string_view storedPassword);

// The record with an empty password line: only the bytes of line 2 go,
// its line end and every other byte stay. Empty when the bytes hold no
// three lines (no record to reset).
std::string RecordWithoutPassword(std::string_view oldBytes);
// The teacher's reset: RecordWithoutPassword under the record's lock,
// never waiting for it. Other failures are RunError.
enum class PasswordReset {
  kDone,
  kNoRecord,
  kHeldElsewhere,  // a pupil's tutor has the record open
  kLink,           // a symlink is never written through
  kNotWritable,    // not a plain file, or no write permission
  kDamaged,        // fewer than three lines: nothing to reset
};
PasswordReset ResetPassword(std::string_view recordPath);

// The record whose name line carries lesson as its recommendation; every
// other byte unchanged.
std::string RecordWithRecommendedLesson(std::string_view oldBytes, int lesson);
void StoreRecommendedLesson(std::string_view recordPath, int lesson);

// Erases the record of slot letter in dataDir and its weak-spot,
// leftovers and history files (a missing side file is no error). A record another
// process holds is left whole (RunError).
void DeleteRecordFiles(std::string_view dataDir, char slotLetter);
// The same, but a record another workstation holds for a moment (its
// login reading the header) is kLockedElsewhere with nothing erased, to
// be tried again.
[[nodiscard]] int TryDeleteRecordFiles(std::string_view dataDir, char slotLetter);

}  // namespace course_data
