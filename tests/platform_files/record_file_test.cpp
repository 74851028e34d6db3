// Files of fixed-size records and whole-file reads.
#include <cstring>

#include "platform/dos_record_file.h"
#include "platform/dos_whole_file.h"
#include "tests/support/temp_dir.h"

namespace dos = platform::dos;

namespace {

using RecordFileTest = TempDirTest;

// Sizes and positions count records, not bytes: the 12 bytes make 3 records of 4, and Seek(1)
// lands on byte 4, where "bbbb" starts.
TEST_F(RecordFileTest, RecordsAreReadAndPositioned) {
  dos::ReplaceFileContent("HOF.VX2", "HOF$$$.$$$", "aaaabbbbcccc");
  dos::RecordFile f("HOF.VX2", 4);
  f.Reset();
  EXPECT_EQ(f.FileSize(), 3);
  EXPECT_EQ(f.FilePos(), 0);
  EXPECT_FALSE(f.Eof());
  f.Seek(1);
  char rec[9] = {};
  f.Read(rec);
  EXPECT_EQ(std::string(rec, 4), "bbbb");
  EXPECT_EQ(f.FilePos(), 2);
  f.Seek(0);
  EXPECT_EQ(f.ReadSome(rec, 2), 2u);
  EXPECT_EQ(std::string(rec, 8), "aaaabbbb");
  // Five records are asked for and one is left, so the call returns 1 without an error and the
  // position stops at 3.
  EXPECT_EQ(f.ReadSome(rec, 5), 1u);
  EXPECT_EQ(std::string(rec, 4), "cccc");
  EXPECT_EQ(f.FilePos(), 3);
  EXPECT_TRUE(f.Eof());
  f.Close();
  EXPECT_EQ(ReadRaw("HOF.VX2"), "aaaabbbbcccc");
}

TEST_F(RecordFileTest, ShortReadsAreReadErrorsAndACutRecordIsNotCounted) {
  WriteRaw("r.bin", "1234567890");  // two records of 4 and two bytes over
  dos::RecordFile f("R.BIN", 4);
  f.ResetReadOnly();
  // 10 / 4 gives 2 whole records; the last two bytes count neither here nor in Eof, which is true
  // at position 2.
  EXPECT_EQ(f.FileSize(), 2);
  char buf[20] = {};
  EXPECT_EQ(f.ReadSome(buf, 5), 2u);
  EXPECT_EQ(std::string(buf, 8), "12345678");
  EXPECT_EQ(f.FilePos(), 2);
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.ReadSome(buf, 1), 0u);
  f.Seek(1);
  // Only one record follows position 1. Read must deliver all it was asked for, so it fails with
  // 100 where ReadSome would return 1.
  EXPECT_EQ(RunErrorOf([&] { f.Read(buf, 2); }), 100);
  f.Seek(2);
  EXPECT_EQ(RunErrorOf([&] { f.Read(buf); }), 100);
  f.Close();
}

TEST_F(RecordFileTest, ReadOnlyAndClosedFilesRefuseTheirMisuse) {
  WriteRaw("r.bin", "abcd");
  dos::RecordFile f("r.bin", 4);
  char buf[4];
  // Before a reset the file is not open, and each operation reports 103, Close included.
  EXPECT_EQ(RunErrorOf([&] { f.Read(buf); }), 103);
  EXPECT_EQ(RunErrorOf([&] { f.FileSize(); }), 103);
  EXPECT_EQ(RunErrorOf([&] { f.Close(); }), 103);
  f.ResetReadOnly();
  EXPECT_EQ(RunErrorOf([&] { f.Seek(-1); }), 201);
  f.Close();
  EXPECT_EQ(ReadRaw("r.bin"), "abcd");
  EXPECT_EQ(dos::RecordFile("missing.bin", 4).TryReset(), 2);
  EXPECT_EQ(dos::RecordFile("missing.bin", 4).TryResetReadOnly(), 2);
  // A failed reset must not create the file.
  EXPECT_FALSE(Exists("missing.bin"));
}

TEST_F(RecordFileTest, AReplaceEmptiesAnExistingFileUnderItsOwnName) {
  WriteRaw("Pisar_A.VX2", "old records");
  dos::ReplaceFileContent("pisar_a.vx2", "VX2_$$$.$$$", "");
  // With records of one byte FileSize is the length in bytes.
  dos::RecordFile f("pisar_a.vx2", 1);
  f.Reset();
  EXPECT_EQ(f.FileSize(), 0);
  f.Close();
  dos::ReplaceFileContent("PISAR_A.vx2", "VX2_$$$.$$$", "n");
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), "n");
  EXPECT_EQ(Names("."), std::vector<std::string>{"Pisar_A.VX2"});
}

TEST_F(RecordFileTest, WholeFilesAreReadByteForByte) {
  // The explicit length 7 keeps the zero byte inside the string. Neither it nor 0x1A, the DOS
  // end-of-text mark, may end the read.
  const std::string bytes = std::string("a\r\nb\x1A\0c", 7) + std::string(100000, 'z');
  WriteRaw("Cvic_idx.VX2", bytes);
  // The limit equals the file's size, 100007 bytes, and that is still accepted.
  EXPECT_EQ(dos::ReadWholeFile("CVIC_IDX.vx2", bytes.size()), bytes);
  std::string out = "untouched";
  EXPECT_EQ(dos::TryReadWholeFile("nic.vx2", out, 4096), 2);
  // A failed read leaves the caller's string alone, while reading an empty file succeeds and
  // clears it.
  EXPECT_EQ(out, "untouched");
  WriteRaw("empty", "");
  EXPECT_EQ(dos::TryReadWholeFile("EMPTY", out, 4096), 0);
  EXPECT_EQ(out, "");
}

}  // namespace
