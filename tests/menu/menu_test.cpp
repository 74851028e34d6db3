#include "shell/menu.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/keys.h"
#include "shell/main_screen.h"
#include "shell/quit_dialog.h"
#include "tests/login/login_fixture.h"
#include "tests/support/screen_look.h"

namespace {

using platform::Cp;

// Keeps every cell of the screen at each key the program waits for.
class CellsPlatform : public RecordingPlatform {
 public:
  uint8_t ReadKey() override {
    if (!KeyPressed()) screens.push_back(screen.Cells());
    return RecordingPlatform::ReadKey();
  }
  std::vector<std::array<platform::Cell, platform::kScreenCols * platform::kScreenRows>> screens;
};

class MenuTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    q.screen.TextBackground(7);
    u.exercises = t.exercises;
    u.typistLetter = 'A';
    WriteTypist(Record("Eva", "x", " 1.  9. 26", Blocks(3)));
  }
  void WriteTypist(const std::string& record) {
    WriteRaw("Pisar_A.VX2", record);
    u.typistName = record.substr(0, record.find('\r'));
  }
  // The menu as the main loop shows it, then one command read; false when
  // the program ended or ran out of keys.
  bool Menu() {
    bool returned = false;
    run_ = platform::RunHeadless(q, [&](platform::HeadlessPlatform&) {
      shell::ShowMenu(u);
      shell::ReadMenuCommand(u);
      returned = true;
      return 0;
    });
    return returned;
  }
  std::string Hot(int row) const { return q.TextAt(7, row, 1); }
  std::string Item(int row, int n) const { return q.TextAt(13, row, n); }
  bool EverShown(const std::string& utf8) const { return q.EverShown(utf8); }

  CellsPlatform q;
  shell::Tutor u{q};
};

TEST_F(MenuTest, NewTypistMayPractiseAndTryTheNextLessonOnly) {
  WriteTypist(Record("Nova", "x", kToday));
  q.Press('T').Press('Z').Press('S').Press('P').Press('d').Press('A');
  ASSERT_TRUE(Menu());
  EXPECT_EQ(u.lessonKind, 'D');
  // The refused keys never reached the confirmation.
  for (size_t i = 0; i + 1 < q.screens.size(); ++i) EXPECT_NE(q.screens[i][(23 - 1) * 80 + (75 - 1)].ch, 'N');
  EXPECT_EQ(Hot(7) + Hot(9) + Hot(11) + Hot(13) + Hot(15) + Hot(16) + Hot(17) + Hot(18) + Hot(19), "O D V MRK");
  EXPECT_EQ(Item(7, 25), "prOcvičení lekce číslo...");
  EXPECT_EQ(Item(9, 37), "nácvik slabších míst z poslední lekce");
  EXPECT_EQ(Item(11, 27), "pokus o zdolání Další lekce");
  EXPECT_EQ(q.TextAt(41, 11, 9), "(Lekce 1)");
  EXPECT_EQ(Item(13, 25), "opisování vlastního textu");
  EXPECT_EQ(Item(16, 34), "porovnání jednotlivých \"stájí\" :-)");
  EXPECT_EQ(Item(19, 26), "uKončení práce s programem");
  EXPECT_EQ(q.TextAt(62, 20, 14), " *deaktivován*");
  EXPECT_EQ(q.TextAt(73, 3, 3), "000");
  EXPECT_EQ(u.recommendedLesson, 0);
  EXPECT_EQ(q.TextAt(53, 7, 4), "    ");
}

TEST_F(MenuTest, TypistWhoPassedEverythingHasNoNextLesson) {
  WriteTypist(Record("Hotova", "x", " 1.  9. 26", Blocks(10)));
  u.estimateMonth = 13;
  q.Press('D').Press('t').Press('A');
  ASSERT_TRUE(Menu());
  EXPECT_EQ(u.lessonKind, 'T');
  EXPECT_EQ(Hot(11), " ");
  EXPECT_EQ(Item(11, 27), "pokus o zdolání další lekce");
  EXPECT_EQ(Item(13, 25), "opisování vlastního Textu");
  EXPECT_EQ(q.TextAt(52, 13, 4), ".txt");
  EXPECT_EQ(q.TextAt(45, 3, 13), "je to na háku");
  EXPECT_EQ(q.TextAt(73, 3, 3), "010");
}

TEST_F(MenuTest, AnalysisAndStablesOpenTheirKeys) {
  u.analysisAvailable = true;
  u.configuration.stablesAvailable = true;
  q.Press('z').Press('a');
  ASSERT_TRUE(Menu());
  EXPECT_EQ(u.lessonKind, 'Z');
  EXPECT_EQ(q.TextAt(62, 20, 15), "Z=znaky,C=celk.");
  EXPECT_EQ(Hot(16), "P");
  EXPECT_EQ(Item(16, 34), "Porovnání jednotlivých \"stájí\" :-)");
}

TEST_F(MenuTest, AnEmptyWeakSpotFileIsErasedAndAFullOneOpensS) {
  WriteRaw("Pisar_As.VX2", "");
  q.Press('S').Press('V').Press('A');
  ASSERT_TRUE(Menu());
  EXPECT_EQ(u.lessonKind, 'V');
  EXPECT_FALSE(Exists("Pisar_As.VX2"));
  EXPECT_FALSE(u.weakSpotsAvailable);
  EXPECT_EQ(Hot(9), " ");

  WriteRaw("Pisar_As.VX2", "asdf jkl\r\n");
  q.Press('s').Press('A');
  ASSERT_TRUE(Menu());
  EXPECT_EQ(u.lessonKind, 'S');
  EXPECT_TRUE(u.weakSpotsAvailable);
  EXPECT_EQ(Item(9, 37), "nácvik Slabších míst z poslední lekce");
  EXPECT_TRUE(Exists("Pisar_As.VX2"));
}

struct RecommendationCase {
  const char* name;
  std::string nameLine;
  std::string shown;  // from (53,7)
  int lesson;
  friend void PrintTo(const RecommendationCase& c, std::ostream* os) { *os << c.name; }
};

class RecommendationTest : public MenuTest, public ::testing::WithParamInterface<RecommendationCase> {};

TEST_P(RecommendationTest, ShowsTheRecommendedLessonAfterTheRepetitionItem) {
  const RecommendationCase& c = GetParam();
  WriteRaw("Pisar_A.VX2", c.nameLine + "\r\n\r\n 1.  9. 26\r\n");
  q.Press('K').Press('A');
  ASSERT_TRUE(Menu());
  EXPECT_EQ(q.TextAt(53, 7, 5), c.shown);
  EXPECT_EQ(u.recommendedLesson, c.lesson);
}

INSTANTIATE_TEST_SUITE_P(
    NameLines, RecommendationTest,
    ::testing::Values(RecommendationCase{"TenCharactersGetALeadingZero", "Eva      7", "(07) ", 7},
                      RecommendationCase{"ThreeDigits", "Eva      123", "(123)", 123},
                      RecommendationCase{"NineCharactersShowNothing", "Bohuslava", "     ", 0},
                      RecommendationCase{"ShortNameShowsNothing", "Eva", "     ", 0},
                      RecommendationCase{"NotANumberCountsAsNone", "Eva      x", "(0x) ", 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(MenuTest, OnlyAConfirmsACommand) {
  // Enter, another letter and Ctrl+Backspace all answer no.
  q.Press('K').Press(13);
  q.Press('m').Press('x');
  q.Press('R').Press(127);
  q.Press('?').Press('a');
  ASSERT_TRUE(Menu());
  EXPECT_EQ(u.lessonKind, '?');
  int noes = 0;
  for (size_t i = 1; i < q.screens.size(); ++i) {
    const platform::Cell answer = q.screens[i][(23 - 1) * 80 + (75 - 1)];
    noes += answer.ch == 'N' ? 1 : 0;
  }
  EXPECT_EQ(noes, 3);
  EXPECT_EQ(q.TextAt(48, 23, 1), "?");
  EXPECT_EQ(q.TextAt(75, 23, 1), "A");
}

TEST_F(MenuTest, EscThenNPutsTheMenuBackCellForCell) {
  q.Press(27).Press('N').Press('M').Press('A');
  ASSERT_TRUE(Menu());
  EXPECT_EQ(u.lessonKind, 'M');
  ASSERT_GE(q.screens.size(), 3u);
  // At the prompt before Esc and at the prompt after N.
  EXPECT_TRUE(q.screens[0] == q.screens[2]);
  bool asked = false;
  for (const auto& message : shell::QuitMessages()) asked = asked || EverShown(std::string(message[0]));
  EXPECT_TRUE(asked);
}

TEST_F(MenuTest, CtrlBackspaceAtThePromptEndsTheProgram) {
  u.lessonLines = std::make_unique<uint8_t[]>(shell::Tutor::kLessonBufferBytes);
  q.Press(127);
  std::string reason;
  try {
    shell::ShowMenu(u);
    shell::ReadMenuCommand(u);
  } catch (const platform::ProgramExit& e) {
    reason = e.reason;
  }
  EXPECT_TRUE(Contains(reason, "Uživatelské přerušení")) << reason;
  EXPECT_EQ(u.lessonLines, nullptr);
}

TEST_F(MenuTest, CtrlKRemovesTheLeftoversWhetherOrNotThereAreAny) {
  WriteRaw("Pisar_A$.VX2", "resty");
  q.Press(platform::key::kCtrlK).Press(platform::key::kCtrlK).Press('K').Press('A');
  ASSERT_TRUE(Menu());
  EXPECT_FALSE(Exists("Pisar_A$.VX2"));
  const std::string killEm = {23, 5, 6, 6, 32, 0, static_cast<char>(247), 20};
  std::string shown;
  for (int c = 49; c < 57; ++c) shown += static_cast<char>(q.screen.ReadCell(c, 19).ch);
  EXPECT_EQ(shown, killEm);
  EXPECT_EQ(q.AttrAt(49, 19) & 0x0F, 12);
  EXPECT_EQ(q.screen.ReadCell(50, 20).ch, 21);
  q.video.LoadProgramFont();
  EXPECT_EQ(q.TextAt(49, 19, 8), "KILL ’EM");
  EXPECT_EQ(q.TextAt(50, 20, 6), "ALL...");
}

TEST_F(MenuTest, CtrlTAndCtrlNListTheOwnTextsInTheirOrders) {
  std::vector<int> orders;
  u.steps.listOwnTexts = [&](shell::Tutor&, int order) { orders.push_back(order); };
  q.Press(platform::key::kCtrlN).Press(platform::key::kCtrlT).Press('K').Press('A');
  ASSERT_TRUE(Menu());
  EXPECT_EQ(orders, (std::vector<int>{1, 0}));
  EXPECT_EQ(u.lessonKind, 'K');
}

TEST_F(MenuTest, TheMenuLooks) {
  shell::ShowMenu(u);
  constexpr uint8_t kLight = 0x7F, kDark = 0x78;
  for (const FrameLook& f : {FrameLook{4, 5, 58, 21, kLight, kDark}, FrameLook{5, 6, 9, 20, kDark, kLight},
                             FrameLook{45, 6, 51, 8, kDark, kLight}, FrameLook{40, 12, 51, 14, kDark, kLight},
                             FrameLook{4, 22, 50, 24, kLight, kDark}, FrameLook{53, 22, 77, 24, kLight, kDark},
                             FrameLook{61, 5, 77, 16, kLight, kDark}, FrameLook{62, 6, 76, 8, kDark, kLight},
                             FrameLook{61, 17, 77, 21, kLight, kDark}})
    EXPECT_TRUE(HasFrame(q.screen, f));
  EXPECT_TRUE(HasText(q.screen, 13, 9, Cp("nácvik slabších míst"), 0x70));
  EXPECT_TRUE(HasText(q.screen, 5, 23, Cp(" Zvolte si některou z výše uvedených akcí:  "), 0x70));
  EXPECT_TRUE(HasText(q.screen, 54, 23, Cp(" Opravdu tuto (A/N)?  "), 0x70));
  EXPECT_TRUE(HasText(q.screen, 62, 20, Cp(" *deaktivován*"), 0x78));
}

}  // namespace
