#include "own_texts/lesson_chooser.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/cp852.h"
#include "platform/dos_text_file.h"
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

constexpr int kPerColumn = 20, kPerPage = 59, kSecondPage = 60, kBarWidth = 22, kTitleLength = 14;
constexpr kit::FieldPlace kField{47, 7, 4, 3};

using namespace platform::scan;
using platform::key::kEnter, platform::key::kEsc;

using kit::Attr;

int FirstLessonOf(const LessonPage& page) { return page.pageStart / kSecondPage * kPerPage; }
int EntryCol(int index) { return 27 * (index / kPerColumn) + 4; }
int EntryRow(int index) { return index % kPerColumn + 5; }

// The way back blinks when nothing is recommended; a lesson when it is.
bool Recommended(const LessonPage& page, const LessonChoice& choice, int index) {
  if (index == 0) return choice.recommendedLesson == 0;
  return FirstLessonOf(page) + index == choice.recommendedLesson;
}

// The second page holds lessons 60 on: it is there once the typist has
// passed 60 and the course has them (a record may be ahead of a shorter
// course put in place since).
bool HasSecondPage(const LessonChoice& choice, int lessonNo) {
  return lessonNo >= kSecondPage && choice.library.lessonCount >= kSecondPage;
}

void PaintBar(TextScreen& s, int index, uint8_t attr) {
  const int row = EntryRow(index);
  for (int col = EntryCol(index) - 1; col < EntryCol(index) - 1 + kBarWidth; ++col) {
    platform::Cell c = s.ReadCell(col, row);
    c.attr = attr;
    s.WriteCell(col, row, c);
  }
}

// A whole number of decimal digits, else -1.
int NumberOf(const std::string& text) {
  const std::string digits(platform::Trimmed(text));
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::stoi(digits);
}

}  // namespace

void DrawLessonPage(platform::Platform& p, const LessonChoice& choice, int lessonNo, LessonPage& page) {
  TextScreen& s = p.screen;
  s.FullWindow();
  s.SetTextAttr(Attr(kit::BLK, kit::LGR));
  s.ClrScr();
  kit::OpenBox(p, 2, 1, 61, 3, kit::kRaised);
  s.SetTextAttr(Attr(kit::BLK, kit::LGR));
  s.Write(Cp(" Výběr: šipky, PgUp, PgDn, Home, End, ^PgUp/-, ^PgDn/+."));
  kit::OpenBox(p, 65, 1, 79, 3, kit::kRaised);
  s.SetTextAttr(Attr(kit::BLK, kit::LGR));
  s.Write(Cp(" Stránka ") + platform::IntStr(page.pageStart / kSecondPage + 1) + "/" + platform::IntStr(page.pageCount));
  kit::OpenBox(p, 2, 4, 25, 25, kit::kRaised);
  kit::OpenBox(p, 29, 4, 52, 25, kit::kRaised);
  kit::OpenBox(p, 56, 4, 79, 25, kit::kRaised);
  s.FullWindow();

  auto entryAttr = [](bool blink) { return static_cast<uint8_t>(Attr(kit::BLK, kit::LGR) | (blink ? 0x80 : 0)); };
  s.GotoXY(EntryCol(0), EntryRow(0));
  s.SetTextAttr(entryAttr(choice.recommendedLesson == 0));
  s.Write(Cp("*NÁVRAT DO HL. MENU*"));

  platform::dos::TextFile index(choice.library.indexPath);
  index.Reset();
  for (int i = 0; i < page.pageStart + 2; ++i) index.ReadLn();
  const int last = std::min({lessonNo + 1, static_cast<int>(choice.library.lessonCount), page.pageStart + kPerPage - 1});
  for (int lesson = page.pageStart; lesson <= last; ++lesson) {
    const std::string title = index.ReadLn(kTitleLength);
    const int entry = page.pageStart / kSecondPage + lesson % kSecondPage;
    s.GotoXY(EntryCol(entry), EntryRow(entry));
    s.SetTextAttr(entryAttr(lesson == choice.recommendedLesson));
    std::string number = std::to_string(lesson);
    number.insert(0, 3 - std::min<size_t>(3, number.size()), '0');
    s.Write(number + ". " + title);
  }
  index.Close();
  page.lastIndex = last;
}

bool ChooseLesson(platform::Platform& p, const LessonChoice& choice, uint8_t& lessonNo) {
  TextScreen& s = p.screen;
  LessonPage page;
  page.pageCount = HasSecondPage(choice, lessonNo) ? 2 : 1;
  DrawLessonPage(p, choice, lessonNo, page);
  page.barIndex = 0;
  auto bar = [&](bool on) {
    const bool rec = Recommended(page, choice, page.barIndex);
    PaintBar(s, page.barIndex, on ? (rec ? 0x8F : 0x0F) : (rec ? 0xF0 : 0x70));
  };
  // A page key keeps the bar's place, but never beyond the page's last
  // lesson, where Enter would choose a lesson not yet reached.
  auto turnPage = [&](int start) {
    page.pageStart = start;
    DrawLessonPage(p, choice, lessonNo, page);
    if (page.lastIndex > kPerPage) page.lastIndex = page.lastIndex % kSecondPage + 1;
    page.barIndex = std::min(page.barIndex, page.lastIndex);
  };
  bar(true);
  kit::ParkCursor(p);

  for (;;) {
    uint8_t key = p.ReadKey();
    if (key == 0) key = p.ReadKey();
    if (key == kNextPageKey) key = kCtrlPgDn;
    if (key == kPreviousPageKey) key = kCtrlPgUp;
    switch (key) {
      case kHome: case kUp: case kPgUp: case kLeft: case kRight: case kEnd: case kDown: case kPgDn:
      case kCtrlPgDn: case kCtrlPgUp: case kEnter: case kEsc: case kit::kCtrlBackspace:
        break;
      default:
        kit::ParkCursor(p);
        continue;
    }
    bar(false);
    int& bi = page.barIndex;
    const int last = page.lastIndex;
    switch (key) {
      case kHome:
        bi = 0;
        break;
      case kUp:
        if (bi > 0) --bi;
        break;
      case kPgUp:
        if (bi > 0) {
          if (bi % kPerColumn != 0) {
            bi -= bi % kPerColumn;
          } else if (bi >= kPerColumn) {
            bi -= kPerColumn;
          }
        }
        break;
      case kLeft:
        if (bi >= kPerColumn) bi -= kPerColumn;
        break;
      case kRight:
        if (bi != last) {
          if (bi + kPerColumn <= last) {
            bi += kPerColumn;
          } else if (last / kPerColumn > bi / kPerColumn) {
            bi = last;
          }
        }
        break;
      case kEnd:
        bi = last;
        break;
      case kDown:
        if (bi < last) ++bi;
        break;
      case kPgDn:
        if (bi != last) {
          if (bi % kPerColumn == kPerColumn - 1) {
            bi = bi + kPerColumn <= last ? bi + kPerColumn : last;
          } else {
            const int bottom = bi / kPerColumn * kPerColumn + kPerColumn - 1;
            bi = bottom <= last ? bottom : last;
          }
        }
        break;
      case kCtrlPgDn:
        if (page.pageStart < kSecondPage && HasSecondPage(choice, lessonNo)) turnPage(kSecondPage);
        break;
      case kCtrlPgUp:
        if (page.pageStart >= kSecondPage) turnPage(1);
        break;
      case kEnter:
        if (bi == 0) return false;
        lessonNo = static_cast<uint8_t>(FirstLessonOf(page) + bi);
        return true;
      case kEsc:
        return false;
      case kit::kCtrlBackspace:
        kit::TerminateByUser(p);
    }
    bar(true);
    kit::ParkCursor(p);
  }
}

void RepeatLessonCommand(platform::Platform& p, const LessonChoice& choice, uint8_t& lessonNo, bool& commandDone) {
  const std::optional<std::string> typed = kit::AskInField(p, kField);
  if (!typed) {
    commandDone = false;
    return;
  }
  const std::string& text = *typed;
  if (text == "*" || text == " *" || text == "* " || text == "" || text == " " || text == "  ") {
    commandDone = ChooseLesson(p, choice, lessonNo);
    return;
  }
  const int n = NumberOf(text);
  if (n <= 0 || n > lessonNo + 1 || n > choice.library.lessonCount) {
    kit::ShowInField(p.screen, kField, Attr(kit::DGR, kit::LGR), "??");
    kit::ErrorSound(p);
    return;
  }
  kit::ShowInField(p.screen, kField, Attr(kit::BLK, kit::LGR), (n < 10 ? "0" : "") + platform::IntStr(n));
  commandDone = true;
  lessonNo = static_cast<uint8_t>(n);
}

}  // namespace own_texts
