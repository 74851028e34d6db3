// A slot whose record goes or cannot be read between the table and the
// choice: the login never retries for ever. A record removed meanwhile is
// one collision, after which the slot shows as free; a record that exists
// but cannot be read is the error it is, not a collision.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <string>

#include "shell/login.h"
#include "tests/login/login_fixture.h"

namespace {

// Does something to the directory at the first key read, after the table
// was drawn, and counts the collision notices.
class RemovingPlatform : public RecordingPlatform {
 public:
  uint8_t ReadKey() override {
    if (atFirstKey) {
      atFirstKey();
      atFirstKey = nullptr;
    }
    return RecordingPlatform::ReadKey();
  }
  void Delay(int ms) override {
    if (ms == 1000 && TextAt(65, 22, 9) == " *kolize*") ++collisions;
    RecordingPlatform::Delay(ms);
  }
  std::function<void()> atFirstKey;
  int collisions = 0;
};

class MissingRecordTest : public LoginTest {
 protected:
  RemovingPlatform q;
  shell::Tutor u{q};

  void SetUp() override {
    LoginTest::SetUp();
    u.exercises = t.exercises;
    q.screen.TextBackground(7);
  }
  bool Run() { return RunLoginOn(q, u); }
  // Choosing the slot as a new typist: a name, then one password twice.
  void NewTypist(char slot) {
    q.Press(slot, 1500);
    q.Type("Eva", 150).Press(13);
    q.Type("e", 150).Press(13).Type("e", 150).Press(13);
  }
};

TEST_F(MissingRecordTest, ARecordRemovedAfterTheTableIsOneCollisionThenAFreeSlot) {
  WriteRaw("Pisar_A.VX2", Record("Adam", "pw", " 1.  9. 26", Blocks(1)));
  q.atFirstKey = [this] { std::filesystem::remove(root_ / "Pisar_A.VX2"); };
  q.Press('A');
  NewTypist('A');
  ASSERT_TRUE(Run()) << q.ScreenText();
  EXPECT_EQ(q.collisions, 1);
  EXPECT_EQ(u.typistName, "Eva");
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), Record("Eva", "e", kToday));
}

// A sparse terabyte: no record, and never read into memory.
void MakeHuge(const std::filesystem::path& path) {
  std::ofstream{path};
  std::filesystem::resize_file(path, uintmax_t{1} << 40);
}

// A record that is a link (never followed) or larger than any record
// cannot be read: the table says so, choosing the slot is refused with the
// error sound (no name, no password, nothing written), and the login goes
// on for the other slots. Not a collision, and not the end of the program.
TEST_F(MissingRecordTest, AnUnreadableRecordIsShownAsSuchAndRefused) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const std::vector<Case> cases = {
      {"a link", [this](const std::filesystem::path& at) {
         WriteRaw("elsewhere.VX2", Record("Cyril", "c", " 1.  9. 26"));
         std::filesystem::create_symlink(root_ / "elsewhere.VX2", at);
       }},
      {"a terabyte", MakeHuge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemovingPlatform r;
    r.screen.TextBackground(7);
    shell::Tutor v{r};
    v.exercises = t.exercises;
    WriteRaw("Pisar_A.VX2", Record("Adam", "pw", " 1.  9. 26", Blocks(1)));
    const std::filesystem::path record = root_ / "Pisar_C.VX2";
    std::filesystem::remove(record);
    c.make(record);
    const uintmax_t size = std::filesystem::file_size(record);
    r.Press('C', 1500);
    r.Press('A', 1500).Type("pw", 150).Press(13);
    ASSERT_TRUE(RunLoginOn(r, v)) << run_.runErrorReport;
    EXPECT_EQ(v.typistName, "Adam");
    EXPECT_EQ(r.collisions, 0);
    EXPECT_FALSE(r.sounds.empty());
    EXPECT_FALSE(r.EverShown("Klapkáč")) << "a name was asked for";
    const std::string shown = r.waits.front().screen;
    EXPECT_TRUE(Contains(shown, "│ nečitelný │ │ ???? │ │ ??? │")) << shown;
    EXPECT_EQ(r.AttrAt(11, 10) & 0x0F, 4);  // in red
    EXPECT_EQ(std::filesystem::file_size(record), size);
  }
}

// A record that becomes unreadable after the table was drawn is refused
// when chosen, and its row says so from then on.
TEST_F(MissingRecordTest, ARecordFoundUnreadableWhenChosenIsRefusedThen) {
  WriteRaw("Pisar_A.VX2", Record("Adam", "pw", " 1.  9. 26", Blocks(1)));
  WriteRaw("Pisar_B.VX2", Record("Bára", "b", " 1.  9. 26", Blocks(3)));
  q.atFirstKey = [this] { MakeHuge(root_ / "Pisar_B.VX2"); };
  q.Press('B', 1500);
  q.Press('A', 1500).Type("pw", 150).Press(13);
  ASSERT_TRUE(Run()) << run_.runErrorReport;
  EXPECT_EQ(u.typistName, "Adam");
  EXPECT_EQ(q.collisions, 0);
  EXPECT_TRUE(Contains(q.waits.front().screen, "│ Bára      │")) << q.waits.front().screen;
  EXPECT_TRUE(Contains(q.waits.back().screen, "│ nečitelný │ │ ???? │ │ ??? │")) << q.waits.back().screen;
}

}  // namespace
