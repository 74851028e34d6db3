#include "evaluation/hall_of_fame.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "course_data/hall_of_fame.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_record_file.h"
#include "platform/file_faults.h"
#include "platform/headless/headless.h"
#include "platform/pascal_format.h"
#include "screen_kit/pictures.h"
#include "screen_kit/screen_kit.h"
#include "tests/platform_files/other_process.h"
#include "tests/rankings/records.h"
#include "tests/support/temp_dir.h"

namespace {

using course_data::DefaultHallOfFame;
using course_data::HallOfFameList;
using evaluation::HallOfFameOutcome;
using platform::Cp;

class HallOfFameTest : public TempDirTest {
 protected:
  void Typist(const std::string& name, int total) { WriteRaw("Pisar_A.VX2", RecordWithTotal(name, total)); }
  std::string Hof() { return ReadRaw("HOF.VX2"); }
  HallOfFameList StoredList() {
    HallOfFameList list;
    EXPECT_EQ(course_data::TryReadHallOfFame("HOF.VX2", list), 0);
    return list;
  }
  // Runs the screen up to its wait for a key, where the screen stays.
  void Show(char kind) {
    retry = false;
    EXPECT_THROW(retry = evaluation::ShowHallOfFame(p, ".\\", 'A', kind) == HallOfFameOutcome::kHeldElsewhere,
                 platform::ScriptExhausted);
  }
  std::string Text(int col, int row, int length) { return p.TextAt(col, row, length); }

  platform::HeadlessPlatform p;
  bool retry = false;
};

TEST_F(HallOfFameTest, AFreshInstallationCreatesTheDefaultList) {
  Typist("Eva", 500);
  Show('V');
  const std::string bytes = Hof();
  ASSERT_EQ(bytes.size(), 180u);
  EXPECT_EQ(bytes, course_data::EncodeHallOfFame(DefaultHallOfFame()));
  EXPECT_EQ(bytes.substr(0, 12), "\x08" + Cp("Klávesák") + std::string(1, '\0') + "\x30\x75");
  EXPECT_EQ(static_cast<uint8_t>(bytes[168 + 10]) | static_cast<uint8_t>(bytes[168 + 11]) << 8, 1000);
  // Place 1 on the middle pedestal, 2 on the left, 3 on the right.
  EXPECT_EQ(Text(19, 15, 9), "Klávesák ");
  EXPECT_EQ(Text(21, 16, 5), "30000");
  EXPECT_EQ(Text(6, 15, 9), " Úhozník ");
  EXPECT_EQ(Text(8, 16, 5), "25000");
  EXPECT_EQ(Text(32, 15, 9), "Mezerník ");
  EXPECT_EQ(Text(34, 16, 5), "20000");
  EXPECT_EQ(Text(46, 10, 29), "  4. Tabulátor  -  18000 bodů");
  EXPECT_EQ(Text(46, 23, 29), " 15. Papír      -   1000 bodů");
  EXPECT_EQ(p.AttrAt(51, 10) & 0x8F, 15);
  EXPECT_EQ(p.AttrAt(65, 10) & 0x8F, 8);
  // The typist's own standing.
  EXPECT_EQ(Text(6, 19, 35), "Vaše dosavadní skóre činí   500 bo-");
  EXPECT_EQ(Text(6, 20, 35), "dů, což je o 98% méně, než je výkon");
  EXPECT_EQ(Text(6, 22, 35), "tím Klávesák ; ukončením kursu nyní");
  EXPECT_EQ(Text(6, 23, 35), "byste se zařadil(a) na 16. místo...");
}

// The picture leaves the places, names and numbers where the screen writes them.
TEST(HallOfFamePicture, FieldsWhereTheScreenWritesThem) {
  platform::HeadlessPlatform p;
  const auto picture = kit::HallOfFamePicture();
  kit::Uncrunch(p, picture.data(), picture.size());
  std::set<uint8_t> attrs;
  for (const platform::Cell& c : p.screen.Cells()) attrs.insert(c.attr);
  EXPECT_EQ(attrs, (std::set<uint8_t>{0x78, 0x7F, 0xF1}));
  for (int place = 4; place <= 15; ++place) {
    const int row = place <= 10 ? place + 6 : place + 8;
    EXPECT_EQ(p.TextAt(46, row, 29), platform::IntStr(place, 3) + ".            -        bodů") << place;
  }
  EXPECT_EQ(p.TextAt(6, 19, 35), "Vaše dosavadní skóre činí       bo-");
  EXPECT_EQ(p.TextAt(6, 20, 35), "dů, což je o   %     , než je výkon");
  EXPECT_EQ(p.TextAt(6, 21, 35), "nejlepšího písaře, kterým je proza-");
  EXPECT_EQ(p.TextAt(6, 22, 35), "tím          ; ukončením kursu nyní");
  EXPECT_EQ(p.TextAt(6, 23, 35), "byste se zařadil(a) na   . místo...");
  EXPECT_EQ(p.TextAt(4, 18, 1), "┌");
  EXPECT_EQ(p.TextAt(42, 24, 1), "┘");
  // The pedestals' name and score rows are free.
  for (const int col : {6, 19, 32}) {
    EXPECT_EQ(p.TextAt(col, 15, 9), std::string(9, ' ')) << col;
    EXPECT_EQ(p.TextAt(col, 16, 9), std::string(9, ' ')) << col;
  }
  EXPECT_NE(p.TextAt(1, 2, 80).find("█"), std::string::npos);
  EXPECT_EQ(p.TextAt(1, 8, 1), "┌");
  EXPECT_EQ(p.TextAt(80, 25, 1), "┘");
}

struct PlaceCase {
  int total;
  int place;
};

// Viewing shows the place the typist would take and never writes.
TEST_F(HallOfFameTest, ThePlaceATotalWouldTake) {
  WriteRaw("HOF.VX2", course_data::EncodeHallOfFame(DefaultHallOfFame()));
  const std::string before = Hof();
  const PlaceCase cases[] = {
      {16000, 6},  // equal to place 5: the older entry stays above
      {16001, 5}, {30001, 1}, {1001, 15},
      {1000, 16},  // not above place 15: does not enter
      {0, 16},
  };
  for (const PlaceCase& c : cases) {
    Typist("Eva", c.total);
    Show('V');
    EXPECT_EQ(Text(29, 23, 2), platform::IntStr(c.place, 2)) << c.total;
    EXPECT_FALSE(retry);
    EXPECT_EQ(Hof(), before) << c.total;
  }
}

TEST_F(HallOfFameTest, BeatingPlaceOne) {
  Typist("Vítěz", 40000);
  Show('V');
  // On the middle pedestal, blinking; the old leader moves to the left.
  EXPECT_EQ(Text(19, 15, 9), "  Vítěz  ");
  EXPECT_EQ(p.AttrAt(21, 15), 0xFF);
  EXPECT_EQ(Text(21, 16, 5), "40000");
  EXPECT_EQ(p.AttrAt(21, 16), 0xF8);
  EXPECT_EQ(Text(6, 15, 9), "Klávesák ");
  EXPECT_EQ(p.AttrAt(6, 15), 0x7F);
  EXPECT_EQ(Text(8, 16, 5), "30000");
  EXPECT_EQ(Text(32, 15, 9), " Úhozník ");
  EXPECT_EQ(Text(51, 23, 19), "Válec      -   2000");  // the old place 15 dropped out
  EXPECT_EQ(Text(6, 20, 35), "dů, což je o 33% více, než je výkon");
  EXPECT_EQ(Text(10, 22, 9), "Klávesák ");
  EXPECT_EQ(Text(29, 23, 2), " 1");
}

TEST_F(HallOfFameTest, OnlyTheDeletionStoresTheEntry) {
  WriteRaw("HOF.VX2", course_data::EncodeHallOfFame(DefaultHallOfFame()));
  chmod("HOF.VX2", 0640);
  Typist("Eva", 16000);
  Show('V');
  EXPECT_EQ(Hof(), course_data::EncodeHallOfFame(DefaultHallOfFame()));

  Show('R');
  EXPECT_FALSE(retry);
  HallOfFameList expected = DefaultHallOfFame();
  for (int i = 14; i > 5; --i) expected[i] = expected[i - 1];
  expected[5] = {"Eva", 16000};
  EXPECT_EQ(StoredList(), expected);
  struct stat st;
  ASSERT_EQ(stat("HOF.VX2", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Names(root_), (std::vector<std::string>{"HOF.VX2", "Pisar_A.VX2"}));
  // The farewell replaces the typist's standing.
  EXPECT_EQ(Text(5, 19, 37), std::string(37, ' '));
  EXPECT_EQ(Text(5, 21, 37), "       * Eva to zasekl(a)... *       ");
  EXPECT_EQ(p.AttrAt(12, 21) & 0x0F, 0);
}

TEST_F(HallOfFameTest, ATotalAboveSixteenBitsIsStoredAsTheHighestScore) {
  Typist("Rekordman", 70000);
  Show('V');
  EXPECT_EQ(Text(32, 19, 5), "70000");
  Show('R');
  const HallOfFameList list = StoredList();
  EXPECT_EQ(list[0].holderName, "Rekordman");
  EXPECT_EQ(list[0].holderScore, 65535);
  EXPECT_EQ(list[1], DefaultHallOfFame()[0]);
}

TEST_F(HallOfFameTest, AnotherWorkstationHoldingTheFileIsACollision) {
  WriteRaw("HOF.VX2", course_data::EncodeHallOfFame(DefaultHallOfFame()));
  const std::string before = Hof();
  Typist("Eva", 16000);
  {
    OtherProcess reader([] {
      static platform::dos::RecordFile held("HOF.VX2", 12);
      return held.TryResetReadOnly();
    });
    ASSERT_EQ(reader.openCode(), 0);
    const int64_t start = p.NowMs();
    // Returns at once: no key is read.
    retry = evaluation::ShowHallOfFame(p, ".\\", 'A', 'R') == HallOfFameOutcome::kHeldElsewhere;
    EXPECT_TRUE(retry);
    EXPECT_EQ(Text(69, 1, 12), "┌──────────┐");
    EXPECT_EQ(Text(70, 2, 9), " *kolize*");
    EXPECT_EQ(p.AttrAt(72, 2) & 0x8F, 0x80);
    EXPECT_GE(p.NowMs() - start, 1000);
    EXPECT_EQ(Hof(), before);
  }
  p.Press(13);
  evaluation::StoreInHallOfFame(p, ".\\", 'A');
  EXPECT_EQ(StoredList()[5].holderName, "Eva");
}

// A file cut short, or a link in its place (never followed: it would show
// another file's bytes), ends the look that meets it with its error once;
// it is set aside beside it byte for byte and the list starts afresh, so
// every later look works, and the error line names where it went.
TEST_F(HallOfFameTest, ADamagedFileIsAnErrorOnceThenSetAsideAndStartedAfresh) {
  const std::string list = course_data::EncodeHallOfFame(DefaultHallOfFame());
  HallOfFameList secret = DefaultHallOfFame();
  secret[0] = {"Tajne", 31000};
  WriteRaw("mimo/HOF.VX2", course_data::EncodeHallOfFame(secret));
  chmod("mimo/HOF.VX2", 0600);
  Typist("Eva", 16000);
  struct Case {
    std::function<void()> damage;
    int code;
    const char* aside;
  };
  const Case cases[] = {
      {[&] { WriteRaw("HOF.VX2", list.substr(0, 14 * 12 + 5)); }, platform::dos::kReadError, "HOF.VX2.poskozeny"},
      {[&] { WriteRaw("HOF.VX2", ""); }, platform::dos::kReadError, "HOF.VX2.poskozeny.2"},
      {[&] { std::filesystem::create_symlink(root_ / "mimo/HOF.VX2", "HOF.VX2"); }, platform::dos::kAccessDenied,
       "HOF.VX2.poskozeny.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aside);
    std::filesystem::remove("HOF.VX2");
    c.damage();
    const bool link = std::filesystem::is_symlink("HOF.VX2");
    const std::string damaged = link ? std::string() : Hof();
    std::string what;
    EXPECT_EQ(RunErrorOf([&] { evaluation::ShowHallOfFame(p, ".\\", 'A', 'V'); }, &what), c.code);
    EXPECT_NE(what.find(c.aside), std::string::npos) << what;
    EXPECT_EQ(link, std::filesystem::is_symlink(c.aside));
    if (!link) {
      EXPECT_EQ(ReadRaw(c.aside), damaged);
    }
    EXPECT_EQ(Hof(), list);
    Show('V');
    EXPECT_EQ(Text(19, 15, 9), "Klávesák ");
  }
  EXPECT_EQ(ReadRaw("mimo/HOF.VX2"), course_data::EncodeHallOfFame(secret));
  Show('R');
  EXPECT_EQ(StoredList()[5].holderName, "Eva");
}

// A deletion killed after the hall of fame took the typist but before his
// record was removed runs again at the next 'R': he is entered once, and
// shown where he stands.
TEST_F(HallOfFameTest, ADeletionRunAgainDoesNotEnterTheTypistTwice) {
  WriteRaw("HOF.VX2", course_data::EncodeHallOfFame(DefaultHallOfFame()));
  Typist("Eva", 16000);
  const pid_t child = fork();
  if (child == 0) {
    // Killed right after the new list took its name.
    platform::dos::SetFileFaultHook([](platform::dos::FileStep step) -> int {
      if (step == platform::dos::FileStep::kFlushDirectory) ::_exit(9);
      return 0;
    });
    platform::HeadlessPlatform q;
    q.Press(13);
    evaluation::StoreInHallOfFame(q, ".\\", 'A');
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
  ASSERT_EQ(StoredList()[5], (course_data::HallOfFameEntry{"Eva", 16000}));

  Show('R');
  EXPECT_FALSE(retry);
  int evas = 0;
  for (const auto& entry : StoredList()) evas += entry.holderName == "Eva";
  EXPECT_EQ(evas, 1);
  EXPECT_EQ(StoredList()[6], DefaultHallOfFame()[5]);
  EXPECT_EQ(Text(51, 12, 3), "Eva");
  EXPECT_NE(p.AttrAt(51, 12) & 0x80, 0);
}

TEST_F(HallOfFameTest, HandEditedNamesAreShownAsTheyAre) {
  std::string bytes = course_data::EncodeHallOfFame(DefaultHallOfFame());
  bytes[0] = static_cast<char>(200);  // a length beyond the nine name bytes
  bytes.replace(12 * 3 + 1, 3, "a\nb");
  bytes[12 * 3] = 3;
  WriteRaw("HOF.VX2", bytes);
  Typist("Eva", 10);
  Show('V');
  EXPECT_EQ(Text(19, 15, 8), "Klávesák");
  EXPECT_EQ(p.screen.ReadCell(27, 15).ch, 0);  // the ninth byte, shown as it is
  EXPECT_EQ(p.screen.ReadCell(51, 10).ch, 'a');
  EXPECT_EQ(p.screen.ReadCell(52, 10).ch, '\n');
  EXPECT_EQ(p.screen.ReadCell(53, 10).ch, 'b');
}

}  // namespace
