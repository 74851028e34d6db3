#include "own_texts/own_text_list.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_find.h"
#include "platform/dos_path.h"
#include "platform/keys.h"
#include "platform/pascal_format.h"
#include "platform/trimmed.h"
#include "screen_kit/colours.h"
#include "screen_kit/screen_kit.h"
#include "screen_kit/termination.h"

namespace own_texts {
namespace {

using platform::Cp;
using platform::TextScreen;

constexpr int kPanelLeft = 62, kPanelRight = 76, kPanelTop = 9;
constexpr int kNameCol = 63, kNameWidth = 14;
constexpr uint8_t kBarAttr = 0x0F, kPlainAttr = 0x78, kDeleteBarAttr = 0x8F;
constexpr kit::FieldPlace kField{42, 13, 9, 8};
// How long the notice of lines not typed stays (tenths of a second).
constexpr uint8_t kNoticeTenths = 30;

using namespace platform::scan;
using platform::key::kCtrlN, platform::key::kCtrlT, platform::key::kEnter, platform::key::kEsc;

using kit::Attr;

// The bar changes the attributes of the panel row, never its characters.
void LayBar(TextScreen& s, int row, uint8_t attr) {
  for (int col = kPanelLeft; col <= kPanelRight; ++col) {
    platform::Cell c = s.ReadCell(col, row);
    c.attr = attr;
    s.WriteCell(col, row, c);
  }
}

// The entry's name without its ".TXT": a Linux name may hold other dots,
// and what comes before the first one can name another file.
std::string WithoutExtension(const std::string& name) { return name.substr(0, name.rfind('.')); }

void DrawNames(platform::Platform& p, const OwnTexts& texts, int first) {
  TextScreen& s = p.screen;
  for (int i = 0; i < kPanelRows && first + i <= texts.ownTextCount; ++i)
    kit::WriteAttrAt(s, kNameCol, kPanelTop + i, Attr(kit::DGR, kit::LGR),
                     texts.entries[first + i - 1].name.substr(0, kNameWidth));
}

void ClearPanel(platform::Platform& p) {
  TextScreen& s = p.screen;
  s.Window(kPanelLeft, kPanelTop, kPanelRight, kPanelTop + kPanelRows - 1);
  s.SetTextAttr(Attr(kit::DGR, kit::LGR));
  s.ClrScr();
  s.FullWindow();
}

// Asks whether to delete the file under the bar; true when it was deleted.
bool ConfirmDelete(platform::Platform& p, OwnTexts& texts) {
  TextScreen& s = p.screen;
  LayBar(s, texts.barRow + 8, kDeleteBarAttr);
  const std::string fileName = texts.entries[texts.current - 1].name;
  const std::string name = WithoutExtension(fileName);

  constexpr int kLeft = 25, kTop = 11, kRight = 56, kBottom = 14;
  platform::Cell saved[kBottom - kTop + 1][kRight - kLeft + 1];
  for (int row = kTop; row <= kBottom; ++row)
    for (int col = kLeft; col <= kRight; ++col) saved[row - kTop][col - kLeft] = s.ReadCell(col, row);

  s.SetTextAttr(Attr(kit::BLK, kit::LGR));
  kit::DrawFrame(p, kLeft, kTop, kRight, kBottom, kit::WHT, kit::DGR);
  s.SetTextAttr(Attr(kit::BLK, kit::LGR));
  s.ClrScr();
  s.Write(std::string(" \x0C") + Cp(" Opravdu chcete odstranit ") + "\x0C");
  s.WriteLn();
  // A long Linux name is cut so that the question keeps to its row.
  const std::string shown = name.substr(0, 9);
  s.Write(std::string(std::max(0, (8 - static_cast<int>(shown.size())) / 2), ' ') + " soubor " + shown +
          ".TXT (A/N)? ");
  p.DropKeys();
  uint8_t key = 0;
  for (;;) {
    key = p.ReadKey();
    // An extended key's scan code is no answer (F7 would read as "A").
    if (key == 0) {
      p.ReadKey();
      continue;
    }
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    if (key == kEnter || key == kEsc || key == 'A' || key == 'N' || key == kit::kCtrlBackspace) break;
  }
  for (int row = kTop; row <= kBottom; ++row)
    for (int col = kLeft; col <= kRight; ++col) s.WriteCell(col, row, saved[row - kTop][col - kLeft]);
  s.FullWindow();
  if (key == kit::kCtrlBackspace) kit::TerminateByUser(p);
  if (key != kEnter && key != 'A') return false;

  // Only a file of the text directory is ever deleted, and by the name
  // found (name + ".txt" may be another spelling's file); one that cannot
  // be (a read-only directory) stays, and the list shows it still.
  if (!IsPlainTextName(name) || platform::dos::TryErase(texts.textDir + fileName) != 0) {
    kit::ErrorSound(p);
    return false;
  }
  ClearPanel(p);
  ListOwnTexts(p, texts, kByTime);
  return true;
}

std::string CodeText(char32_t c) {
  if (c <= 0xFF) return platform::IntStr(c);
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
  return hex;
}

// The check's screen: its frame and title, the window for its lines.
void DrawAnalysisScreen(platform::Platform& p, const std::string& path) {
  TextScreen& s = p.screen;
  s.FullWindow();
  s.SetTextAttr(Attr(kit::DGR, kit::LGR));
  s.ClrScr();
  kit::DrawFrame(p, 2, 1, 79, 25, kit::DGR, kit::WHT);
  s.SetTextAttr(Attr(kit::DGR, kit::LGR));
  s.Write(Cp(" Analyzuji ") + path + "...");
  s.Window(4, 4, 78, 23);
}

// A file far beyond any text to type is not read: said, and a key awaited.
void ShowTooLarge(platform::Platform& p, const std::string& path) {
  TextScreen& s = p.screen;
  DrawAnalysisScreen(p, path);
  s.WriteLn(Cp("Soubor je větší než ") + platform::IntStr(kMaxOwnTextBytes >> 20) +
            Cp(" MB: tak dlouhý text opisovat nelze."));
  s.FullWindow();
  s.GotoXY(4, 24);
  s.Write(Cp("Stiskněte libovolnou klávesu..."));
  p.DropKeys();
  (void)kit::ReadKeyChecked(p);
}

}  // namespace

void ListOwnTexts(platform::Platform& p, OwnTexts& texts, int order) {
  TextScreen& s = p.screen;
  texts.current = texts.top = texts.barRow = texts.shownTop = 1;

  s.Window(kNameCol, kPanelTop, kPanelRight, kPanelTop + kPanelRows - 1);
  s.SetTextAttr(Attr(kit::DGR, kit::LGR));
  s.Write(Cp("momentíček..."));
  s.GotoXY(1, 1);
  p.Flush();

  // Each text in name order takes the place after the one before, round
  // the list: the last ones found stay.
  const platform::dos::FoundFiles found =
      platform::dos::FindLastFiles(texts.textDir + kOwnTextPattern, platform::dos::kAttrArchive, kMaxEntries);
  const size_t first = found.total - found.last.size();
  for (size_t k = 0; k < found.last.size(); ++k)
    texts.entries[(first + k) % kMaxEntries] = {found.last[k].name, found.last[k].time};
  const int count = static_cast<int>(std::min(found.total, static_cast<size_t>(kMaxEntries)));
  texts.ownTextCount = static_cast<uint8_t>(count);

  s.ClrScr();
  // Bubble sort over neighbours: equal entries keep their order.
  auto before = [order](const OwnTextEntry& a, const OwnTextEntry& b) {
    return order == kByTime ? a.time < b.time : a.name > b.name;
  };
  for (int pass = 0; pass + 1 < count; ++pass)
    for (int i = 0; i + 1 < count - pass; ++i)
      if (before(texts.entries[i], texts.entries[i + 1])) std::swap(texts.entries[i], texts.entries[i + 1]);

  s.FullWindow();
  if (count > 0) {
    DrawNames(p, texts, 1);
  } else {
    const uint8_t a = Attr(kit::DGR, kit::LGR);
    kit::WriteAttrAt(s, kNameCol, 9, a, Cp("žádné textové"));
    kit::WriteAttrAt(s, kNameCol, 10, a, Cp("soubory nena-"));
    kit::WriteAttrAt(s, kNameCol, 11, a, Cp("lezeny... :-("));
  }
  kit::WriteAttrAt(s, 66, 7, Attr(kit::DGR, kit::LGR), order == kByTime ? "; ^N:name" : "; ^T:time");
  p.DropKeys();
  kit::WriteAttrAt(s, 64, 7, Attr(kit::BLK, kit::LGR), (count < 10 ? "0" : "") + platform::IntStr(count));
  p.DropKeys();

  kit::CheckDiskSpace(p, texts.skipHardwareTest);
}

bool ChooseOwnText(platform::Platform& p, OwnTexts& texts, std::string& name) {
  TextScreen& s = p.screen;
  s.FullWindow();
  texts.barRow = texts.current = texts.top = 1;
  auto redraw = [&] {
    if (texts.top == texts.shownTop) return;
    ClearPanel(p);
    DrawNames(p, texts, texts.top);
    texts.shownTop = texts.top;
  };
  redraw();
  LayBar(s, texts.barRow + 8, kBarAttr);
  kit::ParkCursor(p);

  for (;;) {
    uint8_t key = p.ReadKey();
    if (key == 0) key = p.ReadKey();
    switch (key) {
      case kCtrlN: case kCtrlT: case kHome: case kUp: case kLeft: case kPgUp: case kRight: case kDown:
      case kEnd: case kPgDn: case kDel: case kEnter: case kEsc: case kit::kCtrlBackspace:
        break;
      default:
        kit::ParkCursor(p);
        continue;
    }
    LayBar(s, texts.barRow + 8, kPlainAttr);
    const uint8_t count = texts.ownTextCount;
    switch (key) {
      case kCtrlN:
        ListOwnTexts(p, texts, kByName);
        break;
      case kCtrlT:
        ListOwnTexts(p, texts, kByTime);
        break;
      case kHome:
        if (texts.current != 1) texts.current = texts.top = texts.barRow = 1;
        break;
      case kUp:
      case kLeft:
        if (texts.barRow >= 2) {
          --texts.barRow;
          --texts.current;
        } else if (texts.current >= 2) {
          --texts.top;
          --texts.current;
        }
        break;
      case kPgUp:
        if (texts.current != 1) {
          texts.current = texts.current > kPanelRows ? texts.current - kPanelRows : 1;
          texts.barRow = 1;
          texts.top = texts.current;
        }
        break;
      case kRight:
      case kDown:
        if (texts.current < count) {
          ++texts.current;
          if (++texts.barRow > kPanelRows) {
            texts.barRow = kPanelRows;
            ++texts.top;
          }
        }
        break;
      case kEnd:
        if (texts.current != count && count > 0) {
          texts.current = texts.top = count;
          texts.barRow = 1;
        }
        break;
      case kPgDn:
        if (texts.current != count && count > 0) {
          texts.current = texts.current + kPanelRows < count ? texts.current + kPanelRows : count;
          texts.top = texts.current;
          texts.barRow = 1;
        }
        break;
      case kDel:
        if (count > 0 && ConfirmDelete(p, texts) && texts.ownTextCount == 0) return false;
        break;
      case kEnter:
        if (count == 0) return false;
        name = WithoutExtension(texts.entries[texts.current - 1].name);
        return true;
      case kEsc:
        return false;
      case kit::kCtrlBackspace:
        kit::TerminateByUser(p);
    }
    redraw();
    LayBar(s, texts.barRow + 8, kBarAttr);
    kit::ParkCursor(p);
  }
}

bool CheckOwnText(platform::Platform& p, const OwnTexts& texts, const OwnText& text, const std::string& typedName,
                  const course_data::CharTable& charTable, int lessonNo) {
  TextScreen& s = p.screen;
  DrawAnalysisScreen(p, texts.chosen.ownTextPath);

  bool untaught = false;
  auto report = [&](const std::string& glyph, char32_t code, int lesson) {
    s.SetTextAttr(Attr(kit::DGR, kit::LGR));
    s.Write(Cp("Soubor obsahuje nepřípustný znak "));
    s.SetTextAttr(Attr(kit::BLK, kit::LGR));
    s.Write(glyph + " (#" + CodeText(code) + ")");
    s.SetTextAttr(Attr(kit::DGR, kit::LGR));
    if (lesson > 0) {
      s.Write(Cp(" - učí se až v lekci číslo ") + platform::IntStr(lesson) + ".");
    } else {
      s.Write(Cp(" - nevyučuje se v Vortaxa II."));
    }
    s.WriteLn();
    untaught = true;
  };
  for (int c = 33; c <= 255; ++c) {
    const uint8_t lesson = charTable[c].lesson;
    if (text.present[c] && (lesson == 0 || lesson > lessonNo)) report(std::string(1, static_cast<char>(c)), c, lesson);
  }
  for (char32_t c : text.foreign) report("?", c, 0);

  // Lines beyond the buffer are not typed: said, never dropped unseen.
  // (Long lines are cut to 67 characters as the course's own are.)
  const bool tooManyLines = HasTooManyLines(text);
  s.SetTextAttr(Attr(kit::DGR, kit::LGR));
  if (tooManyLines)
    s.WriteLn(Cp("Soubor má ") + platform::IntStr(text.lineCount) + Cp(" řádků: opisovat budete jen prvních 255."));

  s.FullWindow();
  if (!untaught) {
    // Only a notice: it stays a moment, or until a key.
    if (tooManyLines) kit::PauseOrKey(p, kNoticeTenths);
    return true;
  }
  s.GotoXY(4, 24);
  s.SetTextAttr(Attr(kit::DGR, kit::LGR));
  s.Write(Cp("Soubor \"") + typedName + Cp("\" obsahuje neprobrané znaky. Chcete ho opisovat (N/A)? "));
  p.DropKeys();
  const uint8_t key = kit::ReadKeyChecked(p);
  return key == 'A' || key == 'a' || key == 'Y' || key == 'y';
}

void OwnTextCommand(platform::Platform& p, OwnTexts& texts, const course_data::CharTable& charTable, int lessonNo,
                    course_data::LessonLines lessonLines, bool& commandDone) {
  const std::optional<std::string> typed = kit::AskInField(p, kField);
  if (!typed) {
    commandDone = false;
    return;
  }
  std::string name(platform::Trimmed(*typed));
  if ((name.empty() || name == "*") && texts.ownTextCount > 0) {
    std::string chosen;
    if (ChooseOwnText(p, texts, chosen)) name = chosen;
  }

  const std::string path = texts.textDir + name + ".txt";
  OwnText text;
  // The check's screen is up while a long text is read through. A name
  // that reaches outside the text directory opens nothing.
  const auto reading = [&] {
    DrawAnalysisScreen(p, path);
    p.Flush();
  };
  const int code = IsPlainTextName(name) ? TryReadOwnText(path, text, reading) : platform::dos::kFileNotFound;
  if (code == platform::dos::kFileTooLarge) {
    ShowTooLarge(p, path);
    commandDone = false;
    return;
  }
  if (code != 0) {
    kit::ShowInField(p.screen, kField, Attr(kit::DGR, kit::LGR), "????????");
    // The menu is drawn again at once: the sound tells what the field showed.
    kit::ErrorSound(p);
    return;
  }
  texts.chosen = {};
  texts.chosen.ownTextPath = path;
  commandDone = CheckOwnText(p, texts, text, name, charTable, lessonNo);
  if (!commandDone) return;
  texts.chosen.lessonTitle = path.substr(texts.textDir.size(), 14);
  texts.chosen.lastLine = StoreOwnText(text, lessonLines);
}

}  // namespace own_texts
