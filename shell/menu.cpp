#include "shell/menu.h"

#include <array>
#include <string>

#include "course_data/exercises.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/dos_text_file.h"
#include "platform/keys.h"
#include "screen_kit/screen_kit.h"
#include "screen_kit/termination.h"
#include "shell/main_screen.h"
#include "shell/quit_dialog.h"
#include "shell/tutor.h"
#include "shell/typist.h"

namespace shell {
namespace {

using platform::Cp;

using platform::key::kCtrlK, platform::key::kCtrlN, platform::key::kCtrlT, platform::key::kEsc;
constexpr uint8_t kEscMark = 11;
constexpr int kKeyCol = 48, kKeyRow = 23;
constexpr int kAnswerCol = 75, kAnswerRow = 23;
constexpr int kHotKeyCol = 7, kItemCol = 13;

struct Item {
  char key;
  int row;
  const char* plain;   // the item as the menu shows it inactive
  const char* active;  // with its capital hot letter
};

// The nine letter actions in the menu's order from the top.
constexpr std::array<Item, 9> kItems = {{
    {'O', 7, "procvičení lekce číslo...", "prOcvičení lekce číslo..."},
    {'S', 9, "nácvik slabších míst z poslední lekce", "nácvik Slabších míst z poslední lekce"},
    {'D', 11, "pokus o zdolání další lekce", "pokus o zdolání Další lekce"},
    {'T', 13, "opisování vlastního textu              .txt", "opisování vlastního Textu"},
    {'V', 15, "přehled nejlepších výkonů", "přehled nejlepších Výkonů"},
    {'P', 16, "porovnání jednotlivých \"stájí\" :-)", "Porovnání jednotlivých \"stájí\" :-)"},
    {'M', 17, "změna uživatele", "zMěna uživatele"},
    {'R', 18, "zrušení uživatele", "zRušení uživatele"},
    {'K', 19, "ukončení práce s programem", "uKončení práce s programem"},
}};

const Item& ItemOf(char key) {
  for (const Item& item : kItems)
    if (item.key == key) return item;
  return kItems[0];
}

uint8_t Upper(uint8_t key) { return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key; }

// The letter commands open now, indexed by the key.
struct ActiveSet {
  std::array<bool, 256> open{};
  void Set(char key) { open[static_cast<uint8_t>(key)] = true; }
};

void ShowActive(platform::TextScreen& s, char key) {
  const Item& item = ItemOf(key);
  kit::WriteOnScreenAt(s, kHotKeyCol, item.row, std::string(1, key));
  kit::WriteOnScreenAt(s, kItemCol, item.row, Cp(item.active));
}

// The name line as the menu views it: its first 14 characters.
std::string NameLineView(const Tutor& t) {
  platform::dos::TextFile record(TypistRecordPath(t));
  record.Reset();
  std::string line = record.ReadLn(course_data::kNameLineView);
  record.Close();
  return line;
}

// Whether the weak-spot file has a lesson in it; an empty one is erased.
bool WeakSpotLessonReady(const Tutor& t) {
  const std::string path = t.dataDir + course_data::WeakSpotFileName(t.typistLetter);
  platform::dos::TextFile file(path);
  file.LimitSize(course_data::kMaxWeakSpotBytes);
  if (file.TryReset() != 0) return false;
  const bool empty = file.Eof();
  file.Close();
  if (empty) (void)platform::dos::TryErase(path);
  return !empty;
}

void MarkActions(Tutor& t, ActiveSet& active) {
  platform::TextScreen& s = t.platform.screen;
  s.FullWindow();
  if (t.analysisAvailable) {
    s.TextColor(0);
    kit::WriteOnScreenAt(s, 62, 20, "Z=znaky,C=celk.");
    active.Set('Z');
    active.Set('C');
  } else {
    s.TextColor(8);
    kit::WriteOnScreenAt(s, 62, 20, Cp(" *deaktivován*"));
  }
  s.TextColor(0);

  if (t.configuration.stablesAvailable) {
    active.Set('P');
    ShowActive(s, 'P');
  }

  active.Set('O');
  ShowActive(s, 'O');
  const std::string nameLine = NameLineView(t);
  t.recommendedLesson = 0;
  if (nameLine.size() > course_data::kNameWidth) {
    std::string shown = "(";
    if (nameLine.size() == course_data::kNameWidth + 1) shown += '0';
    shown += nameLine.substr(course_data::kNameWidth) + ")";
    kit::WriteOnScreenAt(s, 53, 7, shown);
    t.recommendedLesson = course_data::RecommendedLessonOf(nameLine);
  }

  t.weakSpotsAvailable = WeakSpotLessonReady(t);
  if (t.weakSpotsAvailable) {
    active.Set('S');
    ShowActive(s, 'S');
  }

  const int lessonNo = t.lesson.lessonNo;
  if (lessonNo < t.exercises.lessonCount) {
    active.Set('D');
    ShowActive(s, 'D');
    // Any kind but a lesson's own names the lesson after lessonNo.
    const std::string title = course_data::LoadLessonTitle(t.exercises, '\0', lessonNo, {});
    kit::WriteOnScreenAt(s, 41, 11, "(" + title + ")");
  }
  if (lessonNo > 0) {
    active.Set('T');
    ShowActive(s, 'T');
    kit::WriteOnScreenAt(s, 52, 13, ".txt");
  }
  for (char key : {'V', 'M', 'R', 'K'}) {
    active.Set(key);
    ShowActive(s, key);
  }
  active.Set('?');
  for (uint8_t key : {kit::kCtrlBackspace, kEsc, kCtrlN, kCtrlT, kCtrlK}) active.open[key] = true;
}

// Ctrl+K: the leftovers of an interrupted attempt are gone, whether they
// were there or not; the screen says so in the font's own letters.
void KillLeftovers(Tutor& t) {
  const int code = platform::dos::TryErase(t.dataDir + course_data::LeftoversFileName(t.typistLetter));
  if (code != 0 && code != platform::dos::kFileNotFound) {
    platform::dos::Erase(t.dataDir + course_data::LeftoversFileName(t.typistLetter));
  }
  platform::TextScreen& s = t.platform.screen;
  s.TextColor(12);
  static constexpr uint8_t kKillEm[] = {23, 5, 6, 6, 32, 0, 247, 20};
  static constexpr uint8_t kAll[] = {21, 6, 6, 22, 22, 22};
  s.FullWindow();
  s.GotoXY(49, 19);
  for (uint8_t g : kKillEm) s.WriteChar(g);
  s.GotoXY(50, 20);
  for (uint8_t g : kAll) s.WriteChar(g);
  s.TextColor(0);
}

void ListOwnTexts(Tutor& t, int order) {
  if (t.steps.listOwnTexts) t.steps.listOwnTexts(t, order);
  t.platform.screen.TextColor(0);
}

}  // namespace

void DrawMenuScreen(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  DrawStatusFrame(p);
  s.TextColor(0);
  s.Window(3, 5, 78, 24);
  s.ClrScr();

  kit::OpenBox(p, 4, 5, 58, 21, kit::kRaised);
  s.TextColor(0);
  for (const Item& item : kItems) kit::WriteOnScreenAt(s, 5, item.row, "        " + Cp(item.plain));
  kit::OpenBox(p, 5, 6, 9, 20, kit::kSunken);
  kit::OpenBox(p, 45, 6, 51, 8, kit::kSunken);
  kit::OpenBox(p, 40, 12, 51, 14, kit::kSunken);

  kit::OpenTitledBox(p, 4, 22, 50, 24, kit::kRaised, Cp(" Zvolte si některou z výše uvedených akcí:  "));
  kit::OpenTitledBox(p, 53, 22, 77, 24, kit::kRaised, Cp(" Opravdu tuto (A/N)?  "));

  kit::OpenBox(p, 61, 5, 77, 16, kit::kRaised);
  kit::OpenBox(p, 62, 6, 76, 8, kit::kSunken);

  kit::OpenTitledBox(p, 61, 17, 77, 21, kit::kRaised, Cp("  Analýzovník  "));
  s.TextColor(8);
  kit::WriteOnScreenAt(s, 62, 19, Cp("───────────────"));
  kit::WriteOnScreenAt(s, 62, 20, Cp(" *deaktivován*"));
  s.FullWindow();
}

void ReadMenuCommand(Tutor& t) {
  platform::Platform& p = t.platform;
  platform::TextScreen& s = p.screen;
  ActiveSet active;
  MarkActions(t, active);

  for (;;) {
    // An extended key's scan code is typed ahead of the next read, so it is
    // dropped here and only its leading zero is seen (and refused).
    p.DropKeys();
    kit::WriteOnScreenAt(s, kKeyCol, kKeyRow, " \b");
    const uint8_t key = Upper(p.ReadKey());
    s.WriteChar(key);
    if (!active.open[key]) continue;

    switch (key) {
      case kit::kCtrlBackspace:
        t.lessonLines.reset();
        kit::TerminateByUser(p);
      case kEsc:
        kit::WriteOnScreenAt(s, kKeyCol, kKeyRow, std::string(1, static_cast<char>(kEscMark)));
        QuitDialog(p);
        s.TextColor(0);
        kit::WriteOnScreenAt(s, kKeyCol, kKeyRow, " \b");
        continue;
      case kCtrlT:
        ListOwnTexts(t, 0);
        continue;
      case kCtrlN:
        ListOwnTexts(t, 1);
        continue;
      case kCtrlK:
        KillLeftovers(t);
        continue;
      default:
        break;
    }

    kit::WriteOnScreenAt(s, kAnswerCol, kAnswerRow, " \b");
    const bool confirmed = Upper(p.ReadKey()) == 'A';
    s.WriteChar(confirmed ? 'A' : 'N');
    if (confirmed) {
      t.lessonKind = static_cast<char>(key);
      return;
    }
  }
}

void ShowMenu(Tutor& t) {
  DrawMenuScreen(t.platform);
  ShowStatusLine(t);
}

}  // namespace shell
