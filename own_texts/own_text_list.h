// The own-text panel of the main menu, the menu command 'T' with its
// chooser and deletion, and the check of a text for untaught characters.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "course_data/char_table.h"
#include "course_data/lesson_buffer.h"
#include "own_texts/own_text_file.h"
#include "platform/platform.h"

namespace own_texts {

inline constexpr int kMaxEntries = 99;
// The own texts among the files of the text directory.
inline constexpr char kOwnTextPattern[] = "*.TXT";
inline constexpr int kPanelRows = 7;

struct OwnTextEntry {
  std::string name;  // as the directory search gives it, e.g. NAME.TXT
  uint32_t time = 0; // packed DOS date and time: larger is newer
};

enum SortOrder : int { kByTime = 0, kByName = 1 };

// What the attempt driver types for the kind 'T' once OwnTextCommand has
// set commandDone: the lines are already in the lesson buffer.
struct ChosenOwnText {
  std::string ownTextPath;  // textDir + name + ".txt"
  std::string lessonTitle;  // the path without textDir, at most 14 characters
  uint8_t lastLine = 0;     // lines put into the lesson buffer
};

struct OwnTexts {
  // Set by the caller before use.
  std::string textDir = "\\";  // ends in "\"
  bool skipHardwareTest = false;

  std::array<OwnTextEntry, kMaxEntries> entries{};
  uint8_t ownTextCount = 0;
  // The panel, all 1-based: entry under the bar, entry on the first row,
  // the bar's row (1..7), the top last drawn.
  uint8_t current = 1, top = 1, barRow = 1, shownTop = 1;

  ChosenOwnText chosen;
};

// Reads textDir for *.TXT, sorts and draws the panel with its count and
// hint, then checks the free disk space (which may end the program).
void ListOwnTexts(platform::Platform& p, OwnTexts& texts, int order);

// The chooser on the panel. Returns true on Enter with the chosen name
// (the entry's name up to its first dot) in name.
bool ChooseOwnText(platform::Platform& p, OwnTexts& texts, std::string& name);

// Lists the characters of text that are not taught by lesson lessonNo
// and, when there are any, asks whether to type it anyway. Returns
// whether the attempt is to follow.
bool CheckOwnText(platform::Platform& p, const OwnTexts& texts, const OwnText& text, const std::string& typedName,
                  const course_data::CharTable& charTable, int lessonNo);

// The command 'T': the name field in the menu, the chooser, the check.
// Sets commandDone and texts.chosen, with the text in lessonLines, when an
// attempt is to follow; a name that does not open shows "????????".
void OwnTextCommand(platform::Platform& p, OwnTexts& texts, const course_data::CharTable& charTable, int lessonNo,
                    course_data::LessonLines lessonLines, bool& commandDone);

}  // namespace own_texts
