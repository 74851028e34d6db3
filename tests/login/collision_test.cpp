// Another workstation holds a record: a second process takes the file's
// lock, and the login shows " *kolize*" and starts again.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "shell/login.h"
#include "tests/login/login_fixture.h"

namespace {

// A child process that takes an exclusive lock on a file when told to,
// and lets go when told to.
class Holder {
 public:
  explicit Holder(const std::string& hostPath) {
    int toChild[2], toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(toChild[1]);
      close(toParent[0]);
      char c;
      if (read(toChild[0], &c, 1) != 1) _exit(0);
      const int fd = open(hostPath.c_str(), O_RDWR);
      struct flock whole {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      const char ok = fd >= 0 && fcntl(fd, F_OFD_SETLKW, &whole) == 0 ? 'y' : 'n';
      (void)!write(toParent[1], &ok, 1);
      (void)!read(toChild[0], &c, 1);
      _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    toChild_ = toChild[1];
    fromChild_ = toParent[0];
  }
  ~Holder() { Release(); }

  bool Take() {
    char c = 't';
    if (pid_ <= 0 || write(toChild_, &c, 1) != 1) return false;
    return read(fromChild_, &c, 1) == 1 && c == 'y';
  }
  void Release() {
    if (pid_ <= 0) return;
    close(toChild_);
    close(fromChild_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_ = -1, fromChild_ = -1;
};

// Takes the lock at the first key read when asked to, and lets the holder
// go during the collision's one-second pause.
class ReleasingPlatform : public RecordingPlatform {
 public:
  uint8_t ReadKey() override {
    if (holder && takeAtFirstKey) {
      takeAtFirstKey = false;
      taken = holder->Take();
    }
    return RecordingPlatform::ReadKey();
  }
  void Delay(int ms) override {
    if (holder && ms == 1000) {
      kolizeShown = TextAt(65, 22, 9);
      kolizeAttr = AttrAt(66, 22);
      holder->Release();
    }
    RecordingPlatform::Delay(ms);
  }
  Holder* holder = nullptr;
  bool takeAtFirstKey = false;
  bool taken = false;
  std::string kolizeShown;
  uint8_t kolizeAttr = 0;
};

class CollisionTest : public LoginTest {
 protected:
  ReleasingPlatform q;
  shell::Tutor u{q};

  void SetUp() override {
    LoginTest::SetUp();
    u.exercises = t.exercises;
    q.screen.TextBackground(7);
  }
  bool Run() { return RunLoginOn(q, u); }
};

TEST_F(CollisionTest, ARecordHeldElsewhereShowsKolizeAndTheLoginStartsAgain) {
  const std::string record = Record("Adam", "pw", " 1.  9. 26", Blocks(1));
  WriteRaw("Pisar_A.VX2", record);
  Holder holder((root_ / "Pisar_A.VX2").string());
  q.holder = &holder;
  // The other workstation takes the record after the table was drawn.
  q.takeAtFirstKey = true;
  q.Press('A');
  // The login again once the notice is gone (keys typed during it are
  // dropped), now that the record is free.
  q.Press('A', 1500);
  q.Type("pw", 150);
  q.Press(13);
  ASSERT_TRUE(Run()) << q.ScreenText();
  ASSERT_TRUE(q.taken);
  EXPECT_EQ(q.kolizeShown, " *kolize*");
  EXPECT_EQ(q.kolizeAttr & 0x8F, 0x80);  // black, blinking
  EXPECT_EQ(u.typistName, "Adam");
  EXPECT_EQ(u.lesson.lessonNo, 1);
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
}

TEST_F(CollisionTest, ASlotThatLookedFreeWhileHeldIsNeverOverwritten) {
  const std::string record = Record("Bara", "b", " 1.  9. 26", Blocks(3));
  WriteRaw("Pisar_B.VX2", record);
  Holder holder((root_ / "Pisar_B.VX2").string());
  ASSERT_TRUE(holder.Take());
  q.holder = &holder;
  // Held while the table is drawn, B shows as free; making a new typist
  // there meets the record and the login starts again, now showing Bara.
  q.Press('B');
  q.Type(platform::Cp("Nový"), 150);
  q.Press(13);
  q.Type("x", 150).Press(13).Type("x", 150).Press(13);
  EXPECT_FALSE(Run());
  EXPECT_TRUE(run_.scriptExhausted);
  EXPECT_EQ(q.kolizeShown, " *kolize*");
  EXPECT_EQ(ReadRaw("Pisar_B.VX2"), record);
  EXPECT_EQ(q.TextAt(11, 9, 4), "Bara");
  EXPECT_EQ(q.TextAt(34, 9, 3), "003");
}

}  // namespace
