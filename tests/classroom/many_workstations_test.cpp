// Twenty workstations on one class directory at the same moment: separate
// processes, each running the whole tutor on the headless back end, start
// together in an empty class directory (configuration and index made by
// whoever comes first), log in, pass lesson 1, pass or fail lesson 2, look
// at the ranking and the hall of fame, and half of them delete their slot;
// they are held together at the menu before each of these steps, so that
// the index, the records and the hall of fame are contended.
// The same twenty run once more one after another in a second directory:
// both directories must end up holding the same files, byte for byte (the
// hall of fame as the same entries), so no collision lost or mixed up
// anything. Collisions are counted.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "course_data/hall_of_fame.h"
#include "tests/classroom/pupil_script.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using classroom::PupilOutcome;
using classroom::PupilPlan;

constexpr int kPupils = 20;

std::vector<PupilPlan> Class() {
  std::vector<PupilPlan> plans;
  for (int i = 0; i < kPupils; ++i) {
    const char slot = static_cast<char>('A' + i);
    plans.push_back({slot, std::string("Zak") + slot, i % 2 == 1, i % 4 < 2});
  }
  return plans;
}

// What a child reports through the pipe: fixed-size, so that twenty
// writes never interleave.
struct Report {
  char slot;
  int exitCode;
  int collisions, recordCollisions, indexCollisions, hallCollisions;
  bool finished;
  char trouble[200];
};
static_assert(sizeof(Report) < PIPE_BUF);

// A meeting point of processes: each child says it is there and waits
// until the parent has heard all of them (or all the others have died).
struct Barrier {
  int ready[2] = {-1, -1}, go[2] = {-1, -1};
  bool Open() { return pipe(ready) == 0 && pipe(go) == 0; }
  // The child's side: only the parent may hold go open, or nobody would
  // ever be released.
  void JoinAsChild() const {
    close(go[1]);
    close(ready[0]);
  }
  void Arrive() const {
    const char c = 'r';
    (void)!write(ready[1], &c, 1);
    // Until the parent closes go; a child never outlives a parent that died.
    pollfd wait{go[0], POLLIN, 0};
    (void)poll(&wait, 1, 120'000);
  }
  // The parent's side once every child is forked: releases them when each
  // has arrived or ended (a pupil that failed early must not hold up the rest).
  void ReleaseWhenAllArrived(std::vector<pid_t>& running) {
    close(ready[1]);
    size_t arrived = 0;
    while (arrived < running.size()) {
      pollfd readable{ready[0], POLLIN, 0};
      if (poll(&readable, 1, 100) > 0) {
        char c;
        if (read(ready[0], &c, 1) == 1) ++arrived;
      }
      for (auto it = running.begin(); it != running.end();)
        it = waitpid(*it, nullptr, WNOHANG) == *it ? running.erase(it) : it + 1;
    }
    close(go[1]);
    close(ready[0]);
    close(go[0]);
  }
};

// Runs the pupils in dir as child processes: one after the other, or all
// released at once and held together before lesson 2 (results stored
// while rankings read them), before the ranking, and before leaving (ten
// deletions writing the hall of fame at once). Returns their reports by slot.
std::map<char, Report> RunClass(const fs::path& dir, const std::vector<PupilPlan>& plans, bool together) {
  int results[2];
  if (pipe(results) != 0) return {};
  std::map<size_t, Barrier> barriers;
  if (together)
    for (size_t visit : {size_t{0}, classroom::kLessonTwoVisit, classroom::kRankingVisit, classroom::kLeavingVisit})
      if (!barriers[visit].Open()) return {};
  std::vector<pid_t> running;
  for (const PupilPlan& plan : plans) {
    const pid_t pid = fork();
    if (pid == 0) {
      // A pupil never outlives the test: one stuck in the program would
      // otherwise keep the test's output open after a time-out kills it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() == 1) _exit(1);
      close(results[0]);
      for (const auto& [visit, b] : barriers) b.JoinAsChild();
      Report r{};
      r.slot = plan.slot;
      if (chdir(dir.c_str()) == 0) {
        const PupilOutcome out = classroom::RunPupil(plan, [&](size_t visit) {
          if (const auto b = barriers.find(visit); b != barriers.end()) b->second.Arrive();
        });
        r.exitCode = out.exitCode;
        r.collisions = out.collisions;
        r.recordCollisions = out.recordCollisions;
        r.indexCollisions = out.indexCollisions;
        r.hallCollisions = out.hallCollisions;
        r.finished = out.finished;
        snprintf(r.trouble, sizeof r.trouble, "%s", out.trouble.c_str());
      }
      (void)!write(results[1], &r, sizeof r);
      _exit(0);
    }
    running.push_back(pid);
    if (!together) waitpid(pid, nullptr, 0);
  }
  close(results[1]);
  for (auto& [visit, b] : barriers) b.ReleaseWhenAllArrived(running);
  for (pid_t pid : running) waitpid(pid, nullptr, 0);
  std::map<char, Report> reports;
  Report r;
  while (read(results[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) reports[r.slot] = r;
  close(results[0]);
  return reports;
}

std::vector<course_data::HallOfFameEntry> SortedEntries(const std::string& bytes) {
  std::vector<course_data::HallOfFameEntry> entries;
  for (size_t at = 0; at + course_data::kHallOfFameEntryBytes <= bytes.size(); at += course_data::kHallOfFameEntryBytes)
    entries.push_back(course_data::DecodeHallOfFameEntry(reinterpret_cast<const uint8_t*>(bytes.data() + at)));
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
    return a.holderScore != b.holderScore ? a.holderScore > b.holderScore : a.holderName < b.holderName;
  });
  return entries;
}

class ManyWorkstationsTest : public TempDirTest {
 protected:
  void PrepareClass(const fs::path& dir) {
    fs::create_directories(dir);
    WriteRaw((dir / "Cviceni.VX2").string(), classroom::ShortCourse());
    fs::copy_file(fs::path(VX_SOURCE_DIR) / "data" / "standardní", dir / "standardní");
    // A hall of fame of low totals, so that every deleted pupil enters it
    // and its rewrites are contended.
    course_data::HallOfFameList low;
    for (int i = 0; i < course_data::kHallOfFamePlaces; ++i)
      low[i] = {"Old" + std::to_string(i + 1), static_cast<uint16_t>(course_data::kHallOfFamePlaces - i)};
    WriteRaw((dir / "HOF.VX2").string(), course_data::EncodeHallOfFame(low));
  }
};

TEST_F(ManyWorkstationsTest, TwentyAtOnceStoreEveryResultAsTwentyInTurn) {
  const std::vector<PupilPlan> plans = Class();
  const fs::path shared = root_ / "together", alone = root_ / "inturn";
  PrepareClass(shared);
  PrepareClass(alone);

  const std::map<char, Report> inTurn = RunClass(alone, plans, false);
  const std::map<char, Report> atOnce = RunClass(shared, plans, true);

  int collisions = 0, records = 0, atIndex = 0, atHall = 0;
  for (const auto* run : {&inTurn, &atOnce}) {
    ASSERT_EQ(run->size(), plans.size());
    for (const auto& [slot, r] : *run) {
      SCOPED_TRACE(std::string("pupil ") + slot + (run == &atOnce ? " together" : " in turn"));
      EXPECT_EQ(r.exitCode, 0) << r.trouble;
      EXPECT_TRUE(r.finished) << r.trouble;
      EXPECT_EQ(r.recordCollisions + r.indexCollisions + r.hallCollisions, r.collisions);
      if (run == &atOnce) {
        collisions += r.collisions;
        records += r.recordCollisions;
        atIndex += r.indexCollisions;
        atHall += r.hallCollisions;
      } else {
        EXPECT_EQ(r.collisions, 0);
      }
    }
  }
  std::cout << "twenty workstations at once met " << collisions << " collisions, every one retried: " << records
            << " at records, " << atIndex << " at the index, " << atHall << " at the hall of fame\n";

  // The same files, and nothing else (no temporary file left behind).
  const std::vector<std::string> names = Names(alone.string());
  ASSERT_EQ(Names(shared.string()), names);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string a = ReadRaw((alone / name).string()), b = ReadRaw((shared / name).string());
    if (name == "HOF.VX2") {
      ASSERT_EQ(b.size(), a.size());
      EXPECT_EQ(SortedEntries(b), SortedEntries(a));
      // Still a list in order, best first.
      const auto list = SortedEntries(b);
      for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(course_data::DecodeHallOfFameEntry(reinterpret_cast<const uint8_t*>(b.data()) + 12 * i).holderScore,
                  list[i].holderScore);
    } else {
      EXPECT_EQ(b, a);
    }
  }
  // The deleted pupils' slots are free, their totals in the hall of fame.
  const auto hall = SortedEntries(ReadRaw((shared / "HOF.VX2").string()));
  for (const PupilPlan& plan : plans) {
    SCOPED_TRACE(plan.name);
    EXPECT_NE(Exists((shared / ("Pisar_" + std::string(1, plan.slot) + ".VX2")).string()), plan.deletesItself);
    const bool inHall = std::any_of(hall.begin(), hall.end(), [&](const auto& e) {
      return e.holderName.substr(0, e.holderName.find_last_not_of(' ') + 1) == plan.name;
    });
    EXPECT_EQ(inHall, plan.deletesItself);
  }
}

}  // namespace
