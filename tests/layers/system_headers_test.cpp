// Only platform/ talks to the operating system: no other folder's source
// includes a system header for files, terminals, processes or time, and
// none opens a file or a process through <cstdio> (which the others keep
// for formatting and for the streams they are handed). tools, tests,
// benchmarks and fuzz targets may use anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/layers/found_lines.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Top folders that may use the system.
const std::set<std::string> kSystemFolders = {"platform", "tools", "tests", "bench", "fuzz"};

const std::set<std::string> kSystemHeaders = {
    // files
    "unistd.h", "fcntl.h", "dirent.h", "glob.h", "ftw.h", "filesystem", "fstream",
    // terminals
    "termios.h", "poll.h", "pty.h", "curses.h", "ncurses.h", "term.h",
    // processes
    "signal.h", "csignal", "spawn.h", "pthread.h", "sched.h", "dlfcn.h", "thread", "future",
    // time
    "time.h", "ctime", "chrono"};

// Whether #include <header> reaches the operating system.
bool IsSystemHeader(const std::string& header) {
  return kSystemHeaders.count(header) > 0 || header.rfind("sys/", 0) == 0;
}

// The header of an #include <...> line; empty for any other line.
std::string AngleInclude(const std::string& line) {
  static const std::regex include(R"(^\s*#\s*include\s*<([^>]+)>)");
  std::smatch m;
  return std::regex_search(line, m, include) ? m[1].str() : std::string();
}

// The <cstdio> call on a line (comments left out) that opens a file or a
// process; empty when none.
std::string FileCall(const std::string& line) {
  // A free function or one of std:: or ::, not a member or a longer name.
  static const std::regex call(R"((^|[^\w.>:]|std::|[^\w]::))"
                               R"((fopen|freopen|fdopen|popen|pclose|tmpfile|tmpnam|fileno|rename)\s*\()");
  const std::string code = line.substr(0, line.find("//"));
  std::smatch m;
  return std::regex_search(code, m, call) ? m[2].str() : std::string();
}

// "file: includes <x>" and "file: calls x" for every source below root
// outside the folders that may use the system; build trees and hidden
// folders are passed over.
std::vector<std::string> SystemHeaderViolations(const fs::path& root) {
  std::vector<std::string> found;
  for (const fs::directory_entry& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || kSystemFolders.count(name) || name.rfind("build", 0) == 0 || name.front() == '.')
      continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(top.path())) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inc" && ext != ".inl")) continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      std::ifstream in(e.path());
      for (std::string line; std::getline(in, line);) {
        if (const std::string header = AngleInclude(line); IsSystemHeader(header))
          found.push_back(rel + ": includes <" + header + ">");
        if (const std::string call = FileCall(line); !call.empty()) found.push_back(rel + ": calls " + call);
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(SystemHeaders, OnlyPlatformTalksToTheSystem) {
  const std::vector<std::string> found = SystemHeaderViolations(VX_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << Lines(found);
}

TEST(SystemHeaders, TellsSystemIncludesAndFileCallsFromTheRest) {
  struct Case {
    std::string line;
    std::string header;  // what the line includes as a system header
    std::string call;    // the file call it makes
  };
  const std::vector<Case> cases = {
      {"#include <unistd.h>", "unistd.h", ""},
      {"  #  include <sys/wait.h>  // a way round", "sys/wait.h", ""},
      {"#include<chrono>", "chrono", ""},
      {"#include <csignal>", "csignal", ""},
      {"#include <filesystem>", "filesystem", ""},
      {"#include <cstdio>", "", ""},
      {"#include <string_view>", "", ""},
      {"#include <system_error>", "", ""},
      {"#include \"platform/sys/x.h\"", "", ""},
      {"// #include <thread> once", "", ""},
      {"  std::FILE* f = std::fopen(name, \"rb\");", "", "fopen"},
      {"FILE* p = popen(\"ls\", \"r\");", "", "popen"},
      {"(void)::rename(a, b);", "", "rename"},
      {"std::snprintf(buf, sizeof buf, \"%d\", n);", "", ""},
      {"std::fputs(text, out);  // not fopen(", "", ""},
      {"platform::dos::Rename(a, b); file.rename(x); my_fopen(n);", "", ""},
  };
  for (const Case& c : cases) {
    const std::string header = AngleInclude(c.line);
    EXPECT_EQ(IsSystemHeader(header) ? header : std::string(), c.header) << c.line;
    EXPECT_EQ(FileCall(c.line), c.call) << c.line;
  }
}

class SystemHeaderTreeTest : public TempDirTest {};

TEST_F(SystemHeaderTreeTest, ChecksEveryFolderButTheSystemOnes) {
  for (const std::string dir : {"platform", "platform/terminal", "tests", "tools", "bench", "fuzz", "build-x"})
    WriteRaw(dir + "/a.cpp", "#include <unistd.h>\nFILE* f = fopen(p, \"r\");\n");
  WriteRaw("shell/deep/b.h", "#include <string>\n#include <termios.h>\n");
  WriteRaw("utilities/vysledky/c.cpp", "#include <cstdio>\nstd::fprintf(err, \"x\");\n");
  WriteRaw("course_data/d.cpp", "#include <cstdio>\nstd::FILE* f = std::fopen(p, \"r\");\n");
  WriteRaw("own_texts/e.txt", "#include <unistd.h>\n");
  EXPECT_EQ(SystemHeaderViolations("."), (std::vector<std::string>{"course_data/d.cpp: calls fopen",
                                                                   "shell/deep/b.h: includes <termios.h>"}));
}

}  // namespace
