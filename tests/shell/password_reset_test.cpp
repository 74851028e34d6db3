// tutor --zrus-heslo: the teacher's reset of one typist's password, on
// real record files, through the real binary.
#include "shell/password_reset.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "tests/support/lock_holder.h"
#include "tests/support/record_files.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(RecordWithoutPassword, OnlyThePasswordsBytesGo) {
  const std::string pw = course_data::ScramblePassword("heslo");
  struct Case {
    std::string before, after;
  } cases[] = {
      {"Eva\r\n" + pw + "\r\n 1.  9. 26\r\n", "Eva\r\n\r\n 1.  9. 26\r\n"},
      // an open attempt line, a closed line without line end, lone CR and
      // LF line ends, trailing bytes after an end mark: all kept
      {"Eva\r\n" + pw + "\r\n 1.  9. 26\r\n#I\r\n%0.50\r\n>200\r\n=0.38\r\n#II",
       "Eva\r\n\r\n 1.  9. 26\r\n#I\r\n%0.50\r\n>200\r\n=0.38\r\n#II"},
      {"Eva      12\n" + pw + "\r 1.  9. 26\r\n=0.38", "Eva      12\n\r 1.  9. 26\r\n=0.38"},
      {"Eva\r\n" + pw + "\r\n\r\n\x1a" "rest", "Eva\r\n\r\n\r\n\x1a" "rest"},
      {"Eva\r\n\r\n 1.  9. 26\r\n", "Eva\r\n\r\n 1.  9. 26\r\n"},  // already empty
      // fewer than three lines: nothing to reset
      {"Eva\r\n" + pw + "\r\n", ""},
      {"Eva\r\n" + pw + "\x1a\r\n 1.  9. 26\r\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(course_data::RecordWithoutPassword(c.before), c.after) << c.before;
}

class PasswordReset : public TempDirTest {
 protected:
  int Reset(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::FILE* o = std::tmpfile();
    std::FILE* e = std::tmpfile();
    const std::optional<int> code = shell::RunPasswordReset(args, o, e);
    const auto text = [](std::FILE* f) {
      std::rewind(f);
      std::string s;
      for (int ch; (ch = std::fgetc(f)) != EOF;) s += static_cast<char>(ch);
      std::fclose(f);
      return s;
    };
    out = text(o);
    err = text(e);
    return code.value_or(-1);
  }
};

TEST_F(PasswordReset, EmptiesThePasswordAndKeepsTheRestByteForByte) {
  const std::string record = Record(platform::Cp("Šárka"), {{"#III", "%0.50", ">200", "=0.38"}}, "#I");
  WriteRaw("3A/Pisar_C.VX2", record);
  chmod("3A/Pisar_C.VX2", 0660);
  std::string out, err;
  EXPECT_EQ(Reset({"--zrus-heslo", "3A", "c"}, out, err), shell::kResetDone) << err;
  std::string expected = record;
  const std::string pw = course_data::ScramblePassword("abc");
  expected.erase(expected.find(pw), pw.size());
  EXPECT_EQ(ReadFileBytes("3A/Pisar_C.VX2"), expected);
  EXPECT_NE(out.find("Heslo písaře C (Šárka) ve třídě 3A je zrušené"), std::string::npos) << out;
  struct stat st {};
  ASSERT_EQ(stat("3A/Pisar_C.VX2", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);  // the replaced record keeps its mode
  // No temporary file stays behind.
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("3A")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);
}

TEST_F(PasswordReset, RefusalsChangeNothing) {
  const std::string record = Record("Eva", {});
  WriteRaw("3A/Pisar_A.VX2", record);
  WriteRaw("jinde/Pisar_B.VX2", record);
  std::filesystem::create_symlink("../jinde/Pisar_B.VX2", "3A/Pisar_B.VX2");
  WriteRaw("3A/Pisar_D.VX2", "Eva\r\n");
  std::filesystem::create_directory("3A/Pisar_E.VX2");
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* says;
  } cases[] = {
      {{"--zrus-heslo", "3A", "F"}, shell::kResetRefused, "není písař F"},
      {{"--zrus-heslo", "3A", "B"}, shell::kResetRefused, "symbolický odkaz"},
      {{"--zrus-heslo", "3A", "D"}, shell::kResetRefused, "nemá tři řádky"},
      {{"--zrus-heslo", "3A", "E"}, shell::kResetRefused, "nelze přepsat"},
      {{"--zrus-heslo", "3A", "U"}, shell::kResetBadArguments, "Použití"},
      {{"--zrus-heslo", "3A"}, shell::kResetBadArguments, "Použití"},
      {{"--zrus-heslo", "chybi", "A"}, shell::kResetBadArguments, "nelze vstoupit"},
  };
  for (const Case& c : cases) {
    std::string out, err;
    EXPECT_EQ(Reset(c.args, out, err), c.code) << testing::PrintToString(c.args);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  EXPECT_EQ(ReadFileBytes("jinde/Pisar_B.VX2"), record);
  EXPECT_EQ(ReadFileBytes("3A/Pisar_D.VX2"), "Eva\r\n");

  // A pupil's tutor has the record open: refused, not waited for.
  LockHolder pupil;
  pupil.Hold("3A\\Pisar_A.VX2");
  std::string out, err;
  EXPECT_EQ(Reset({"--zrus-heslo", "3A", "A"}, out, err), shell::kResetRefused);
  EXPECT_NE(err.find("jiný program"), std::string::npos) << err;
  pupil.Release();
  EXPECT_EQ(ReadFileBytes("3A/Pisar_A.VX2"), record);
  EXPECT_EQ(Reset({"--zrus-heslo", "3A", "A"}, out, err), shell::kResetDone) << err;
}

#ifdef TUTOR_BINARY
TEST_F(PasswordReset, TheProgramResetsAndSaysSo) {
  WriteRaw("3A/Pisar_A.VX2", Record("Eva", {}));
  const std::string command = std::string(TUTOR_BINARY) + " --zrus-heslo 3A A 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  const int status = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_EQ(ReadFileBytes("3A/Pisar_A.VX2"), "Eva\r\n\r\n" + course_data::StartLine(1, 9, 26) + "\r\n");
}
#endif

}  // namespace
