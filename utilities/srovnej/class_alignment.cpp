#include "utilities/srovnej/class_alignment.h"

#include <iterator>

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"
#include "platform/errors.h"
#include "platform/line_key.h"
#include "platform/pascal_format.h"
#include "platform/unique_fd.h"

namespace srovnej {

namespace {

using course_data::RecordLineCount;

// The state of one run.
struct Alignment {
  int expectedLines = 0;
  int recordsFound = 0;
  int recordsProcessed = 0;
  int linesListed = 0;  // records named by the survey, skipped ones too
  bool allAligned = true;
};

// The zero result that completes a lesson nobody typed: no points.
constexpr course_data::LessonResult kArtificialResult{1, 0.0, 0, 0.0};

// Returns to the directory current at start, however the run ends (the
// process ends then; a directory gone meanwhile leaves nothing to do).
class StartDirectory {
 public:
  ~StartDirectory() { (void)dir_.TryReturn(); }

 private:
  platform::dos::SavedDirectory dir_;
};

void ShowHelp(platform::LineOutput& out) {
  for (const std::string& line : HelpLines()) out.WriteLn(line);
}

// A record the run leaves alone, and why; empty for one it aligns.
std::string SkipReason(const std::string& path) {
  // Through a link the record would be another file, perhaps anywhere.
  if (platform::dos::IsSymlink(path)) return "odkaz na jiny soubor - vynechan";
  if (platform::dos::IsReadOnly(path)) return "jen pro cteni - vynechan";
  return {};
}

std::string HeldNotice(const std::string& recordPath) {
  return "  " + recordPath + ": prave ho pouziva jina stanice, cekam...";
}

// A record's lines; while a pupil's tutor holds the record for a moment,
// the run says so once and waits for it.
std::vector<std::string> RecordLines(const std::string& path, platform::LineOutput& out) {
  std::vector<std::string> lines;
  const int code = platform::RetryWhileHeld(out, HeldNotice(path),
                                            [&] { return course_data::TryReadRecordLines(path, lines); });
  if (code != 0) throw platform::RunError(code, "Reset " + path);
  return lines;
}

void WriteRecordLine(Alignment& run, char letter, const std::string& verdict, platform::LineOutput& out) {
  out.Write(run.linesListed++ == 0 ? "- " : "  ");
  out.Write("Pisar_");
  out.Write(std::string(1, letter));
  out.Write(".vx2: ");
  out.WriteLn(verdict);
}

void Survey(Alignment& run, platform::LineOutput& out) {
  for (char letter = course_data::kFirstSlot; letter <= course_data::kLastSlot; ++letter) {
    const std::string path = course_data::RecordFileName(letter);
    if (!platform::dos::FileExists(path) && !platform::dos::IsSymlink(path)) continue;
    if (const std::string reason = SkipReason(path); !reason.empty()) {
      WriteRecordLine(run, letter, reason, out);
      continue;
    }
    const int lines = static_cast<int>(RecordLines(path, out).size());
    if (lines != run.expectedLines) run.allAligned = false;
    ++run.recordsFound;
    WriteRecordLine(run, letter, SurveyVerdict(lines, run.expectedLines), out);
  }
}

void AlignRecords(Alignment& run, platform::LineOutput& out) {
  for (char letter = course_data::kFirstSlot; letter <= course_data::kLastSlot; ++letter) {
    const std::string path = course_data::RecordFileName(letter);
    if (!platform::dos::FileExists(path) || !SkipReason(path).empty()) continue;
    ++run.recordsProcessed;
    if (static_cast<int>(RecordLines(path, out).size()) == run.expectedLines) continue;
    out.Write(platform::RealStr(run.recordsProcessed * 100.0 / run.recordsFound, 3, 0) + "%");
    out.Back(4);
    // Completed records are rewritten too, not appended to: a last line
    // that lacks its line end, or an open attempt line that already has one,
    // would otherwise be joined to the first added line or followed by an
    // empty one. Read, aligned and replaced under the record's lock, so a
    // result appended meanwhile is never lost.
    const int code = platform::RetryWhileHeld(out, HeldNotice(path), [&] {
      return platform::dos::TryChangeFileContent(path, kTempFileName, course_data::kMaxRecordBytes,
                                                   [&](const std::string& old) {
        course_data::RecordText text = course_data::ParseRecordText(old);
        if (static_cast<int>(text.lines.size()) == run.expectedLines) return old;
        return course_data::JoinRecordLines(AlignedLines(std::move(text.lines), run.expectedLines), true);
      });
    });
    if (code != 0) throw platform::RunError(code, "Replace " + path);
  }
}

bool IsYes(std::optional<char> key) {
  return key && (*key == 'A' || *key == 'a' || *key == 'Y' || *key == 'y');
}

}  // namespace

std::vector<std::string> HelpLines() {
  static const char* const kLines[] = {
      "",
      "Program: SROVNEJ v1.0 - vydani pro Linux, volne k pouziti ve skolach",
      "Urceni : utilitka pro ucitele pouzivajici VX II pri vyuce,",
      "         slouzi k \"dorovnani\" zaznamu cele tridy na urcene",
      "         cviceni, aby v kazde hodine zacinali vsichni zaci",
      "         ze stejne pozice",
      "Syntax : SROVNEJ [adresar] <cislo_dokoncene_lekce>",
      "Funkce : Vsechny zaznamy v adresari (pokud neni explicitne",
      "         stanoven, program pouzije aktualni adresar) budou",
      "         upraveny nasledovne:",
      "         - vysledky \"nadbytecnych\" lekci budou odstraneny",
      "         - nedokoncene lekce budou \"umele dokonceny\":",
      "           ¨ rychlost 0 uhozu za minutu",
      "           ¨ presnost 0 % chyb",
      "           ¨ variace  0 %",
      "           ¨ a tedy   0 bodu do zebricku",
      "Chyba  : Neexistujici adresar, cislo cviceni mimo rozsah,",
      "         chybejici parametr nebo neco v tom duchu",
      "Navrat : 0 hotovo (i bez parametru a po -h), 1 chybny parametr,",
      "         4 v adresari pracuje jiny beh, jinak cislo behove chyby",
  };
  std::vector<std::string> lines;
  for (const char* line : kLines) lines.push_back(platform::Cp(line));
  return lines;
}

std::optional<int> ParseLessonNumber(std::string_view arg) {
  // Digits only: "+3" or "-0" is more likely a slip than a lesson number.
  if (arg.empty()) return std::nullopt;
  int value = 0;
  for (const char c : arg) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > kMaxLesson) return std::nullopt;
  }
  return value;
}

std::string SurveyVerdict(int lineCount, int expectedLines) {
  // An open attempt line leaves the count off the block pattern.
  const int counted =
      (lineCount - course_data::kHeaderLineCount) % course_data::kBlockLineCount == 0 ? lineCount
                                                                                      : lineCount - 1;
  if (counted < expectedLines)
    return "chybejici lekce (" + std::to_string((expectedLines - counted) / course_data::kBlockLineCount) + ")";
  if (counted > expectedLines)
    return "prebyvajici lekce (" + std::to_string((counted - expectedLines) / course_data::kBlockLineCount) + ")";
  return "pocet lekci v poradku";
}

// The lines are carried whole: cut at 255 characters, an attempt line of
// many attempts would lose some of them. A record cut short inside its
// header gets empty header lines, never zero results in their places.
std::vector<std::string> AlignedLines(std::vector<std::string> lines, int expectedLines) {
  const auto expected = static_cast<size_t>(expectedLines);
  if (lines.size() > expected) {
    lines.resize(expected);
    return lines;
  }
  for (int lineNo = static_cast<int>(lines.size()) + 1; lineNo <= expectedLines; ++lineNo)
    lines.push_back(course_data::BlockLine(kArtificialResult, lineNo));
  return lines;
}

int Run(const std::vector<std::string>& args, std::FILE* answers, platform::LineOutput& out) {
  const bool askedForHelp = args.size() == 1 && (args[0] == "-h" || args[0] == "--help" || args[0] == "/?");
  if (args.empty() || askedForHelp) {
    ShowHelp(out);
    return kExitDone;
  }
  StartDirectory startDirectory;
  if (args.size() >= 2 && !args.front().empty() && platform::dos::TryChDir(args.front()) != 0) {
    ShowHelp(out);
    return kExitBadArguments;
  }
  const std::optional<int> lessons = ParseLessonNumber(args.back());
  if (!lessons) {
    ShowHelp(out);
    return kExitBadArguments;
  }
  // One run at a time in a class: a second one would align the same records.
  platform::UniqueFd runLock;
  if (const int code = platform::dos::TryLockDirectory(".", runLock)) {
    if (code != platform::dos::kLockedElsewhere) throw platform::RunError(code, "Lock .");
    out.WriteLn();
    out.WriteLn("- V adresari prave pracuje jiny beh (srovnej, vx2patch): nic nemenim.");
    return kExitBusy;
  }

  Alignment run;
  run.expectedLines = RecordLineCount(*lessons);
  out.WriteLn();
  Survey(run, out);
  if (run.recordsFound == 0 || run.allAligned) return kExitDone;

  platform::LineKey answerKey(answers);
  out.Write("  Mam to srovnat do late? ");
  out.Flush();
  const std::optional<char> answer = answerKey.Read();
  out.WriteLn();
  if (IsYes(answer)) {
    out.WriteLn("- Jasna vec.");
    out.Write("- Oukej...");
    AlignRecords(run, out);
  } else {
    out.WriteLn("- Radsi ne.");
    out.WriteLn("- No tak nic.");
  }
  out.WriteLn();
  return kExitDone;
}

}  // namespace srovnej
