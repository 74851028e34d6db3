// Share modes between programs: a file being written cannot be opened,
// a file being read cannot be written, readers share.
#include <unistd.h>

#include <future>
#include <memory>
#include <thread>

#include "other_process.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/dos_record_file.h"
#include "platform/dos_text_file.h"
#include "platform/dos_whole_file.h"
#include "tests/support/temp_dir.h"

namespace dos = platform::dos;

namespace {

using ShareLockTest = TempDirTest;

enum class Open {
  kTextReset, kRecordReset, kRecordReadOnly, kWholeFile, kReplacing, kReplace, kChange, kErase, kRename,
};

const char* Name(Open op) {
  switch (op) {
    case Open::kTextReset: return "text reset";
    case Open::kRecordReset: return "record reset";
    case Open::kRecordReadOnly: return "record read-only";
    case Open::kWholeFile: return "whole file";
    case Open::kReplacing: return "replacing";
    case Open::kReplace: return "replace";
    case Open::kChange: return "change";
    case Open::kErase: return "erase";
    case Open::kRename: return "rename";
  }
  return "?";
}

bool Reads(Open op) {
  return op == Open::kTextReset || op == Open::kRecordReadOnly;
}

// Performs op on the shared file; what it opened stays open in keep.
int Do(Open op, std::shared_ptr<void>& keep) {
  const char* path = "SHARED.vx2";
  switch (op) {
    case Open::kTextReset: {
      auto f = std::make_shared<dos::TextFile>(path);
      keep = f;
      return f->TryReset();
    }
    case Open::kRecordReset:
    case Open::kRecordReadOnly: {
      auto f = std::make_shared<dos::RecordFile>(path, 1);
      keep = f;
      return op == Open::kRecordReset ? f->TryReset() : f->TryResetReadOnly();
    }
    case Open::kWholeFile: {
      std::string content;
      return dos::TryReadWholeFile(path, content, 4096);
    }
    case Open::kReplacing: {
      // Stays inside the change, which holds the old file's lock until the
      // new file takes its name: the process ends first.
      auto* entered = new std::promise<int>;
      std::thread([entered, path] {
        const int code = dos::TryChangeFileContent(path, "shared$$$.$$$", 4096, [entered](const std::string& old) {
          entered->set_value(0);
          for (;;) pause();
          return old;
        });
        entered->set_value(code);
      }).detach();
      return entered->get_future().get();
    }
    case Open::kReplace: return dos::TryReplaceFileContent(path, "shared$$$.$$$", "new\r\n");
    case Open::kChange:
      return dos::TryChangeFileContent(path, "shared$$$.$$$", 4096,
                                       [](const std::string& old) { return old + "new\r\n"; });
    case Open::kErase: return dos::TryErase(path);
    case Open::kRename: return dos::TryRename(path, "Moved.VX2");
  }
  return -1;
}

// A lock held elsewhere is the one refusal reported as a collision; the
// throwing forms report it as DOS did, access denied.
TEST_F(ShareLockTest, AFileHeldByAnotherProgramIsRefusedAsACollision) {
  struct Case {
    Open holder;
    Open other;
    int code;
  };
  const Case cases[] = {
      {Open::kReplacing, Open::kTextReset, dos::kLockedElsewhere},
      {Open::kReplacing, Open::kReplace, dos::kLockedElsewhere},
      {Open::kReplacing, Open::kRecordReadOnly, dos::kLockedElsewhere},
      {Open::kReplacing, Open::kWholeFile, dos::kLockedElsewhere},
      {Open::kReplacing, Open::kErase, dos::kLockedElsewhere},
      {Open::kRecordReset, Open::kTextReset, dos::kLockedElsewhere},
      {Open::kReplacing, Open::kRecordReset, dos::kLockedElsewhere},
      {Open::kTextReset, Open::kReplace, dos::kLockedElsewhere},
      {Open::kTextReset, Open::kChange, dos::kLockedElsewhere},
      {Open::kTextReset, Open::kRecordReset, dos::kLockedElsewhere},
      {Open::kRecordReadOnly, Open::kReplace, dos::kLockedElsewhere},
      {Open::kTextReset, Open::kErase, dos::kLockedElsewhere},
      {Open::kTextReset, Open::kRename, dos::kLockedElsewhere},
      {Open::kRecordReadOnly, Open::kTextReset, 0},
      {Open::kTextReset, Open::kWholeFile, 0},
  };
  for (const Case& c : cases) {
    const std::string label = std::string(Name(c.holder)) + " / " + Name(c.other);
    WriteRaw("Shared.VX2", "shared\r\n");
    OtherProcess holder([&] {
      auto* keep = new std::shared_ptr<void>;  // left open until the child ends
      return Do(c.holder, *keep);
    });
    ASSERT_EQ(holder.openCode(), 0) << label;
    {
      std::shared_ptr<void> keep;
      EXPECT_EQ(Do(c.other, keep), c.code) << label;
    }
    // A refused writer has not changed the file that is being read.
    if (Reads(c.holder)) {
      EXPECT_EQ(ReadRaw("Shared.VX2"), "shared\r\n") << label;
    }
    if (c.other == Open::kTextReset && c.code != 0) {
      EXPECT_EQ(RunErrorOf([] { dos::TextFile("Shared.VX2").Reset(); }), 5) << label;
    }
    holder.Release();
    // Once the other program has closed the file, the same open succeeds.
    std::shared_ptr<void> keep;
    EXPECT_EQ(Do(c.other, keep), 0) << label << " after release";
  }
}

TEST_F(ShareLockTest, ReadersOfTheSameProgramShareAndClosingReleases) {
  WriteRaw("Shared.VX2", "shared\r\n");
  dos::TextFile first("shared.vx2");
  dos::TextFile second("Shared.VX2");
  first.Reset();
  EXPECT_EQ(second.TryReset(), 0);
  EXPECT_EQ(second.ReadLn(255), "shared");
  first.Close();
  second.Close();
  OtherProcess writer([] {
    return dos::TryReplaceFileContent("Shared.VX2", "shared$$$.$$$", "new\r\n");
  });
  EXPECT_EQ(writer.openCode(), 0);
}

}  // namespace
