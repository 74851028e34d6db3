// Reads every #include "..." of the sources and checks it against the
// order of the layers: platform, screen_kit, course_data, evaluation,
// attempt, own_texts, shell. A folder may include its own headers and
// those of the layers below it; barvitko and the utilities use only the
// folders named for them; tools, tests and benchmarks use anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOrder = {"platform",   "screen_kit", "course_data", "evaluation",
                                         "attempt",    "own_texts",  "shell"};

// The folders a folder may include from, itself included; empty: any.
std::set<std::string> Allowed(const std::string& folder) {
  if (folder == "barvitko") return {"barvitko", "platform", "screen_kit", "course_data"};
  if (folder == "utilities") return {"utilities", "platform", "course_data"};
  const auto at = std::find(kOrder.begin(), kOrder.end(), folder);
  if (at == kOrder.end()) return {};
  return {kOrder.begin(), at + 1};
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".inc";
}

// "file: includes x/y.h" for every include that runs upward.
std::vector<std::string> Violations(const fs::path& root) {
  std::vector<std::string> found;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path rel = fs::relative(it->path(), root);
    const std::string top = rel.begin()->string();
    if (it->is_directory() && (top.rfind("build", 0) == 0 || top.front() == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || !IsSource(it->path())) continue;
    const std::set<std::string> allowed = Allowed(top);
    if (allowed.empty()) continue;
    std::ifstream in(it->path());
    std::string line;
    while (std::getline(in, line)) {
      const size_t hash = line.find_first_not_of(" \t");
      if (hash == std::string::npos || line.compare(hash, 1, "#") != 0) continue;
      const size_t word = line.find_first_not_of(" \t", hash + 1);
      if (word == std::string::npos || line.compare(word, 7, "include") != 0) continue;
      const size_t open = line.find('"', word);
      const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
      if (close == std::string::npos) continue;
      const std::string target = line.substr(open + 1, close - open - 1);
      const size_t slash = target.find('/');
      if (slash == std::string::npos) continue;  // beside the including file
      const std::string folder = target.substr(0, slash);
      const bool known = std::find(kOrder.begin(), kOrder.end(), folder) != kOrder.end() ||
                         folder == "barvitko" || folder == "utilities" || folder == "tools" || folder == "tests";
      if (known && !allowed.count(folder)) found.push_back(rel.string() + ": includes " + target);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(Layers, NoFolderIncludesOneAboveIt) {
  const std::vector<std::string> found = Violations(VX_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << [&] {
    std::string all;
    for (const std::string& v : found) all += v + "\n";
    return all;
  }();
}

// The check itself, on a small tree with one include of each kind.
class LayerRuleTest : public TempDirTest {};

TEST_F(LayerRuleTest, FindsEveryUpwardIncludeAndOnlyThose) {
  const std::map<std::string, std::string> files = {
      {"course_data/a.cpp", "#include \"platform/x.h\"\n#include \"screen_kit/y.h\"\n"},
      {"course_data/b.h", "  #  include \"shell/tutor.h\"  // a way round\n"},
      {"screen_kit/c.cpp", "#include \"course_data/d.h\"\n#include <shell/e.h>\n"},
      {"utilities/srovnej/f.cpp", "#include \"course_data/g.h\"\n#include \"screen_kit/h.h\"\n"},
      {"barvitko/i.cpp", "#include \"screen_kit/j.h\"\n#include \"evaluation/k.h\"\n"},
      {"shell/l.cpp", "#include \"own_texts/m.h\"\n#include \"barvitko/n.h\"\n#include \"local.h\"\n"},
      {"tests/o.cpp", "#include \"shell/p.h\"\n"},
      {"tools/q.cpp", "#include \"shell/r.h\"\n"},
      {"build-x/s.cpp", "#include \"shell/t.h\"\n"},
  };
  for (const auto& [path, text] : files) WriteRaw(path, text);
  EXPECT_EQ(Violations("."), (std::vector<std::string>{
                                 "barvitko/i.cpp: includes evaluation/k.h",
                                 "course_data/b.h: includes shell/tutor.h",
                                 "screen_kit/c.cpp: includes course_data/d.h",
                                 "shell/l.cpp: includes barvitko/n.h",
                                 "utilities/srovnej/f.cpp: includes screen_kit/h.h",
                             }));
}

}  // namespace
