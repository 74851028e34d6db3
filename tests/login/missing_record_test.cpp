// A slot whose record goes or cannot be read between the table and the
// choice: the login never retries for ever. A record removed meanwhile is
// one collision, after which the slot shows as free; a record that exists
// but cannot be read is the error it is, not a collision.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/login.h"
#include "tests/login/login_fixture.h"

namespace {

// Removes a file at the first key read, after the table was drawn, and
// counts the collision notices.
class RemovingPlatform : public RecordingPlatform {
 public:
  uint8_t ReadKey() override {
    if (!removeAtFirstKey.empty()) {
      std::filesystem::remove(removeAtFirstKey);
      removeAtFirstKey.clear();
    }
    return RecordingPlatform::ReadKey();
  }
  void Delay(int ms) override {
    if (ms == 1000 && TextAt(65, 22, 9) == " *kolize*") ++collisions;
    RecordingPlatform::Delay(ms);
  }
  std::filesystem::path removeAtFirstKey;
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
  q.removeAtFirstKey = root_ / "Pisar_A.VX2";
  q.Press('A');
  NewTypist('A');
  ASSERT_TRUE(Run()) << q.ScreenText();
  EXPECT_EQ(q.collisions, 1);
  EXPECT_EQ(u.typistName, "Eva");
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), Record("Eva", "e", kToday));
}

TEST_F(MissingRecordTest, AnUnreadableRecordIsItsErrorNotACollision) {
  // A record that is a link (never followed) cannot be opened: the table
  // shows the slot free, and making a typist there meets it.
  WriteRaw("elsewhere.VX2", Record("Cyril", "c", " 1.  9. 26"));
  std::filesystem::create_symlink(root_ / "elsewhere.VX2", root_ / "Pisar_C.VX2");
  NewTypist('C');
  NewTypist('C');
  EXPECT_FALSE(Run());
  EXPECT_EQ(q.collisions, 0);
  EXPECT_EQ(run_.exitCode, 5) << run_.runErrorReport;
  EXPECT_NE(run_.runErrorReport.find("Pisar_C.VX2"), std::string::npos) << run_.runErrorReport;
  EXPECT_TRUE(std::filesystem::is_symlink(root_ / "Pisar_C.VX2"));
  EXPECT_EQ(ReadRaw("elsewhere.VX2"), Record("Cyril", "c", " 1.  9. 26"));
}

}  // namespace
