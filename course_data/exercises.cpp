#include "course_data/exercises.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "course_data/course_fault.h"
#include "course_data/exercise_lines.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/dos_text_file.h"
#include "platform/dos_whole_file.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"
#include "platform/pascal_val.h"
#include "platform/text_lines.h"

namespace course_data {
namespace {

using platform::dos::TextFile;

// Passes over the rest of the current line and its end.
void SkipLine(TextFile& file) { file.ReadLn(); }

constexpr const char* kExerciseName = "Cviceni.VX2";
constexpr const char* kIndexName = "Cvic_idx.VX2";
constexpr const char* kIndexTempName = "Cvic_idx.$$$";
constexpr size_t kTitleLength = 14;
constexpr int kMaxLessonLines = LessonLines::kLines;
constexpr int kMinLessons = 10, kMaxLessons = 236;
constexpr int64_t kLinesPerProgressStep = 120;
// The most an index can be (a line count and a title line per lesson),
// with room to spare.
constexpr size_t kMaxIndexBytes = 64 * 1024;

// The index, read with its bound.
void OpenIndex(TextFile& index) {
  index.LimitSize(kMaxIndexBytes);
  index.Reset();
}

const std::string& IndexHeader() {
  static const std::string text = platform::Cp("{ Vortaxa II: Texty pro opisování - delky lekci }");
  return text;
}
const std::string& TitlesHeader() {
  static const std::string text = platform::Cp("{ Obsah jednotlivých cvičení }");
  return text;
}

// The closing separator names no lesson; without the blank in column 4
// ("---end") columns 5-7 are no longer "end" and it counts as a lesson.
bool ClosesCourse(std::string_view line) {
  const std::string_view key = line.size() > 4 ? line.substr(4, 3) : std::string_view();
  return key == "end" || key == "kon";
}

std::string TitleOf(std::string_view separator) {
  return std::string(separator.size() > 4 ? separator.substr(4, kTitleLength) : std::string_view());
}

// The whole current line, however long, then on to the next one.
std::string ReadWholeLine(TextFile& file) {
  std::string line;
  while (!file.Eoln()) line += file.Read(255);
  SkipLine(file);
  return line;
}

// The numbers of index line 2, in order. A token that is not a whole
// number is a run-time error, as when the numbers are read one by one.
std::vector<int64_t> ParseLineCounts(const std::string& line, const std::string& path) {
  std::vector<int64_t> counts;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    int64_t value = 0;
    if (!platform::dos::ParseInteger(std::string_view(line).substr(i, end - i), value))
      throw platform::RunError(platform::dos::kInvalidNumber, "Read " + path);
    // Far beyond any lesson, and never enough to overflow a sum of 236.
    constexpr int64_t kBeyondAnyLesson = int64_t{1} << 40;
    counts.push_back(std::clamp(value, -kBeyondAnyLesson, kBeyondAnyLesson));
    i = end;
  }
  return counts;
}

std::vector<int64_t> ReadLineCounts(TextFile& index) {
  SkipLine(index);
  return ParseLineCounts(ReadWholeLine(index), index.Path());
}

// Line n (1-based) of the index, up to maxLen characters; "" past its end.
std::string ReadIndexLineNo(const std::string& path, int n, size_t maxLen) {
  TextFile file(path);
  OpenIndex(file);
  for (int i = 1; i < n && !file.Eof(); ++i) SkipLine(file);
  std::string line = file.ReadLn(maxLen);
  file.Close();
  return line;
}

// The bar of one operation, which only grows: each step shows just the
// cells gained since the last one.
class GrowingBar {
 public:
  enum Work { kLong, kMostlyQuick };
  GrowingBar(ExerciseProgress& progress, Work work) : progress_(progress) {
    if (work == kLong)
      progress.ShowScreen();
    else
      progress.ShowScreenIfSlow();
  }
  void Show(int value) {
    if (value > kProgressBarWidth || value <= drawn_) return;
    progress_.ShowBar(drawn_ + 1, value);
    drawn_ = value;
  }

 private:
  ExerciseProgress& progress_;
  int drawn_ = 0;
};

// The index of the course in the exercise file, built in memory with the
// progress bar; a file outside the format is a CourseFault.
std::string BuildIndex(ExerciseProgress& progress, ExerciseLibrary& library, const std::string& exercisePath) {
  ExerciseLines text(exercisePath);
  const int64_t size = text.FileSize();
  GrowingBar bar(progress, GrowingBar::kLong);

  std::string index = IndexHeader() + "\r\n";
  int separators = 0;
  std::vector<std::string> titles;
  std::string fault;
  text.ScanSeparators([&](std::string_view line, int64_t lines, int64_t bytesRead) {
    if (!ClosesCourse(line)) titles.push_back(TitleOf(line));
    if (size > 0) bar.Show(static_cast<int>(bytesRead * kProgressBarWidth / size));
    ++separators;
    if (separators == 1 && lines > 0) {
      fault = platform::Cp("Soubor se cvičeními musí začínat oddělovačem ---");
      return false;
    }
    if (lines > kMaxLessonLines) {
      fault = platform::Cp("Soubor se cvičeními: lekce ") + platform::IntStr(separators - 1) +
              platform::Cp(" má víc než 255 řádků");
      return false;
    }
    // The line count of the lesson this separator ends.
    if (separators != 1) index += platform::IntStr(lines) + " ";
    return true;
  });
  text.Close();
  const int count = separators - 1;
  if (fault.empty() && (count < kMinLessons || count > kMaxLessons)) {
    fault = platform::Cp("Počet lekcí v souboru musí být v rozmezí 10..236");
  }
  if (!fault.empty()) throw CourseFault(fault);
  library.lessonCount = static_cast<uint8_t>(count);
  index += "\r\n" + TitlesHeader() + "\r\n";
  for (int k = 1; k <= count; ++k) {
    index += (static_cast<size_t>(k) <= titles.size() ? titles[k - 1] : std::string()) + "\r\n";
  }
  return index;
}

// Whether an index agrees with itself: both headers, a line count from 0
// to 255 (each followed by one blank) for each of its lessons, and a title
// line for each. An index cut short (a build killed half-way, an
// empty file) is not the course.
bool IndexConsistent(std::string_view bytes, uint8_t& lessonCount) {
  const std::vector<std::string> lines = platform::SplitTextLines(bytes).lines;
  if (lines.size() < 3 || lines[0] != IndexHeader() || lines[2] != TitlesHeader()) return false;
  const std::string_view counts = lines[1];
  int64_t lessons = 0;
  for (size_t i = 0; i < counts.size();) {
    const size_t blank = counts.find(' ', i);
    int64_t value = 0;
    if (blank == std::string_view::npos || blank == i ||
        !platform::dos::ParseInteger(counts.substr(i, blank - i), value) || value < 0 || value > kMaxLessonLines)
      return false;
    ++lessons;
    i = blank + 1;
  }
  // (An index made elsewhere may hold fewer lessons than a course built
  // here; none at all is what a build cut short leaves.)
  if (lessons < 1 || lessons > 255 || lines.size() < 3 + static_cast<size_t>(lessons)) return false;
  lessonCount = static_cast<uint8_t>(lessons);
  return true;
}

enum class IndexState { kUsable, kMissing, kHeld };

// Looks at the index at path. Usable sets lessonCount. Missing: there is
// no index there that can be used (none, a symlink, one larger than an
// index can be, or one that does not agree with itself), so it is built. Held: another workstation holds it.
// Any other failure to open it is its run-time error.
IndexState ProbeIndex(const std::string& path, uint8_t& lessonCount) {
  // A link could lead the build outside the class directory.
  if (platform::dos::IsSymlink(path)) return IndexState::kMissing;
  std::string bytes;
  const int code = platform::dos::TryReadWholeFile(path, bytes, kMaxIndexBytes);
  if (code == platform::dos::kLockedElsewhere) return IndexState::kHeld;
  if (code == platform::dos::kFileNotFound || code == platform::dos::kPathNotFound ||
      code == platform::dos::kFileTooLarge)
    return IndexState::kMissing;
  if (code != 0) throw platform::dos::FileError(code, "Reset", path);
  return IndexConsistent(bytes, lessonCount) ? IndexState::kUsable : IndexState::kMissing;
}

// Puts a built index in place: whole, under a temporary name first, so
// that no reader and no later start ever meets half of one; a symlink in
// its place is replaced by a file of the class directory.
// Returns 0 or kLockedElsewhere: another workstation that built the index
// too is reading or replacing it right now (the caller retries).
int TryInstallIndex(const std::string& path, const std::string& content) {
  if (platform::dos::IsSymlink(path)) platform::dos::Erase(path);
  const int code = platform::dos::TryReplaceFileContent(path, kIndexTempName, content);
  if (code != 0 && code != platform::dos::kLockedElsewhere)
    throw platform::RunError(code, "Replace " + path);
  return code;
}

// Loads up to 255 lines of the weak-spot lesson into the buffer.
uint8_t LoadWeakSpotLesson(const std::string& path, LessonLines lessonLines) {
  TextFile file(path);
  file.LimitSize(kMaxWeakSpotBytes);
  file.Reset();
  int n = 0;
  while (!file.Eof() && n < kMaxLessonLines) lessonLines.SetLine(++n, file.ReadLn(LessonLines::kMaxLineLength));
  file.Close();
  return static_cast<uint8_t>(n);
}

// The lesson of the typist's last attempt: the groups of four lines after
// the record's three header lines, an open attempt line counting as one.
uint8_t LastAttemptLesson(const std::string& recordPath) {
  TextFile record(recordPath);
  record.LimitSize(kMaxRecordBytes);
  record.Reset();
  for (int i = 0; i < 3; ++i) SkipLine(record);
  int64_t lines = 0;
  while (!record.Eof()) {
    SkipLine(record);
    ++lines;
  }
  record.Close();
  return static_cast<uint8_t>(std::clamp<int64_t>((lines + 3) / 4, 1, 255));
}

void LoadCourseLesson(ExerciseProgress& progress, const ExerciseLibrary& library, LessonState& lesson,
                      LessonLines lessonLines) {
  const int lessonNo = lesson.lessonNo;
  TextFile index(library.indexPath);
  OpenIndex(index);
  const std::vector<int64_t> counts = ReadLineCounts(index);
  index.Close();
  auto countOf = [&](int l) -> int64_t {
    return l >= 1 && static_cast<size_t>(l) <= counts.size() ? counts[l - 1] : 0;
  };
  int64_t before = 0;
  for (int l = 1; l < lessonNo; ++l) before += countOf(l);
  const int64_t lines = countOf(lessonNo);
  if (lines < 0 || lines > kMaxLessonLines || before < 0) {
    throw CourseFault(platform::Cp("Soubor Cvic_idx.VX2 je poškozen (lekce ") + platform::IntStr(lessonNo) +
                      ")");
  }

  GrowingBar bar(progress, GrowingBar::kMostlyQuick);

  ExerciseLines text(library.exercisePath);
  const int64_t skip = lessonNo == 0 ? 0 : lessonNo + before;
  for (int64_t i = 0; i < skip;) {
    const int64_t step = std::min(kLinesPerProgressStep - i % kLinesPerProgressStep, skip - i);
    if (text.Skip(step) < step) break;  // the file is shorter than its index says
    i += step;
    if (i % kLinesPerProgressStep == 0) {
      bar.Show(static_cast<int>(platform::RoundHalfEven(static_cast<double>(kProgressBarWidth) /
                                                        static_cast<double>(skip - 1) *
                                                        static_cast<double>(i))));
    }
  }
  const int n = lessonNo == 0 ? 0 : static_cast<int>(lines);
  for (int k = 1; k <= n; ++k) lessonLines.SetLine(k, text.Next());
  lesson.lastLine = static_cast<uint8_t>(n);
  text.Close();
}

}  // namespace

void LoadExerciseIndex(ExerciseProgress& progress, ExerciseLibrary& library, std::string_view dataDir) {
  library.indexHeldElsewhere = false;
  const std::string dir(dataDir);
  {
    TextFile probe(dir + "cviceni.vx2");
    library.exercisesElsewhere = probe.TryReset() != 0;
    if (probe.IsOpen()) probe.Close();
  }

  // The data directory's index; for a course in the current directory,
  // else the one there (which is then also where a new one goes).
  library.indexPath = dir + kIndexName;
  IndexState state = ProbeIndex(library.indexPath, library.lessonCount);
  if (state == IndexState::kMissing && library.exercisesElsewhere) {
    library.indexPath = kIndexName;
    state = ProbeIndex(library.indexPath, library.lessonCount);
  }

  library.exercisePath = library.exercisesElsewhere ? std::string(kExerciseName) : dir + kExerciseName;
  {
    TextFile exercises(library.exercisePath);
    if (exercises.TryReset() != 0) {
      // An index without its course would be taken for it later; another
      // workstation's (held) is not ours to delete.
      if (state != IndexState::kHeld && !platform::dos::IsSymlink(library.indexPath))
        (void)platform::dos::TryErase(library.indexPath);
      throw CourseFault(platform::Cp("Nenalezen soubor se cvičeními: ") + kExerciseName);
    }
    exercises.Close();
  }
  switch (state) {
    case IndexState::kUsable:
      break;
    case IndexState::kHeld:
      // Another workstation is writing it: tell so for a moment; the caller
      // then runs the whole load again.
      progress.ShowScreen();
      progress.ShowCollision();
      library.indexHeldElsewhere = true;
      break;
    case IndexState::kMissing:
      try {
        // Twenty first starts at once all build it; one that meets another
        // putting its index in place says so and loads again, finding it.
        if (TryInstallIndex(library.indexPath, BuildIndex(progress, library, library.exercisePath)) != 0) {
          progress.ShowCollision();
          library.indexHeldElsewhere = true;
        }
      } catch (const CourseFault&) {
        // An old index that does not agree with itself is of no use to anyone.
        if (!platform::dos::IsSymlink(library.indexPath)) (void)platform::dos::TryErase(library.indexPath);
        throw;
      }
      break;
  }
}

std::vector<int64_t> LessonLineCounts(const ExerciseLibrary& library) {
  TextFile index(library.indexPath);
  OpenIndex(index);
  std::vector<int64_t> counts = ReadLineCounts(index);
  index.Close();
  return counts;
}

int64_t IndexLessonCount(std::string_view indexPath) {
  TextFile index{std::string(indexPath)};
  if (index.TryReset() != 0) return -1;
  index.ReadLn();
  int64_t values = 0;
  bool inValue = false;
  while (!index.Eoln()) {
    for (const char c : index.Read(255)) {
      if (c != ' ' && !inValue) ++values;
      inValue = c != ' ';
    }
  }
  index.Close();
  return values;
}

std::string LoadLessonTitle(const ExerciseLibrary& library, char lessonKind, int lessonNo,
                            const OwnLessonFiles& own) {
  switch (lessonKind) {
    case 'T': {
      std::string_view path = own.ownTextPath;
      if (path.substr(0, own.textDir.size()) == own.textDir) path.remove_prefix(own.textDir.size());
      return std::string(path.substr(0, kTitleLength));
    }
    case 'S':
      return "resty z minula";
    case 'D':
    case 'O':
      return ReadIndexLineNo(library.indexPath, lessonNo + 3, kTitleLength);
    default:
      return ReadIndexLineNo(library.indexPath, lessonNo + 4, kTitleLength);
  }
}

void LoadLessonText(ExerciseProgress& progress, const ExerciseLibrary& library, char lessonKind,
                    LessonState& lesson, LessonLines lessonLines, const OwnLessonFiles& own) {
  const uint8_t checkedLines = lesson.lastLine;
  lesson.lastLine = 0;
  switch (lessonKind) {
    case 'D':
      ++lesson.lessonNo;
      LoadCourseLesson(progress, library, lesson, lessonLines);
      break;
    case 'O':
      lesson.lessonTitle = LoadLessonTitle(library, lessonKind, lesson.lessonNo, own);
      LoadCourseLesson(progress, library, lesson, lessonLines);
      break;
    case 'T':
      // The own-text check decoded the file into the buffer: the attempt
      // types what the check examined, not the file read again raw.
      lesson.lastLine = checkedLines;
      break;
    case 'S': {
      const std::string slot = own.dataDir + "Pisar_" + own.typistLetter;
      lesson.lastLine = LoadWeakSpotLesson(slot + "s.VX2", lessonLines);
      lesson.lessonNo = LastAttemptLesson(slot + ".VX2");
      break;
    }
    default:
      break;
  }
}

}  // namespace course_data
