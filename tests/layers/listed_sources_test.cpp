// Every source of the programs' folders is named in the CMakeLists.txt of
// the nearest folder that has one. The lists are written out, so a new
// file left out of them would otherwise be dropped without a word as long
// as nothing calls it, together with the tests that would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/layers/found_lines.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// tests, bench and fuzz name their sources as their folders require.
const std::vector<std::string> kProgramFolders = {"platform", "screen_kit", "course_data", "rules",
                                                  "evaluation", "attempt", "own_texts", "shell",
                                                  "barvitko", "utilities", "tools"};

// The words of a CMakeLists.txt that could name a source, comments left out.
std::set<std::string> SourceWords(const fs::path& cmake) {
  std::ifstream in(cmake);
  std::set<std::string> words;
  const std::regex word(R"([A-Za-z0-9_./${}-]+\.cpp)");
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    for (std::sregex_iterator it(line.begin(), line.end(), word), end; it != end; ++it) words.insert(it->str());
  }
  return words;
}

// "dir/x.cpp: not in dir/CMakeLists.txt" for every source no list names.
std::vector<std::string> UnlistedSources(const fs::path& root) {
  std::vector<std::string> found;
  for (const std::string& top : kProgramFolders) {
    if (!fs::is_directory(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".cpp") continue;
      fs::path owner = entry.path().parent_path();
      while (!fs::exists(owner / "CMakeLists.txt") && owner != root) owner = owner.parent_path();
      const std::string relative = fs::relative(entry.path(), owner).generic_string();
      if (SourceWords(owner / "CMakeLists.txt").count(relative) == 0)
        found.push_back(fs::relative(entry.path(), root).generic_string() + ": not in " +
                        fs::relative(owner / "CMakeLists.txt", root).generic_string());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(ListedSources, EverySourceIsNamedInItsFoldersList) {
  const std::vector<std::string> found = UnlistedSources(VX_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << Lines(found);
}

class ListedSourcesTreeTest : public TempDirTest {};

TEST_F(ListedSourcesTreeTest, ASourceMissingFromTheNearestListIsNamed) {
  WriteRaw("shell/CMakeLists.txt", "set(s a.cpp sub/b.cpp)  # c.cpp is only in this comment\n"
                                   "add_executable(tutor main.cpp)\n");
  for (const std::string file : {"shell/a.cpp", "shell/sub/b.cpp", "shell/main.cpp", "shell/c.cpp"})
    WriteRaw(file, "");
  WriteRaw("platform/CMakeLists.txt", "set(p x.cpp)\n");
  WriteRaw("platform/back/CMakeLists.txt", "set(q y.cpp)\n");
  WriteRaw("platform/back/x.cpp", "");  // named one folder up, not in its own list
  WriteRaw("platform/x.cpp", "");
  WriteRaw("tests/t.cpp", "");
  EXPECT_EQ(UnlistedSources("."), (std::vector<std::string>{"platform/back/x.cpp: not in platform/back/CMakeLists.txt",
                                                            "shell/c.cpp: not in shell/CMakeLists.txt"}));
}

}  // namespace
