#include "course_data/keyboard_file.h"
#include "platform/dos_path.h"

#include <memory>
#include <string>

namespace course_data {
namespace {

using platform::dos::TextFile;

constexpr uint8_t kArrow = 0x11, kDash = 0xC4, kHook = 0xD9;
constexpr size_t kMaxLine = 255;

// Passes over the rest of the line and its end.
void SkipLine(TextFile& file) { file.ReadLn(kMaxLine); }

uint8_t Low8(int64_t value) { return static_cast<uint8_t>(static_cast<uint64_t>(value) & 0xFF); }

// Picture block: every line up to the first one that begins with "{".
void ReadPicture(TextFile& file, KeyboardDefinition& keyboard) {
  SkipLine(file);  // line 1 is free text
  while (!file.Eof()) {
    const std::string line = file.ReadLn(kMaxLine);
    if (!line.empty() && line[0] == '{') return;
    if (keyboard.keyboardPictureLines < kPictureMaxLines)
      keyboard.keyboardPicture[keyboard.keyboardPictureLines++] = line.substr(0, kPictureMaxWidth);
  }
}

void ReadRecords(TextFile& file, CharTable& table) {
  while (!file.Eof()) {
    const uint8_t code = Low8(file.ReadInt());
    if (code < 32) continue;  // a stray number, not a record: the next one is a code
    CharInfo& entry = table[code];
    entry.code = code;
    for (KeyMark& mark : entry.marks) {
      mark.glyph = Low8(file.ReadInt());
      mark.column = Low8(file.ReadInt());
      mark.row = Low8(file.ReadInt());
    }
    entry.fingers = Low8(file.ReadInt());
    entry.strokes = Low8(file.ReadInt());
    entry.lesson = Low8(file.ReadInt());
    SkipLine(file);
  }
}

struct MarkSearch {
  bool enterFound = false, backspaceFound = false;
  bool Done() const { return enterFound && backspaceFound; }
};

// Looks for the Enter (arrow, dash, hook) and Backspace (arrow and dash
// without the hook) keys in line k of the picture; a later hit in the
// line wins. Line k is drawn at row 7 + k, its character i at column 5 + i.
void ScanLine(const std::string& line, int k, MarkSearch& search, KeyboardDefinition& keyboard) {
  const auto at = [&](size_t i) { return static_cast<uint8_t>(line[i]); };
  const int row = k + 7;
  if (row > 255) return;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (at(i) != kArrow || at(i + 1) != kDash) continue;
    const int column = static_cast<int>(i) + 6;
    if (column > 255) break;
    const KeyPos pos = {static_cast<uint8_t>(column), static_cast<uint8_t>(row)};
    // A Backspace drawn at the very end of a line counts too: nothing
    // after it is not a hook.
    if (i + 2 < line.size() && at(i + 2) == kHook) {
      keyboard.enterKeyPos = pos;
      search.enterFound = true;
    } else {
      keyboard.backspaceKeyPos = pos;
      search.backspaceFound = true;
    }
  }
}

void FindKeyMarks(TextFile& file, KeyboardDefinition& keyboard) {
  MarkSearch search;
  SkipLine(file);  // line 1 is free text
  for (int k = 1; !file.Eof() && !search.Done(); ++k) ScanLine(file.ReadLn(kMaxLine), k, search, keyboard);
}

// The file in the data directory, else the bare name; null when neither
// opens.
std::unique_ptr<TextFile> OpenKeyboardFile(std::string_view dataDir, std::string_view name) {
  auto file = std::make_unique<TextFile>(std::string(dataDir) + std::string(name));
  if (file->TryReset() == 0) return file;
  file = std::make_unique<TextFile>(std::string(name));
  if (file->TryReset() == 0) return file;
  return nullptr;
}

}  // namespace

void LoadKeyboardFile(std::string_view dataDir, std::string_view name,
                      KeyboardDefinition& keyboard) {
  keyboard = KeyboardDefinition{};
  // DOS ignored blanks after a file name; an empty name names no file.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.empty()) return;
  std::unique_ptr<TextFile> file = OpenKeyboardFile(dataDir, name);
  if (!file) return;
  // Anybody in the class may write the configuration: it names no file
  // elsewhere for the keyboard picture to show.
  if (!platform::dos::LiesWithin(file->Path(), dataDir) && !platform::dos::LiesWithin(file->Path(), ".\\")) {
    file->Close();
    keyboard.outsideRefused = true;
    return;
  }
  ReadPicture(*file, keyboard);
  ReadRecords(*file, keyboard.charTable);
  file->Close();
  file->Reset();
  FindKeyMarks(*file, keyboard);
  file->Close();
}

void ReadKeyboard(platform::dos::TextFile& setupFile, std::string_view dataDir,
                  KeyboardDefinition& keyboard) {
  SkipLine(setupFile);  // line 5: comment
  const std::string name = setupFile.ReadLn(kMaxLine);
  setupFile.Close();
  LoadKeyboardFile(dataDir, name, keyboard);
}

}  // namespace course_data
