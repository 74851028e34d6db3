// Checks every #include "..." of the sources and every target_link_libraries
// of the CMakeLists.txt files against the order of the layers: platform,
// screen_kit, course_data, rules, evaluation, attempt, own_texts, shell. The
// terminal and headless back ends (platform/terminal, platform/headless)
// are layers of their own above platform: only the full-screen programs
// (tutor's and barvitko's main) take the terminal one. barvitko and each
// line-mode utility use only the folders named for them (the utilities
// the file formats and the rules); the utilities link no terminal code at
// all. tools, tests, benchmarks and fuzz targets
// use anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/layers/found_lines.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The position is the rule: a layer may use itself and whatever stands before it. A new layer has
// to be inserted at its height, since Allowed reads nothing but this order.
const std::vector<std::string> kOrder = {"platform", "screen_kit", "course_data", "rules",
                                         "evaluation", "attempt",  "own_texts",   "shell"};
// Utilities are not part of the order above; each is a layer by itself and may not use another
// one.
const std::vector<std::string> kUtilities = {"utilities/srovnej", "utilities/vx2patch", "utilities/vysledky"};
const std::string kTerminal = "platform/terminal";
const std::string kHeadless = "platform/headless";
// Folders whose code is checked; anything else (tools, tests, bench, fuzz)
// may use every layer.
const std::vector<std::string> kFreeFolders = {"tools", "tests", "bench", "fuzz"};

// The layers that platform/CMakeLists.txt builds, by target.
const std::map<std::string, std::string> kPlatformTargets = {
    {"platform", "platform"}, {"platform_sound", "platform"}, {"platform_headless", kHeadless},
    {"platform_terminal", kTerminal}};

// The free folders are listed too, though their own code is not checked. A layer's include of
// "tests/x.h" thus has a known layer that is not allowed and gets reported, whereas a path in no
// known folder is ignored.
std::vector<std::string> KnownLayers() {
  std::vector<std::string> all = kOrder;
  all.insert(all.end(), {kTerminal, kHeadless, "barvitko"});
  all.insert(all.end(), kUtilities.begin(), kUtilities.end());
  all.insert(all.end(), kFreeFolders.begin(), kFreeFolders.end());
  return all;
}

// The layer a path lies in: the longest known folder it starts with, all
// of its folders considered ("platform/terminal/x.h" is platform/terminal,
// "platform/sound/x.h" is platform); empty when none.
std::string LayerOf(const std::string& path) {
  std::string best;
  for (const std::string& layer : KnownLayers()) {
    // The slash must follow directly, so a folder such as "platform_x" does not count as platform.
    // For "platform/terminal/k.h" both platform and platform/terminal match and the longer one
    // wins, whatever the order of the list; "platform/terminal.h" is followed by a dot there and
    // stays in platform.
    if (path.size() > layer.size() && path.compare(0, layer.size(), layer) == 0 && path[layer.size()] == '/' &&
        layer.size() > best.size())
      best = layer;
  }
  return best;
}

bool IsFree(const std::string& layer) {
  return std::find(kFreeFolders.begin(), kFreeFolders.end(), layer) != kFreeFolders.end();
}

// The layers that code of a layer may use, itself included. A program of
// shell or barvitko (its main) may also use the terminal back end.
std::set<std::string> Allowed(const std::string& layer, bool program) {
  // Remains empty for a free or unknown layer, which would turn every use into a finding. Callers
  // therefore sort those layers out before they ask.
  std::set<std::string> allowed;
  if (layer == kTerminal || layer == kHeadless) {
    allowed = {"platform", layer};
  } else if (layer == "barvitko") {
    allowed = {"barvitko", "platform", "screen_kit", "course_data"};
  } else if (std::find(kUtilities.begin(), kUtilities.end(), layer) != kUtilities.end()) {
    // A utility may use course_data but not screen_kit, even though course_data itself may use
    // screen_kit: the sets are not inherited through what a layer uses.
    allowed = {layer, "platform", "course_data", "rules"};
  } else {
    const auto at = std::find(kOrder.begin(), kOrder.end(), layer);
    // The end of the range is exclusive, so at + 1 takes the layer itself in. For course_data, the
    // third entry, the result is platform, screen_kit and course_data.
    if (at != kOrder.end()) allowed = {kOrder.begin(), at + 1};
  }
  // What counts as a program depends on the caller: a file named main.cpp for includes, a target
  // made by add_executable for links. For the other layers the flag changes nothing.
  if (program && (layer == "shell" || layer == "barvitko")) allowed.insert(kTerminal);
  return allowed;
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".inc" || ext == ".inl";
}

// Every file below root that the checks read, with its path relative to
// root; build trees and hidden folders are passed over.
std::vector<fs::path> Files(const fs::path& root) {
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path rel = fs::relative(it->path(), root);
    const std::string top = rel.begin()->string();
    // Only the first folder below root is tested: "build-x" is not entered, but "shell/build-x"
    // would be. Without disable_recursion_pending the iterator would still descend into the folder
    // after the continue.
    if (it->is_directory() && (top.rfind("build", 0) == 0 || top.front() == '.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files.push_back(rel);
  }
  // The iteration order is unspecified; sorting makes every run read the files in the same order.
  std::sort(files.begin(), files.end());
  return files;
}

// "file: includes x/y.h" for every include that runs upward or sideways.
std::vector<std::string> IncludeViolations(const fs::path& root) {
  std::vector<std::string> found;
  for (const fs::path& rel : Files(root)) {
    if (!IsSource(rel)) continue;
    // generic_string gives forward slashes, the form that LayerOf and the expected messages use.
    const std::string layer = LayerOf(rel.generic_string());
    if (layer.empty() || IsFree(layer)) continue;
    const std::set<std::string> allowed = Allowed(layer, rel.filename() == "main.cpp");
    std::ifstream in(root / rel);
    std::string line;
    while (std::getline(in, line)) {
      // Blanks are allowed before and after the '#', as in C++. In `  #  include "shell/tutor.h"`
      // hash is 2 and word is 5. A line whose first visible character is something else, such as a
      // // comment, is passed over.
      const size_t hash = line.find_first_not_of(" \t");
      if (hash == std::string::npos || line.compare(hash, 1, "#") != 0) continue;
      const size_t word = line.find_first_not_of(" \t", hash + 1);
      if (word == std::string::npos || line.compare(word, 7, "include") != 0) continue;
      // An include in angle brackets has no quote, so open is npos; close then takes npos as well
      // and the line is skipped. That is why <shell/e.h> gives no finding in the test below.
      const size_t open = line.find('"', word);
      const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
      if (close == std::string::npos) continue;
      const std::string target = line.substr(open + 1, close - open - 1);
      // The path is taken as written, from the root of the sources, and not resolved against the
      // including file. "local.h" therefore has no layer and is left alone.
      const std::string targetLayer = LayerOf(target);
      if (!targetLayer.empty() && !allowed.count(targetLayer))
        found.push_back(rel.generic_string() + ": includes " + target);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

// One command of a CMakeLists.txt: its name and its arguments.
struct Command {
  std::string name;
  std::vector<std::string> args;
};

// A small reader for just as much of the CMake language as the checks need: comments are cut off,
// the lines are joined so that a command may span several, and each outermost pair of parentheses
// becomes one command. Variables and conditions are not evaluated; both branches of an if are
// read.
std::vector<Command> Commands(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    // A comment runs to the line's end; the files quote no '#'.
    const size_t hash = line.find('#');
    // When there is no '#', hash is npos and substr returns the whole line. The added newline
    // keeps the last word of one line apart from the first word of the next.
    text += line.substr(0, hash) + "\n";
  }
  std::vector<Command> commands;
  for (size_t at = 0; at < text.size();) {
    const size_t open = text.find('(', at);
    if (open == std::string::npos) break;
    size_t start = open;
    // The name is found by walking back from the parenthesis over letters, digits and underscores.
    // With a blank before the parenthesis, as in "if (X)", the name comes out empty and Targets
    // ignores the command.
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_'))
      --start;
    // Counts nested parentheses so that the command ends at the one matching its own. If that is
    // missing, close reaches the end of the text, the rest becomes the arguments and the outer
    // loop ends.
    int depth = 0;
    size_t close = open;
    for (; close < text.size(); ++close) {
      if (text[close] == '(') ++depth;
      if (text[close] == ')' && --depth == 0) break;
    }
    Command c{text.substr(start, open - start), {}};
    // Arguments are split at white space and lose their quotes afterwards, so a quoted argument
    // with a blank in it becomes two. Keywords such as PUBLIC stay in the list like any other
    // word.
    std::istringstream words(text.substr(open + 1, close - open - 1));
    for (std::string w; words >> w;) {
      w.erase(std::remove(w.begin(), w.end(), '"'), w.end());
      c.args.push_back(w);
    }
    commands.push_back(c);
    // Goes on behind the closing parenthesis, so nothing inside the arguments is taken for a
    // command of its own.
    at = close + 1;
  }
  return commands;
}

struct Target {
  std::string layer;
  std::string file;  // the CMakeLists.txt that defines it
  bool program = false;
  // Holds only names that are keys of the map Targets returns; LinkViolations relies on this when
  // it looks them up with at().
  std::vector<std::string> links;
};

// Works in two passes: the first collects targets and raw link lists, the second joins them. A
// link can name a target whose file comes later: course_data/CMakeLists.txt is read before
// platform/CMakeLists.txt, so looking platform up at once would lose the link. Targets that cannot
// be placed are added to found.
std::map<std::string, Target> Targets(const fs::path& root, std::vector<std::string>& found) {
  std::map<std::string, Target> targets;
  std::vector<std::pair<std::string, std::vector<std::string>>> links;
  for (const fs::path& rel : Files(root)) {
    if (rel.filename() != "CMakeLists.txt" || rel.parent_path().empty()) continue;
    const std::string layer = LayerOf(rel.generic_string());
    if (layer.empty() || IsFree(layer)) continue;
    for (const Command& c : Commands(root / rel)) {
      if (c.args.empty()) continue;
      if (c.name == "add_library" || c.name == "add_executable") {
        Target t{layer, rel.generic_string(), c.name == "add_executable", {}};
        // One CMakeLists.txt builds platform and both back ends, so the folder alone does not tell
        // their layer and the table decides. A target absent from the table is reported and not
        // stored, which means that links to it are dropped later; a new platform library needs an
        // entry there.
        if (layer == "platform") {
          const auto known = kPlatformTargets.find(c.args[0]);
          if (known == kPlatformTargets.end()) {
            found.push_back(rel.generic_string() + ": " + c.args[0] + " has no layer");
            continue;
          }
          t.layer = known->second;
        }
        targets[c.args[0]] = t;
      } else if (c.name == "target_link_libraries") {
        // The first argument is the target being linked; the rest is kept unfiltered until all
        // targets are known.
        links.push_back({c.args[0], {c.args.begin() + 1, c.args.end()}});
      }
    }
  }
  for (const auto& [name, libraries] : links) {
    const auto t = targets.find(name);
    if (t == targets.end()) continue;
    for (const std::string& library : libraries) {
      // This lookup also removes what is no target of a checked layer: PUBLIC and PRIVATE,
      // ${TINFO_LIBRARIES}, Threads::Threads.
      if (targets.count(library)) t->second.links.push_back(library);
    }
  }
  return targets;
}

// "file: target links library" for every link that runs upward or
// sideways, and for every line-mode program that reaches a back end.
std::vector<std::string> LinkViolations(const fs::path& root) {
  std::vector<std::string> found;
  // found is passed in, so targets without a layer appear among the findings next to the forbidden
  // links.
  const std::map<std::string, Target> targets = Targets(root, found);
  for (const auto& [name, t] : targets) {
    const std::set<std::string> allowed = Allowed(t.layer, t.program);
    for (const std::string& library : t.links) {
      if (!allowed.count(targets.at(library).layer)) found.push_back(t.file + ": " + name + " links " + library);
    }
    const bool lineProgram = std::find(kUtilities.begin(), kUtilities.end(), t.layer) != kUtilities.end();
    if (!t.program || !lineProgram) continue;
    // The check above sees direct links only, but a back end can also come in through a library.
    // This walk follows the links from the program: srovnej to srovnej_logic to course_data to
    // platform_terminal gives "srovnej reaches platform_terminal", though each of srovnej's own
    // links is allowed.
    std::set<std::string> reached;
    std::vector<std::string> todo = {name};
    while (!todo.empty()) {
      const std::string next = todo.back();
      todo.pop_back();
      for (const std::string& library : targets.at(next).links) {
        // insert tells whether the library is new, and only then are its links followed. This
        // keeps shared libraries from being walked twice and ends the walk when libraries link
        // each other in a circle.
        if (reached.insert(library).second) todo.push_back(library);
      }
    }
    for (const std::string& library : reached) {
      const std::string layer = targets.at(library).layer;
      if (layer == kTerminal || layer == kHeadless)
        found.push_back(t.file + ": " + name + " reaches " + library);
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

TEST(Layers, NoFolderIncludesOneAboveIt) {
  const std::vector<std::string> found = IncludeViolations(VX_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << Lines(found);
}

TEST(Layers, NoLibraryLinksOneAboveItAndTheLineProgramsNoBackEnd) {
  const std::vector<std::string> found = LinkViolations(VX_SOURCE_DIR);
  EXPECT_TRUE(found.empty()) << Lines(found);
}

TEST(Layers, TheLinkGraphIsRead) {
  // The real tree's graph as the check sees it: a parse that found no
  // links would let everything pass.
  std::vector<std::string> found;
  const std::map<std::string, Target> targets = Targets(VX_SOURCE_DIR, found);
  EXPECT_TRUE(found.empty()) << Lines(found);
  // An assertion and not an expectation, because at() throws for a missing key. The other lookups
  // in this test are guarded in the same way.
  ASSERT_TRUE(targets.count("tutor"));
  EXPECT_EQ(targets.at("tutor").layer, "shell");
  EXPECT_TRUE(targets.at("tutor").program);
  const std::vector<std::string>& tutorLinks = targets.at("tutor").links;
  EXPECT_NE(std::find(tutorLinks.begin(), tutorLinks.end(), "platform_terminal"), tutorLinks.end());
  ASSERT_TRUE(targets.count("platform_terminal"));
  EXPECT_EQ(targets.at("platform_terminal").layer, kTerminal);
  for (const char* program : {"srovnej", "vx2patch", "vysledky"}) {
    ASSERT_TRUE(targets.count(program)) << program;
    // Empty links would make the walk for back ends pass without having followed anything.
    EXPECT_FALSE(targets.at(program).links.empty()) << program;
  }
  ASSERT_TRUE(targets.count("rules"));
  EXPECT_EQ(targets.at("rules").layer, "rules");
  const std::vector<std::string>& rulesLinks = targets.at("rules").links;
  EXPECT_NE(std::find(rulesLinks.begin(), rulesLinks.end(), "course_data"), rulesLinks.end());
  // Both users must be seen to link rules, so that its place in the order is checked on real links
  // from above and not only on its own link down to course_data.
  for (const char* user : {"evaluation", "vysledky_logic"}) {
    ASSERT_TRUE(targets.count(user)) << user;
    const std::vector<std::string>& links = targets.at(user).links;
    EXPECT_NE(std::find(links.begin(), links.end(), "rules"), links.end()) << user;
  }
}

// The checks themselves, on a small tree with one case of each kind.
class LayerRuleTest : public TempDirTest {};

TEST_F(LayerRuleTest, FindsEveryUpwardIncludeAndOnlyThose) {
  const std::map<std::string, std::string> files = {
      {"course_data/a.cpp", "#include \"platform/x.h\"\n#include \"screen_kit/y.h\"\n"},
      {"course_data/b.h", "  #  include \"shell/tutor.h\"  // a way round\n"},
      {"screen_kit/c.cpp", "#include \"course_data/d.h\"\n#include <shell/e.h>\n"},
      {"utilities/srovnej/f.cpp",
       "#include \"course_data/g.h\"\n#include \"screen_kit/h.h\"\n#include \"utilities/srovnej/f.h\"\n"},
      {"utilities/vx2patch/f.cpp", "#include \"utilities/vysledky/x.h\"\n#include \"platform/terminal/k.h\"\n"},
      {"barvitko/i.cpp", "#include \"screen_kit/j.h\"\n#include \"evaluation/k.h\"\n"},
      {"barvitko/main.cpp", "#include \"platform/terminal/terminal.h\"\n"},
      {"shell/l.cpp", "#include \"own_texts/m.h\"\n#include \"barvitko/n.h\"\n#include \"local.h\"\n"},
      {"shell/main.cpp", "#include \"platform/terminal/terminal.h\"\n#include \"platform/headless/h.h\"\n"},
      {"shell/u.cpp", "#include \"platform/terminal/terminal.h\"\n#include \"platform/sound/s.h\"\n"},
      {"platform/v.cpp", "#include \"platform/terminal/frame.h\"\n#include \"platform/sound/s.h\"\n"},
      {"platform/terminal/w.cpp", "#include \"platform/headless/h.h\"\n#include \"platform/screen.h\"\n"},
      {"platform/headless/x.cpp", "#include \"screen_kit/kit.h\"\n"},
      {"tests/o.cpp", "#include \"shell/p.h\"\n"},
      {"tools/q.cpp", "#include \"shell/r.h\"\n"},
      {"build-x/s.cpp", "#include \"shell/t.h\"\n"},
  };
  // Files are written to relative paths and the check is given ".", so both work from the current
  // directory.
  for (const auto& [path, text] : files) WriteRaw(path, text);
  // Pairs of cases show the limits: platform/terminal/terminal.h is allowed in shell/main.cpp but
  // reported in shell/u.cpp, and platform/sound/s.h counts as plain platform. The files in tests,
  // tools and build-x include shell and must not appear. The list stands in sorted order, as the
  // findings do.
  EXPECT_EQ(IncludeViolations("."), (std::vector<std::string>{
                                        "barvitko/i.cpp: includes evaluation/k.h",
                                        "course_data/b.h: includes shell/tutor.h",
                                        "platform/headless/x.cpp: includes screen_kit/kit.h",
                                        "platform/terminal/w.cpp: includes platform/headless/h.h",
                                        "platform/v.cpp: includes platform/terminal/frame.h",
                                        "screen_kit/c.cpp: includes course_data/d.h",
                                        "shell/l.cpp: includes barvitko/n.h",
                                        "shell/main.cpp: includes platform/headless/h.h",
                                        "shell/u.cpp: includes platform/terminal/terminal.h",
                                        "utilities/srovnej/f.cpp: includes screen_kit/h.h",
                                        "utilities/vx2patch/f.cpp: includes platform/terminal/k.h",
                                        "utilities/vx2patch/f.cpp: includes utilities/vysledky/x.h",
                                    }));
}

TEST_F(LayerRuleTest, FindsEveryUpwardLinkAndEveryBackEndALineProgramReaches) {
  const std::map<std::string, std::string> files = {
      {"platform/CMakeLists.txt",
       "add_library(platform STATIC a.cpp)\n"
       "add_library(platform_headless STATIC h.cpp)\n"
       "target_link_libraries(platform_headless PUBLIC platform)\n"
       "add_library(platform_terminal STATIC t.cpp)  # the back end\n"
       "target_link_libraries(platform_terminal\n  PUBLIC platform\n  PRIVATE ${TINFO_LIBRARIES})\n"
       "add_library(platform_extra STATIC e.cpp)\n"},
      {"screen_kit/CMakeLists.txt",
       "add_library(screen_kit STATIC k.cpp)\ntarget_link_libraries(screen_kit PUBLIC platform course_data)\n"},
      {"course_data/CMakeLists.txt",
       "add_library(course_data STATIC c.cpp)\n"
       "target_link_libraries(course_data PUBLIC platform platform_terminal Threads::Threads)\n"},
      {"shell/CMakeLists.txt",
       "add_library(shell STATIC s.cpp)\ntarget_link_libraries(shell PUBLIC screen_kit platform_terminal)\n"
       "add_executable(tutor main.cpp)\ntarget_link_libraries(tutor PRIVATE shell platform_terminal)\n"},
      {"utilities/srovnej/CMakeLists.txt",
       "add_library(srovnej_logic STATIC a.cpp)\n"
       "target_link_libraries(srovnej_logic PUBLIC course_data platform)\n"
       "add_executable(srovnej main.cpp)\ntarget_link_libraries(srovnej PRIVATE srovnej_logic)\n"},
      {"utilities/vx2patch/CMakeLists.txt",
       "add_executable(vx2patch main.cpp)\ntarget_link_libraries(vx2patch PRIVATE platform_headless)\n"},
      {"tests/CMakeLists.txt",
       "add_executable(t t.cpp)\ntarget_link_libraries(t PRIVATE shell platform_terminal platform_headless)\n"},
  };
  // The CMake texts also exercise the reader: a comment behind a command, a link list over three
  // lines, and a variable and an imported target that must drop out.
  for (const auto& [path, text] : files) WriteRaw(path, text);
  // The same link to platform_terminal is a finding for the library shell and none for the program
  // tutor. vx2patch appears twice, once for its direct link and once because the walk reaches the
  // same back end. The target in tests links both back ends and is not reported.
  EXPECT_EQ(LinkViolations("."), (std::vector<std::string>{
                                     "course_data/CMakeLists.txt: course_data links platform_terminal",
                                     "platform/CMakeLists.txt: platform_extra has no layer",
                                     "screen_kit/CMakeLists.txt: screen_kit links course_data",
                                     "shell/CMakeLists.txt: shell links platform_terminal",
                                     "utilities/srovnej/CMakeLists.txt: srovnej reaches platform_terminal",
                                     "utilities/vx2patch/CMakeLists.txt: vx2patch links platform_headless",
                                     "utilities/vx2patch/CMakeLists.txt: vx2patch reaches platform_headless",
                                 }));
}

// The rules sit on the file formats, below the evaluation; the line
// programs use them, the colour program does not.
TEST_F(LayerRuleTest, TheRulesLieBetweenTheFormatsAndTheEvaluation) {
  const std::map<std::string, std::string> files = {
      {"course_data/a.cpp", "#include \"rules/points.h\"\n#include \"platform/x.h\"\n"},
      {"rules/b.cpp", "#include \"course_data/c.h\"\n#include \"evaluation/d.h\"\n"},
      {"evaluation/e.cpp", "#include \"rules/points.h\"\n"},
      {"utilities/vysledky/f.cpp", "#include \"rules/points.h\"\n#include \"course_data/c.h\"\n"},
      {"barvitko/g.cpp", "#include \"rules/points.h\"\n"},
      {"rules/CMakeLists.txt",
       "add_library(rules STATIC b.cpp)\ntarget_link_libraries(rules PUBLIC course_data evaluation)\n"},
      {"course_data/CMakeLists.txt", "add_library(course_data STATIC a.cpp)\n"
                                     "target_link_libraries(course_data PUBLIC rules)\n"},
      {"evaluation/CMakeLists.txt", "add_library(evaluation STATIC e.cpp)\n"
                                    "target_link_libraries(evaluation PUBLIC rules course_data)\n"},
      {"utilities/vysledky/CMakeLists.txt", "add_executable(vysledky f.cpp)\n"
                                            "target_link_libraries(vysledky PRIVATE rules course_data)\n"},
  };
  // rules and course_data link each other here, and rules and evaluation do too, so the walk that
  // starts from vysledky meets circles. It must come to an end and, with no back end among the
  // targets, add no finding.
  for (const auto& [path, text] : files) WriteRaw(path, text);
  EXPECT_EQ(IncludeViolations("."), (std::vector<std::string>{
                                        "barvitko/g.cpp: includes rules/points.h",
                                        "course_data/a.cpp: includes rules/points.h",
                                        "rules/b.cpp: includes evaluation/d.h",
                                    }));
  // Of each circle only the upward link is reported: course_data stands third, rules fourth and
  // evaluation fifth in the order. vysledky may link both rules and course_data and does not
  // appear.
  EXPECT_EQ(LinkViolations("."), (std::vector<std::string>{
                                     "course_data/CMakeLists.txt: course_data links rules",
                                     "rules/CMakeLists.txt: rules links evaluation",
                                 }));
}

}  // namespace
