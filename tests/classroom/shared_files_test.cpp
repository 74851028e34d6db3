// The files of a class directory shared with other workstations: the
// locks are of the kind a network file system passes to its server, and a
// change to a shared file keeps what another workstation wrote meanwhile.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "course_data/exercise_progress.h"
#include "course_data/exercises.h"
#include "course_data/hall_of_fame.h"
#include "tests/classroom/pupil_script.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"
#include "platform/dos_text_file.h"
#include "platform/dos_record_file.h"
#include "platform/dos_errors.h"
#include "tests/support/course_files.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dos = platform::dos;

// Asks from another process, as a lock server would, whether a byte-range
// lock of the given kind could be taken on the whole file: F_UNLCK when
// nothing stands in the way, else the type of the lock that does.
short LockSeenElsewhere(const std::string& path, short wanted) {
  int answer[2];
  if (pipe(answer) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    short seen = -1;
    const int fd = open(path.c_str(), O_RDONLY);
    struct flock probe {};
    probe.l_type = wanted;
    probe.l_whence = SEEK_SET;
    if (fd >= 0 && fcntl(fd, F_GETLK, &probe) == 0) seen = probe.l_type;
    (void)!write(answer[1], &seen, sizeof seen);
    _exit(0);
  }
  close(answer[1]);
  short seen = -1;
  (void)!read(answer[0], &seen, sizeof seen);
  close(answer[0]);
  waitpid(pid, nullptr, 0);
  return seen;
}

// Another process that holds a file with a shared lock, as a workstation
// reading it does, until it is let go.
class Reader {
 public:
  explicit Reader(const std::string& path) {
    int toChild[2], toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(toChild[1]);
      const int fd = open(path.c_str(), O_RDONLY);
      struct flock whole {};
      whole.l_type = F_RDLCK;
      whole.l_whence = SEEK_SET;
      const char ok = fd >= 0 && fcntl(fd, F_OFD_SETLK, &whole) == 0 ? 'y' : 'n';
      (void)!write(toParent[1], &ok, 1);
      char c;
      (void)!read(toChild[0], &c, 1);  // until the parent closes the pipe
      _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    char ok = 'n';
    held_ = read(toParent[0], &ok, 1) == 1 && ok == 'y';
    close(toParent[0]);
    release_ = toChild[1];
  }
  ~Reader() { Release(); }
  bool Held() const { return held_; }
  void Release() {
    if (pid_ <= 0) return;
    close(release_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

class SharedFilesTest : public TempDirTest {};

// Two first starts at once: while this one builds the index, another puts
// its own in place and a third reads it. Installing ours meets the reader:
// a collision, and the next load finds the index there.
TEST_F(SharedFilesTest, AFirstStartMeetingAnotherOnesIndexRetries) {
  WriteRaw("Cviceni.VX2", classroom::ShortCourse());
  struct Progress : course_data::ExerciseProgress {
    std::unique_ptr<Reader> reader;
    int collisions = 0;
    void ShowScreen() override {}
    void ShowBar(int, int) override {
      if (reader) return;
      WriteRaw("Cvic_idx.VX2", "");  // the other workstation's, being read
      reader = std::make_unique<Reader>("Cvic_idx.VX2");
    }
    void ShowCollision() override { ++collisions; }
  } progress;
  course_data::ExerciseLibrary library;
  course_data::LoadExerciseIndex(progress, library, ".\\");
  ASSERT_TRUE(progress.reader && progress.reader->Held());
  EXPECT_EQ(progress.collisions, 1);
  EXPECT_TRUE(library.indexHeldElsewhere);
  progress.reader->Release();
  course_data::LoadExerciseIndex(progress, library, ".\\");
  EXPECT_FALSE(library.indexHeldElsewhere);
  EXPECT_EQ(library.lessonCount, 10);
  EXPECT_EQ(ReadRaw("Cvic_idx.VX2").rfind(kIndexHeader, 0), 0u);
  EXPECT_EQ(Names("."), (std::vector<std::string>{"Cvic_idx.VX2", "Cviceni.VX2"}));
}

// flock locks are invisible to fcntl's byte-range locks on Linux, and NFS
// and SMB clients forward only the latter (flock only as an emulation that
// older kernels and CIFS before 5.5 keep local): the share modes must be
// byte-range locks over the whole file.
TEST_F(SharedFilesTest, ShareModesAreWholeFileByteRangeLocks) {
  WriteRaw("Pisar_A.VX2", "Eva\r\n");
  {
    dos::RecordFile reader("Pisar_A.VX2", 1);
    ASSERT_EQ(reader.TryResetReadOnly(), 0);
    EXPECT_EQ(LockSeenElsewhere("Pisar_A.VX2", F_WRLCK), F_RDLCK);
    EXPECT_EQ(LockSeenElsewhere("Pisar_A.VX2", F_RDLCK), F_UNLCK);
  }
  {
    dos::RecordFile writer("Pisar_A.VX2", 1);
    ASSERT_EQ(writer.TryReset(), 0);
    EXPECT_EQ(LockSeenElsewhere("Pisar_A.VX2", F_RDLCK), F_WRLCK);
  }
  // A replace holds the old file's lock until the new one has its name.
  ASSERT_EQ(dos::TryChangeFileContent("Pisar_A.VX2", "vx2$$$.$$$", 4096,
                                      [](const std::string& old) {
                                        EXPECT_EQ(LockSeenElsewhere("Pisar_A.VX2", F_RDLCK), F_WRLCK);
                                        return old + "Jan\r\n";
                                      }),
            0);
  EXPECT_EQ(LockSeenElsewhere("Pisar_A.VX2", F_WRLCK), F_UNLCK);
}

// The exclusive lock of a change needs the file open for writing; a file
// this process may not write is still read under a lock, left alone when
// its bytes stay and refused when they would change; its erase still meets
// a reader's lock.
TEST_F(SharedFilesTest, AFileThatMayNotBeWrittenIsReadUnderALockAndNeverChanged) {
  WriteRaw("HOF.VX2", "old");
  ASSERT_EQ(chmod("HOF.VX2", 0444), 0);
  const auto same = [](const std::string& old) { return old; };
  const auto other = [](const std::string&) { return std::string("new"); };
  bool changed = true;
  EXPECT_EQ(dos::TryChangeFileContent("HOF.VX2", "vx2$$$.$$$", 4096, same, false, &changed), 0);
  EXPECT_FALSE(changed);
  EXPECT_EQ(dos::TryChangeFileContent("HOF.VX2", "vx2$$$.$$$", 4096, other, false, &changed), dos::kAccessDenied);
  EXPECT_EQ(ReadRaw("HOF.VX2"), "old");
  {
    dos::RecordFile reader("HOF.VX2", 1);
    ASSERT_EQ(reader.TryResetReadOnly(), 0);
    EXPECT_EQ(dos::TryErase("HOF.VX2"), dos::kLockedElsewhere);
  }
  EXPECT_EQ(dos::TryErase("HOF.VX2"), 0);
  EXPECT_EQ(Names("."), std::vector<std::string>{});
}

// Two workstations delete a typist each: both read the list, then both
// write. The second write enters its typist into the list as the file
// holds it then, keeping the first one's entry.
TEST_F(SharedFilesTest, AHallOfFameEntryKeepsTheOneAnotherWorkstationMadeMeanwhile) {
  course_data::HallOfFameList list;
  for (int i = 0; i < course_data::kHallOfFamePlaces; ++i)
    list[i] = {"Old" + std::to_string(i + 1), static_cast<uint16_t>(1000 - 10 * i)};
  WriteRaw("HOF.VX2", course_data::EncodeHallOfFame(list));
  ASSERT_EQ(course_data::TryEnterIntoHallOfFame("HOF.VX2", "Eva", 995), 0);
  ASSERT_EQ(course_data::TryEnterIntoHallOfFame("HOF.VX2", "Petr", 985), 0);
  // Outside the list: the file is not touched.
  ASSERT_EQ(course_data::TryEnterIntoHallOfFame("HOF.VX2", "Jan", 5), 0);
  course_data::HallOfFameList now;
  ASSERT_EQ(course_data::TryReadHallOfFame("HOF.VX2", now), 0);
  const std::vector<std::pair<std::string, int>> expected = {
      {"Old1", 1000}, {"Eva", 995}, {"Old2", 990}, {"Petr", 985}, {"Old3", 980}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(now[i].holderName, expected[i].first) << i;
    EXPECT_EQ(now[i].holderScore, expected[i].second) << i;
  }
  EXPECT_EQ(now[14].holderName, "Old13");
  EXPECT_EQ(Names("."), std::vector<std::string>{"HOF.VX2"});
}

}  // namespace
