#include "course_data/configuration.h"

#include <algorithm>
#include <utility>

#include "course_data/stables.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"
#include "platform/errors.h"

namespace course_data {
namespace {

using platform::dos::TextFile;

// Passes over the rest of the current line and its end.
void SkipLine(TextFile& file) { file.ReadLn(); }

constexpr const char* kSetupName = "Setup.VX2";
constexpr const char* kSetupTempName = "Setup.$$$";
// Indexes into DefaultSetupLines().
constexpr int kColourCommentLine = 8;
constexpr int kColourValuesLine = 9;
constexpr int kDifficultyFirstLine = 10;

// Completes the closed file at path with default lines [first, 16), after a
// line break when its last line has none. Text ends at the first code 26:
// the lines go in before it (a code 26 left in front of them would hide
// them from every later start) and what follows it is kept behind.
void AppendDefaultLines(const std::string& path, int first) {
  const std::string bytes = platform::dos::ReadWholeFile(path, kMaxSetupBytes);
  const size_t end = std::min(bytes.find('\x1A'), bytes.size());
  std::string added;
  // (A lone CR ends a line too: another line break would add an empty line.)
  if (end > 0 && bytes[end - 1] != '\n' && bytes[end - 1] != '\r') added += "\r\n";
  const auto& lines = DefaultSetupLines();
  for (size_t i = static_cast<size_t>(first); i < lines.size(); ++i) added += lines[i] + "\r\n";

  // Through a temporary file like every rewrite: a full disk half-way
  // must not leave half a line for every later start to read.
  // An end mark with nothing behind it goes, as appending in Pascal
  // overwrites it.
  std::string rest = bytes.substr(end);
  if (rest.find_first_not_of('\x1A') == std::string::npos) rest.clear();
  platform::dos::ReplaceFileContent(path, kSetupTempName, bytes.substr(0, end) + added + rest);
}

void SetDefaultDifficulty(Configuration& c) {
  c.maxErrorStart = kDefaultMaxErrorStart;
  c.maxErrorEnd = kDefaultMaxErrorEnd;
  c.minSpeedStart = kDefaultMinSpeedStart;
  c.minSpeedEnd = kDefaultMinSpeedEnd;
  c.maxVariationStart = kDefaultMaxVariationStart;
  c.maxVariationEnd = kDefaultMaxVariationEnd;
}

// Written so that a value that is not a number at all (NaN) takes the
// lower bound rather than slipping through both comparisons.
double ClampReal(double v, double low, double high) {
  if (!(v >= low)) return low;
  return v > high ? high : v;
}

uint16_t ClampWord(int64_t v, int64_t low, int64_t high) {
  return static_cast<uint16_t>(std::clamp(v, low, high));
}

// The difficulty runs from easy (start) to strict (end).
void ReadDifficulty(TextFile& file, Configuration& c) {
  SkipLine(file);  // line 11
  const double errorStart = file.ReadReal();
  const double errorEnd = file.ReadReal();
  SkipLine(file);
  SkipLine(file);  // line 13
  const int64_t speedStart = file.ReadInt();
  const int64_t speedEnd = file.ReadInt();
  SkipLine(file);
  SkipLine(file);  // line 15
  const int64_t variationStart = file.ReadInt();
  const int64_t variationEnd = file.ReadInt();
  SkipLine(file);

  c.maxErrorStart = ClampReal(errorStart, 0.2, 1.5);
  c.maxErrorEnd = ClampReal(errorEnd, 0.2, 1.5);
  if (c.maxErrorStart < c.maxErrorEnd) std::swap(c.maxErrorStart, c.maxErrorEnd);
  c.minSpeedStart = ClampWord(speedStart, 40, 700);
  c.minSpeedEnd = ClampWord(speedEnd, 40, 700);
  if (c.minSpeedStart > c.minSpeedEnd) std::swap(c.minSpeedStart, c.minSpeedEnd);
  c.maxVariationStart = ClampWord(variationStart, 20, 100);
  c.maxVariationEnd = ClampWord(variationEnd, 20, 100);
  if (c.maxVariationStart < c.maxVariationEnd) {
    std::swap(c.maxVariationStart, c.maxVariationEnd);
  }
}

std::string TextDirectory(std::string_view dataDir, std::string line) {
  std::string dir = dataDir == ".\\" ? std::move(line) : std::string(dataDir) + line;
  // Room is kept for the closing backslash, which every user of the path
  // relies on.
  if (dir.size() > kTextDirMax) dir.resize(kTextDirMax);
  if (dir.empty() || dir.back() != '\\') {
    if (dir.size() == kTextDirMax) dir.pop_back();
    dir += '\\';
  }
  return dir;
}

}  // namespace

const std::array<std::string, 16>& DefaultSetupLines() {
  static const std::array<std::string, 16> lines = {
      "{ Cesta k textovym souborum }",
      ".",
      "{ Zvuk: On/Off [Off] }",
      "Off",
      "{ Klavesnice }",
      platform::Cp("standardní"),
      "{ Profi mod - na konci radku necekat na <Enter>: Yes/No/Don't care [No] }",
      "No",
      "{ Definice barev: LGR DGR WHT BLK LRD RED }",
      "7 56 63 0 60 4 ",
      "{ Maximalni % chyb: na zacatku, na konci [1.20 0.60] }",
      "1.20 0.60",
      "{ Minimalni rychlost v CPM: na zacatku, na konci [60 300] }",
      "60 300",
      "{ Maximalni variacni koeficient v %: na zacatku, na konci [90 40] }",
      "90 40",
  };
  return lines;
}

bool StablesListed() {
  TextFile file("staje.vx2");
  file.RefuseLinks();
  file.LimitSize(kMaxStablesBytes);
  if (file.TryReset() != 0) return false;
  bool listed = false;
  if (!file.Eof()) {
    const std::string first = file.Read(19);
    const size_t blank = first.find(' ');
    const std::string name = blank == std::string::npos ? std::string() : first.substr(0, blank);
    // Back by handle: the directory's code page 852 name may not reach it.
    const platform::dos::SavedDirectory start;
    if (!name.empty() && platform::dos::TryChDir(name) == 0) listed = true;
    start.Return();
  }
  file.Close();
  return listed;
}

std::array<uint8_t, 6> DefaultPaletteValues() {
  std::array<uint8_t, 6> values{};
  std::string_view line = DefaultSetupLines()[kColourValuesLine];
  for (uint8_t& value : values) {
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    int v = 0;
    while (!line.empty() && line.front() >= '0' && line.front() <= '9') {
      v = v * 10 + (line.front() - '0');
      line.remove_prefix(1);
    }
    value = static_cast<uint8_t>(v);
  }
  return values;
}

namespace {

// Where the settings are: the data directory's file, else the current
// directory's, else a new one made there. Only a missing file is looked for
// elsewhere or created; any other failure to open one is its error.
std::string LocateSetup(std::string_view dataDir) {
  const std::string own = std::string(dataDir) + kSetupName;
  for (const std::string& path : {own, std::string(kSetupName)}) {
    TextFile probe(path);
    probe.LimitSize(kMaxSetupBytes);
    const int code = probe.TryReset();
    if (code == 0) {
      probe.Close();
      return path;
    }
    if (code != platform::dos::kFileNotFound && code != platform::dos::kPathNotFound)
      probe.Reset();  // reports it
  }
  std::string text;
  for (const std::string& line : DefaultSetupLines()) text += line + "\r\n";
  // Made whole under a temporary name: of several workstations starting at
  // once one creates it, the others find it there and read it.
  const int code = platform::dos::TryCreateFileContent(kSetupName, kSetupTempName, text);
  if (code != 0 && code != platform::dos::kFileExists) {
    throw platform::RunError(code == platform::dos::kLockedElsewhere ? platform::dos::kAccessDenied : code,
                             std::string("Rewrite ") + kSetupName);
  }
  return kSetupName;
}

// The values of the lines a file lacks, from line firstMissing on, as the
// default lines give them.
void ApplyDefaultsFrom(Configuration& c, int firstMissing, std::string_view dataDir) {
  const auto& lines = DefaultSetupLines();
  if (firstMissing <= 2) c.textDir = TextDirectory(dataDir, lines[1]);
  if (firstMissing <= 4) c.soundOn = platform::UpperAscii(lines[3]) == "ON";
  if (firstMissing <= 8) {
    const std::string lineEnd = platform::UpperAscii(lines[7]);
    c.joinLines = lineEnd == "YES";
    c.hybridLineEnd = lineEnd != "YES" && lineEnd != "NO";
  }
  if (firstMissing <= 10) c.paletteValue = DefaultPaletteValues();
  if (firstMissing <= 11) SetDefaultDifficulty(c);
}

// Reads the values from the open file. Returns the number of the first
// line the file lacks (lines 1 to 10 count), or 0 when it has them all.
int ReadValues(TextFile& file, Configuration& config, std::string_view dataDir) {
  // Lines 1-8 are read whatever is missing (a missing line reads as
  // empty); firstMissing remembers where the file ended.
  int firstMissing = 0;
  auto lineNo = [&](int n) -> TextFile& {
    if (firstMissing == 0 && file.Eof()) firstMissing = n;
    return file;
  };
  SkipLine(lineNo(1));
  std::string dirLine = lineNo(2).ReadLn(kTextDirMax);
  SkipLine(lineNo(3));
  config.soundOn = platform::UpperAscii(lineNo(4).ReadLn(3)) == "ON";
  config.textDir = TextDirectory(dataDir, std::move(dirLine));
  SkipLine(lineNo(5));
  SkipLine(lineNo(6));
  SkipLine(lineNo(7));
  const std::string lineEnd = platform::UpperAscii(lineNo(8).ReadLn(3));
  config.joinLines = lineEnd == "YES";
  config.hybridLineEnd = lineEnd != "YES" && lineEnd != "NO";

  SetDefaultDifficulty(config);
  config.paletteValue = DefaultPaletteValues();
  // A file cut before line 8 gets the lines from its first missing one, so
  // that the keyboard and line-end lines are never taken by others.
  if (file.Eof()) return firstMissing == 0 ? kColourCommentLine + 1 : firstMissing;
  SkipLine(file);  // line 9
  if (file.Eof()) return kColourValuesLine + 1;
  bool paletteCut = false;  // the file ended before the sixth value
  for (uint8_t& value : config.paletteValue) {
    paletteCut = paletteCut || file.Eof();
    value = static_cast<uint8_t>(file.ReadInt() & 0xFF);
  }
  SkipLine(file);
  // Lines added after a palette line cut short would lend it their
  // numbers at the next start: such a file is used as it is.
  if (file.Eof()) return paletteCut ? 0 : kDifficultyFirstLine + 1;
  ReadDifficulty(file, config);
  return firstMissing;
}

}  // namespace

void ReadConfiguration(Configuration& config, std::string_view dataDir) {
  config.setupFile.reset();
  config.leftIncomplete = false;
  config.stablesAvailable = StablesListed();

  const std::string path = LocateSetup(dataDir);
  auto file = std::make_unique<TextFile>(path);
  file->LimitSize(kMaxSetupBytes);
  for (bool completed = false;;) {
    file->Reset();
    const int firstMissing = ReadValues(*file, config, dataDir);
    file->Close();
    // Read once more after completing, so this start reads what every
    // later one will.
    if (firstMissing == 0 || completed) break;
    if (platform::dos::IsSymlink(path)) {
      // Shared with other classes: not ours to change.
      ApplyDefaultsFrom(config, firstMissing, dataDir);
      config.leftIncomplete = true;
      break;
    }
    AppendDefaultLines(path, firstMissing - 1);
    completed = true;
  }

  // Anybody in the class may write the configuration: the own-text list
  // shows nothing from elsewhere.
  config.textDirRefused = !platform::dos::LiesWithin(config.textDir, dataDir) &&
                          !platform::dos::LiesWithin(config.textDir, ".\\");
  if (config.textDirRefused) config.textDir = TextDirectory(dataDir, ".");

  file->Reset();
  for (int line = 1; line <= 4; ++line) SkipLine(*file);
  config.setupFile = std::move(file);
}

}  // namespace course_data
