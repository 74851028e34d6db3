/*
 * Reads, builds and changes the typist records kept as Pascal-style text files. Bytes become a
 * RecordText through ParseRecordText, pure functions such as RecordWithResult or
 * RecordWithPassword compute the new bytes, and RecordBytes joins the lines again. The operations
 * on files hand those pure functions as callbacks to the DOS file layer, so the new content is
 * computed from the bytes found under the lock, not from an earlier read. Failures travel as DOS
 * error codes: the Try functions return some or all of them, and Check turns the remaining ones
 * into exceptions.
 */
#include "course_data/typist_record.h"

#include <algorithm>
#include <utility>

#include "course_data/typist_history.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"
#include "platform/pascal_val.h"
#include "platform/text_lines.h"
#include "platform/trimmed.h"

namespace course_data {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kEndMark = 26;
// The most of a line that a reader of the record holds.
constexpr size_t kLineBuffer = 255;

bool BeginsWith(std::string_view line, char c) { return !line.empty() && line.front() == c; }

// Columns first..last (1-based) of a line, as far as the line reaches.
std::string_view Columns(std::string_view line, size_t first, size_t last) {
  // This test must come before substr, which throws when its start lies beyond the end. A line
  // that ends inside the range gives a shorter slice: columns 5 to 9 of a six-character line are
  // two characters.
  if (line.size() < first) return {};
  return line.substr(first - 1, last - first + 1);
}

// Pascal's Val of a slice that may begin with blanks; 0 when not a number.
int64_t NumberOr0(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int64_t value = 0;
  return platform::dos::ParseInteger(text, value) ? value : 0;
}

// Throws the DOS error of a failed operation; another process's hold is
// reported as DOS did, as access denied.
void Check(int code, std::string_view operation, std::string_view recordPath) {
  if (code == 0) return;
  throw platform::dos::FileError(code, operation, recordPath);
}

// A record's bytes; a record that is a symlink is refused (5), so a
// planted link never makes the programs show or copy another file.
int TryReadRecordBytes(std::string_view recordPath, std::string& bytes) {
  if (platform::dos::IsSymlink(recordPath)) return platform::dos::kAccessDenied;
  return platform::dos::TryReadWholeFile(recordPath, bytes, kMaxRecordBytes);
}

std::string ReadRecordBytes(std::string_view recordPath) {
  std::string bytes;
  Check(TryReadRecordBytes(recordPath, bytes), "Reset", recordPath);
  return bytes;
}

// A record changed under its own lock: read, change, replace in one go.
// Another workstation holds a record only for a moment (a read of its
// header, a change of its own), so the change waits for it rather than
// end the program with the typist's result unwritten.
void ChangeRecord(std::string_view recordPath, std::string_view tempName,
                  const platform::dos::ContentChange& change) {
  // The final true asks for the waiting described above; TryAppendResult and ResetPassword leave
  // it out and get kLockedElsewhere back instead.
  Check(platform::dos::TryChangeFileContent(recordPath, tempName, kMaxRecordBytes, change, true), "Rewrite",
        recordPath);
}

// Each line added must also be marked as ended, because an empty last line without a line end
// would be lost at the next reading. The single line "Eva" becomes "Eva" and two empty lines, all
// three ended.
void EnsureHeader(RecordText& text) {
  while (text.lines.size() < static_cast<size_t>(kHeaderLineCount)) {
    text.lines.emplace_back();
    text.lastLineEnded = true;
  }
}

}  // namespace

std::string RecordFileName(char slotLetter) {
  std::string name = "Pisar_";
  name += slotLetter;
  name += ".VX2";
  return name;
}

std::string WeakSpotFileName(char slotLetter) {
  std::string name = "Pisar_";
  name += slotLetter;
  name += "s.VX2";
  return name;
}

std::string LeftoversFileName(char slotLetter) {
  std::string name = "Pisar_";
  name += slotLetter;
  name += "$.VX2";
  return name;
}

bool IsResultMarker(char c) {
  return c == kAttemptMarker || c == kErrorMarker || c == kSpeedMarker || c == kVariationMarker;
}

// ---- Name line -------------------------------------------------------

std::string TypistNameOf(std::string_view nameLine) {
  return std::string(nameLine.substr(0, kNameWidth));
}

// The name is cut to nine characters first and then padded, so the lesson always starts in column
// 10 and replaces any earlier one. A negative lesson is written as 0.
std::string NameLineWithLesson(std::string_view nameLine, int lesson) {
  std::string line = TypistNameOf(nameLine);
  line.resize(kNameWidth, ' ');
  return line + std::to_string(lesson < 0 ? 0 : lesson);
}

int RecommendedLessonOf(std::string_view nameLine) {
  // Cutting to the menu's view leaves at most five characters for the number, so digits beyond
  // column 14 are ignored. "Eva      7" has the tail "7" and gives 7.
  const std::string_view tail = Columns(nameLine.substr(0, kNameLineView), kNameWidth + 1, kNameLineView);
  int64_t value = 0;
  if (tail.empty() || !platform::dos::ParseInteger(tail, value) || value < 0 || value > 99999) return 0;
  return static_cast<int>(value);
}

// ---- Password line ---------------------------------------------------

bool IsStorablePasswordChar(uint8_t typed) {
  // The sum is cut to eight bits just as ScramblePassword cuts it, and the two must stay in step.
  // Typed code 176 gives 266, stored as 10, a line feed, and is refused; 179 gives 13 and 192
  // gives 26.
  const auto stored = static_cast<uint8_t>(typed + kPasswordShift);
  return stored != kCr && stored != kLf && stored != kEndMark;
}

std::string ScramblePassword(std::string_view typed) {
  std::string stored(typed);
  // Going through uint8_t keeps codes above 127 from being added as negative numbers where char is
  // signed. 'A', code 65, is stored as 155.
  for (char& c : stored) c = static_cast<char>(static_cast<uint8_t>(c) + kPasswordShift);
  return stored;
}

// ---- Start line ------------------------------------------------------

std::string StartLine(int day, int month, int year) {
  // The double modulo keeps the year in 0 to 99 even for a negative one: -3 gives -3, then 97. The
  // year 2005 is written as " 5", with a blank and no leading zero.
  return platform::IntStr(day, 2) + ". " + platform::IntStr(month, 2) + ". " +
         platform::IntStr(((year % 100) + 100) % 100, 2);
}

StartDate ParseStartLine(std::string_view startLine) {
  // Each part is two columns wide, so the number fits an int. In " 5.  3. 97" the slices are " 5",
  // " 3" and "97", which give 5, 3 and 97.
  const auto part = [&](size_t first) { return static_cast<int>(NumberOr0(Columns(startLine, first, first + 1))); };
  return StartDate{part(1), part(5), part(9)};
}

bool IsBonusLine(std::string_view startLine) { return startLine.substr(0, 3) == "ADV"; }

// The "ADV" prefix is not tested here, so callers ask IsBonusLine first; columns 5 to 9 of an
// ordinary start line belong to its month and year.
int32_t BonusPoints(std::string_view startLine) {
  int64_t value = 0;
  if (!platform::dos::ParseInteger(Columns(startLine, 5, 9), value)) return 0;
  return static_cast<int32_t>(value);
}

// ---- Lesson blocks ---------------------------------------------------

std::string AttemptLine(int attempts) {
  // A count of zero or less gives a bare "#". Without that test a negative count would turn into a
  // huge size_t length.
  return kAttemptMarker + std::string(static_cast<size_t>(attempts > 0 ? attempts : 0), kAttemptMark);
}

std::string ErrorLine(double errorPct) { return kErrorMarker + platform::RealStr(errorPct, 0, 2); }

std::string SpeedLine(unsigned speed) { return kSpeedMarker + std::to_string(speed); }

std::string VariationLine(double variation) {
  return kVariationMarker + platform::RealStr(variation, 0, 2);
}

std::string BlockLine(const LessonResult& result, int lineNo) {
  if (lineNo <= kHeaderLineCount) return {};
  switch (lineNo % kBlockLineCount) {
    case 0: return AttemptLine(result.attempts);
    case 1: return ErrorLine(result.errorPct);
    case 2: return SpeedLine(result.speed);
    default: return VariationLine(result.variation);
  }
}

// ---- The whole text --------------------------------------------------

RecordText ParseRecordText(std::string_view bytes) {
  platform::TextLines split = platform::SplitTextLines(bytes);
  RecordText text{std::move(split.lines), split.lastLineEnded};
  // Other functions call front() and back() on the lines without testing for empty, so they depend
  // on this line being added.
  if (text.lines.empty()) text.lines.emplace_back();  // empty bytes: one empty line
  return text;
}

// Every line end is written as CR LF, so a record read with lone CR or LF ends comes back with its
// ends made uniform.
std::string RecordBytes(const RecordText& text) { return JoinRecordLines(text.lines, text.lastLineEnded); }

std::vector<std::string> ReadRecordLines(std::string_view recordPath) {
  return ParseRecordText(ReadRecordBytes(recordPath)).lines;
}

int TryReadRecordLines(std::string_view recordPath, std::vector<std::string>& lines) {
  std::string bytes;
  const int code = TryReadRecordBytes(recordPath, bytes);
  // On a failure the caller's lines keep what they held before.
  if (code == 0) lines = ParseRecordText(bytes).lines;
  return code;
}

std::string JoinRecordLines(const std::vector<std::string>& lines, bool lastLineEnded) {
  std::string content;
  for (size_t i = 0; i < lines.size(); ++i) {
    content += lines[i];
    // Between two lines the line end is always written; lastLineEnded decides only about the last
    // one.
    if (i + 1 < lines.size() || lastLineEnded) content += "\r\n";
  }
  return content;
}

void ReplaceRecordContent(std::string_view recordPath, std::string_view tempName,
                          std::string_view content) {
  platform::dos::ReplaceFileContent(recordPath, tempName, content);
}

// ---- Derived values --------------------------------------------------

int LessonsPassed(const RecordText& text, int lessonCount) {
  // Every attempt line after the header is counted, one is added unless the text ends in an
  // attempt line, and one is taken off again. Two closed blocks give 2 + 1 - 1 = 2; two closed
  // blocks and an open line give 3 - 1 = 2; a bare header gives 0 + 1 - 1 = 0.
  int count = 0;
  for (size_t i = kHeaderLineCount; i < text.lines.size(); ++i)
    if (BeginsWith(text.lines[i], kAttemptMarker)) ++count;
  // The last line: a closed variation line completes its block, an
  // attempt line is the lesson still in progress.
  if (!BeginsWith(text.lines.back(), kAttemptMarker)) ++count;
  // The count can still be 0 here when a record of header lines alone ends in a line beginning
  // with "#"; the test keeps it from going to -1.
  if (count > 0) --count;
  // A negative lessonCount is taken as 0, so the result is never negative.
  return std::min(count, std::max(lessonCount, 0));
}

int AttemptsAtCurrentLesson(const RecordText& text) {
  // Searches backwards, with the decrement inside the test so that the unsigned index stops at the
  // first line after the header. "#III" has four characters and gives 3; a line of 255 or more
  // gives 254. When the last block is closed, the result is the attempt count of that block.
  for (size_t i = text.lines.size(); i-- > static_cast<size_t>(kHeaderLineCount);)
    if (BeginsWith(text.lines[i], kAttemptMarker))
      return static_cast<int>(std::min(text.lines[i].size(), kLineBuffer)) - 1;
  return 0;
}

int AttemptsAtCurrentLesson(std::string_view recordPath) {
  return AttemptsAtCurrentLesson(ParseRecordText(ReadRecordBytes(recordPath)));
}

// ---- Operations ------------------------------------------------------

int TryReadRecordHeader(std::string_view recordPath, int lessonCount, RecordHeader& header) {
  std::string bytes;
  // Returning here leaves header untouched, so its fields mean something only when the result is
  // 0.
  if (const int code = TryReadRecordBytes(recordPath, bytes)) return code;
  const RecordText text = ParseRecordText(bytes);
  // A record cut short in its header gives empty strings for the absent lines instead of an index
  // out of range.
  const auto line = [&](size_t i, size_t width) {
    return i < text.lines.size() ? text.lines[i].substr(0, width) : std::string();
  };
  header.typistName = line(0, kLineBuffer);
  header.storedPassword = line(1, kPasswordMax);
  header.startDate = line(2, kStartLineWidth);
  // The cap at 255 comes before the narrowing, since 256 would otherwise become 0 in a uint8_t.
  header.lessonsPassed = static_cast<uint8_t>(std::min(LessonsPassed(text, lessonCount), 255));
  return 0;
}

RecordHeader ReadRecordHeader(std::string_view recordPath, int lessonCount) {
  RecordHeader header;
  Check(TryReadRecordHeader(recordPath, lessonCount, header), "Reset", recordPath);
  return header;
}

std::string RecordWithResult(std::string_view oldBytes, const AttemptMeasures& m, bool passed) {
  RecordText text = ParseRecordText(oldBytes);
  // The header must be filled up before the last line is examined, otherwise a new attempt line
  // could land among the first three lines.
  EnsureHeader(text);
  std::vector<std::string>& lines = text.lines;
  // The size test keeps a start line that happens to begin with "#" from being taken for an
  // attempt line. An open "#II" becomes "#III"; after a closed block a new "#I" is added.
  if (lines.size() > static_cast<size_t>(kHeaderLineCount) && BeginsWith(lines.back(), kAttemptMarker))
    lines.back() += kAttemptMark;
  else
    lines.push_back(AttemptLine(1));
  if (passed) {
    lines.push_back(ErrorLine(m.errorPct));
    lines.push_back(SpeedLine(m.speed));
    lines.push_back(VariationLine(m.variation));
  }
  // Overrides whatever the parse or EnsureHeader set: a failed attempt leaves its line open for
  // the next mark, a passed one closes the block after the variation line.
  text.lastLineEnded = passed;
  return RecordBytes(text);
}

void AppendResult(std::string_view recordPath, const AttemptMeasures& m, bool passed) {
  ChangeRecord(recordPath, kRecordTempName,
               [&](const std::string& old) { return RecordWithResult(old, m, passed); });
}

namespace {

}  // namespace

bool IsOwnedBy(const RecordText& text, const RecordOwner& owner) {
  if (text.lines.size() < static_cast<size_t>(kHeaderLineCount)) return false;
  return platform::WithoutTrailingBlanks(TypistNameOf(text.lines[0])) ==
             platform::WithoutTrailingBlanks(TypistNameOf(owner.nameLine)) &&
         text.lines[2].substr(0, kStartLineWidth) == owner.startLine.substr(0, kStartLineWidth);
}

AppendOutcome TryAppendResult(std::string_view recordPath, const AttemptMeasures& m, bool passed,
                              const RecordOwner& owner) {
  // The callback reports through this variable, captured by reference. It counts only when the
  // file operation returned 0, so the error codes are examined first.
  AppendOutcome outcome = AppendOutcome::kAppended;
  const int code = platform::dos::TryChangeFileContent(recordPath, kRecordTempName, kMaxRecordBytes,
                                                       [&](const std::string& old) {
    const RecordText text = ParseRecordText(old);
    // Ownership is settled before progress, because the lesson count of another typist's record
    // says nothing about this attempt. Returning the old bytes refuses the change without altering
    // the content.
    if (!IsOwnedBy(text, owner)) {
      outcome = AppendOutcome::kOtherTypist;
      return old;
    }
    // Both counts must be capped by the same lessonCount to be comparable. If the attempt began
    // with 6 lessons passed and the record now shows 7, the result is not added.
    if (LessonsPassed(text, owner.lessonCount) != owner.lessonsPassed) {
      outcome = AppendOutcome::kLessonMovedOn;
      return old;
    }
    return RecordWithResult(old, m, passed);
  });
  if (code == platform::dos::kLockedElsewhere) return AppendOutcome::kHeldElsewhere;
  if (code == platform::dos::kFileNotFound) return AppendOutcome::kRecordGone;
  Check(code, "Rewrite", recordPath);
  return outcome;
}

bool CreateRecord(std::string_view recordPath, std::string_view name, std::string_view storedPassword,
                  std::string_view startLine) {
  // The three strings are written as given, so the password must already be scrambled, and none of
  // them may contain a line end, which would shift the lines after it.
  const std::string bytes = JoinRecordLines(
      {std::string(name), std::string(storedPassword), std::string(startLine)}, true);
  const int code = platform::dos::TryCreateFileContent(recordPath, kHeaderTempName, bytes);
  if (code == platform::dos::kFileExists || code == platform::dos::kLockedElsewhere) return false;
  Check(code, "Rewrite", recordPath);
  return true;
}

std::string RecordWithPassword(std::string_view oldBytes, std::string_view storedPassword) {
  RecordText text = ParseRecordText(oldBytes);
  EnsureHeader(text);
  text.lines[1] = std::string(storedPassword);
  // A record of just the header is always ended, even if its start line begins with "#". In a
  // longer one only a last attempt line stays open, ready for RecordWithResult to add to it.
  text.lastLineEnded = text.lines.size() == static_cast<size_t>(kHeaderLineCount) ||
                       !BeginsWith(text.lines.back(), kAttemptMarker);
  return RecordBytes(text);
}

void RewriteHeader(std::string_view recordPath, std::string_view storedPassword) {
  ChangeRecord(recordPath, kHeaderTempName,
               [&](const std::string& old) { return RecordWithPassword(old, storedPassword); });
}

// Works on the raw bytes rather than through ParseRecordText and RecordBytes, which would rewrite
// the line ends. An empty result can only mean failure, because a successful one holds at least
// the first line's end.
std::string RecordWithoutPassword(std::string_view oldBytes) {
  // Where each line ends as the record's reader sees it: CR LF, a lone CR
  // or a lone LF; code 26 ends the text.
  const auto lineEnd = [&oldBytes](size_t from) {
    size_t at = from;
    while (at < oldBytes.size() && oldBytes[at] != '\r' && oldBytes[at] != '\n' && oldBytes[at] != 26) ++at;
    return at;
  };
  const auto nextLine = [&oldBytes](size_t end) -> size_t {
    // Here npos means that no line follows, either because the bytes ran out or because the end
    // mark was reached. CR LF is stepped over as one line end, so it does not yield an extra empty
    // line.
    if (end >= oldBytes.size() || oldBytes[end] == 26) return std::string_view::npos;
    if (oldBytes[end] == '\r' && end + 1 < oldBytes.size() && oldBytes[end + 1] == '\n') return end + 2;
    return end + 1;
  };
  const size_t second = nextLine(lineEnd(0));
  if (second == std::string_view::npos) return {};
  const size_t secondEnd = lineEnd(second);
  const size_t third = nextLine(secondEnd);
  // The third line must have at least one byte before the end of the text; two ended lines with
  // nothing after them are refused.
  if (third == std::string_view::npos || third >= oldBytes.size() || oldBytes[third] == 26) return {};
  std::string bytes(oldBytes.substr(0, second));
  bytes += oldBytes.substr(secondEnd);
  return bytes;
}

PasswordReset ResetPassword(std::string_view recordPath) {
  // Tested first so that a link gets its own outcome instead of a general file error.
  if (platform::dos::IsSymlink(recordPath)) return PasswordReset::kLink;
  bool damaged = false;
  const int code = platform::dos::TryChangeFileContent(recordPath, kHeaderTempName, kMaxRecordBytes,
                                                       [&](const std::string& old) {
    std::string reset = RecordWithoutPassword(old);
    // The empty string must not reach the file as new content, so a damaged record gets its old
    // bytes back and the flag carries the news out.
    damaged = reset.empty();
    return damaged ? old : reset;
  });
  if (code == platform::dos::kFileNotFound) return PasswordReset::kNoRecord;
  if (code == platform::dos::kLockedElsewhere) return PasswordReset::kHeldElsewhere;
  if (code == platform::dos::kAccessDenied) return PasswordReset::kNotWritable;
  Check(code, "Rewrite", recordPath);
  return damaged ? PasswordReset::kDamaged : PasswordReset::kDone;
}

std::string RecordWithRecommendedLesson(std::string_view oldBytes, int lesson) {
  RecordText text = ParseRecordText(oldBytes);
  // The name is taken from the old line and the password and start lines are left as parsed;
  // header lines that are absent are not added.
  text.lines.front() = NameLineWithLesson(text.lines.front(), lesson);
  // The name line always has its line end, even in a record of one line.
  if (text.lines.size() == 1) text.lastLineEnded = true;
  return RecordBytes(text);
}

void StoreRecommendedLesson(std::string_view recordPath, int lesson) {
  ChangeRecord(recordPath, kRecordTempName,
               [&](const std::string& old) { return RecordWithRecommendedLesson(old, lesson); });
}

void DeleteRecordFiles(std::string_view dataDir, char slotLetter) {
  // The only code the Try form returns other than 0 is that of a held record; here it becomes an
  // exception too.
  Check(TryDeleteRecordFiles(dataDir, slotLetter), "Erase", std::string(dataDir) + RecordFileName(slotLetter));
}

int TryDeleteRecordFiles(std::string_view dataDir, char slotLetter) {
  const std::string dir(dataDir);
  // The record goes first, so that when it is held its side files are still there for a later try.
  // Any other failure, a record not found included, throws before the side files are touched.
  if (const int code = platform::dos::TryErase(dir + RecordFileName(slotLetter))) {
    if (platform::dos::HeldElsewhere(code)) return code;
    Check(code, "Erase", dir + RecordFileName(slotLetter));
  }
  for (const std::string& side : {dir + WeakSpotFileName(slotLetter), dir + LeftoversFileName(slotLetter),
                                  dir + HistoryFileName(slotLetter)}) {
    const int code = platform::dos::TryErase(side);
    // A code of 0 also passes through Check, which does nothing with it.
    if (code != platform::dos::kFileNotFound && code != platform::dos::kPathNotFound)
      Check(code, "Erase", side);
  }
  return 0;
}

}  // namespace course_data
