// Directory search with DOS wildcards, attributes and packed times.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/dos_find.h"
#include "tests/support/temp_dir.h"

namespace dos = platform::dos;
using platform::Cp;

namespace {

// Fills the temporary directory with names in mixed letter case, with and without extensions, for
// the searches to pick from. Found reduces a search to its names, in the order the search gave
// them.
class FindTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // A directory with a .txt name: the pattern alone would match it, so only the attribute mask
    // decides whether it is listed.
    std::filesystem::create_directories("Dir.txt");
    // Each file holds its own name, so a.txt is 5 bytes long; the size checks further down rely on
    // that. The Japanese name has no form in CP852 and is expected in no result.
    for (const char* name : {"a.txt", "B.TXT", "x.TxT", "c.txt.bak", "noext", "ab.t", "žluť.txt",
                             "日本.txt", "Dir.txt/inner.txt"})
      WriteRaw(name, name);
    std::filesystem::create_directories("Sub");
    WriteRaw("Sub/Deep.TXT", "deep");
  }

  static std::vector<std::string> Found(std::string_view pattern, uint8_t mask) {
    std::vector<std::string> names;
    for (const dos::DirEntry& e : dos::FindFiles(pattern, mask)) names.push_back(e.name);
    return names;
  }
};

TEST_F(FindTest, PatternsMatchNamesAsDosDoes) {
  using V = std::vector<std::string>;
  const std::string zlut = Cp("žluť.txt");
  struct Case {
    std::string pattern;
    uint8_t mask;
    V names;
  };
  const Case cases[] = {
      {"*.*", 0, {"B.TXT", "a.txt", "ab.t", "c.txt.bak", "noext", "x.TxT", zlut}},
      {"*.*", dos::kAttrDirectory,
       {"B.TXT", "Dir.txt", "Sub", "a.txt", "ab.t", "c.txt.bak", "noext", "x.TxT", zlut}},
      {"*", 0, {"B.TXT", "a.txt", "ab.t", "c.txt.bak", "noext", "x.TxT", zlut}},
      {"*.TXT", 0, {"B.TXT", "a.txt", "x.TxT", zlut}},
      {"*.txt", dos::kAttrAnyFile, {"B.TXT", "Dir.txt", "a.txt", "x.TxT", zlut}},
      {"?.txt", 0, {"B.TXT", "a.txt", "x.TxT"}},
      {"??.t", 0, {"ab.t"}},
      {"?.t", 0, {}},
      {"NOEXT", 0, {"noext"}},
      {"noext.*", 0, {"noext"}},
      {"*.bak", 0, {"c.txt.bak"}},
      {"c*", 0, {"c.txt.bak"}},
      {Cp("ŽLUŤ.*"), 0, {zlut}},
      {".\\SUB\\*.*", 0, {"Deep.TXT"}},
      {"dir.TXT\\*.txt", 0, {"inner.txt"}},
      {"Nic\\*.*", 0, {}},
      {"", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Found(c.pattern, c.mask), c.names) << c.pattern;
  // An absolute pattern, as GetDir gives the directory.
  EXPECT_EQ(Found(dos::GetDir() + "\\sub\\d*", 0), V{"Deep.TXT"});
}

TEST_F(FindTest, EntriesCarryPackedLocalTimeSizeAndAttributes) {
  struct tm when = {};
  // struct tm counts years from 1900 and months from 0, so tm_mon 2 is March and is packed as 3.
  when.tm_year = 2021 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 9;  // odd seconds are rounded down to two-second units
  // -1 lets mktime work out whether summer time applies, so the hour comes back as 5 in whatever
  // time zone the test runs.
  when.tm_isdst = -1;
  const time_t t = mktime(&when);
  struct tm old = {};
  old.tm_year = 1975 - 1900;
  old.tm_mday = 1;
  old.tm_isdst = -1;
  const time_t before1980 = mktime(&old);

  WriteRaw("Stamp.VX2", "12345");
  WriteRaw("Old.VX2", "");
  std::filesystem::create_directories("Folder");
  auto setTime = [](const char* path, time_t at) {
    const struct timespec times[2] = {{at, 0}, {at, 0}};
    // ASSERT_EQ returns from the lambda only: a failure is recorded, but the test itself goes on.
    ASSERT_EQ(utimensat(AT_FDCWD, path, times, 0), 0);
  };
  setTime("Stamp.VX2", t);
  setTime("Old.VX2", before1980);
  setTime("Folder", t);
  // Taking away the write permission is what makes the entry read-only in DOS terms.
  ASSERT_EQ(chmod("Old.VX2", 0444), 0);

  const auto entries = dos::FindFiles("*.*", dos::kAttrDirectory);
  // Returns a copy; a missing name is reported and gives an empty entry, so the checks after it
  // still have something to compare.
  auto find = [&](const char* name) {
    for (const auto& e : entries)
      if (e.name == name) return e;
    ADD_FAILURE() << name << " not found";
    return dos::DirEntry{};
  };
  // The date fills the upper 16 bits and the time the lower: 2021 - 1980 = 41, month 3, day 4,
  // then hour 5, minute 6 and 9 / 2 = 4 two-second units.
  const uint32_t packed = (41u << 25) | (3u << 21) | (4u << 16) | (5u << 11) | (6u << 5) | 4u;
  const dos::DirEntry stamp = find("Stamp.VX2");
  EXPECT_EQ(stamp.time, packed);
  EXPECT_EQ(stamp.size, 5);
  EXPECT_EQ(stamp.attr, dos::kAttrArchive);

  const dos::DirEntry oldEntry = find("Old.VX2");
  EXPECT_EQ(oldEntry.time, (1u << 21) | (1u << 16));  // 1980-01-01 00:00, the earliest
  EXPECT_EQ(oldEntry.attr, dos::kAttrArchive | dos::kAttrReadOnly);

  const dos::DirEntry folder = find("Folder");
  EXPECT_EQ(folder.attr, dos::kAttrDirectory);
  EXPECT_EQ(folder.time, packed);
}

// A search in a directory unchanged since the last one reuses its
// listing, but never what it found out about a file: another
// workstation's new name, a file grown in place and one made read-only
// all show at the next search.
TEST_F(FindTest, ASearchSeesWhatOthersChangeInTheDirectoryAndItsFiles) {
  // Sets the directory's own modification time to a fixed moment long past, so that it looks
  // unchanged since the last search and its listing may be reused.
  auto age = [] {
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, ".", old, 0), 0);
  };
  age();
  ASSERT_EQ(Found("*.TXT", 0), (std::vector<std::string>{"B.TXT", "a.txt", "x.TxT", Cp("žluť.txt")}));
  // Creating a file moves the directory's modification time to now, which tells the next search
  // that the old listing no longer holds.
  WriteRaw("New.txt", "another workstation");
  EXPECT_EQ(Found("*.TXT", 0), (std::vector<std::string>{"B.TXT", "New.txt", "a.txt", "x.TxT", Cp("žluť.txt")}));
  age();
  ASSERT_EQ(dos::FindFiles("a.txt", 0).at(0).size, 5);
  {
    // The block closes the stream, so the six bytes are in the file before the next search: 5 + 6
    // = 11. Appending leaves the directory's time as it was, so the new size can only come from
    // the file itself.
    std::ofstream grown("a.txt", std::ios::binary | std::ios::app);
    grown << "longer";
  }
  ASSERT_EQ(chmod("a.txt", 0444), 0);
  age();
  const std::vector<dos::DirEntry> again = dos::FindFiles("a.txt", 0);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].size, 11);
  EXPECT_EQ(again[0].attr, dos::kAttrArchive | dos::kAttrReadOnly);
}

// Links count as what they lead to; the last entries of a search come with
// the number of all of them.
TEST_F(FindTest, TheLastEntriesOfASearchComeWithTheirCount) {
  // link.txt counts as a file and linkdir.txt as a directory, found only with the directory bit;
  // the dangling link leads nowhere and is left out.
  ASSERT_EQ(symlink("a.txt", "link.txt"), 0);
  ASSERT_EQ(symlink("nowhere", "dangling.txt"), 0);
  ASSERT_EQ(symlink("Sub", "linkdir.txt"), 0);
  EXPECT_EQ(Found("*.txt", 0), (std::vector<std::string>{"B.TXT", "a.txt", "link.txt", "x.TxT", Cp("žluť.txt")}));
  EXPECT_EQ(Found("l*.txt", dos::kAttrDirectory), (std::vector<std::string>{"link.txt", "linkdir.txt"}));
  // The limit of 2 cuts only the entries handed back, the last ones in search order; total still
  // counts all five matches. A limit above the total gives every match.
  const dos::FoundFiles last = dos::FindLastFiles("*.txt", 0, 2);
  EXPECT_EQ(last.total, 5u);
  ASSERT_EQ(last.last.size(), 2u);
  EXPECT_EQ(last.last[0].name, "x.TxT");
  EXPECT_EQ(last.last[0].size, 5);
  EXPECT_EQ(last.last[1].name, Cp("žluť.txt"));
  EXPECT_EQ(dos::FindLastFiles("*.txt", 0, 10).last.size(), 5u);
  EXPECT_EQ(dos::FindLastFiles("*.none", 0, 10).total, 0u);
}

TEST(PackDosTime, PacksTheFieldsIntoTheirBits) {
  EXPECT_EQ(platform::dos::PackDosTime(1980, 1, 1, 0, 0, 0), 0x00210000u);
  // 2107 is the last year that fits: 2107 - 1980 = 127 fills the seven year bits.
  EXPECT_EQ(platform::dos::PackDosTime(2107, 12, 31, 23, 59, 58), 0xFF9FBF7Du);
  EXPECT_EQ(platform::dos::PackDosTime(1999, 6, 15, 12, 30, 45),
            (19u << 25) | (6u << 21) | (15u << 16) | (12u << 11) | (30u << 5) | 22u);
}

}  // namespace
