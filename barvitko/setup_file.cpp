#include "barvitko/setup_file.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "course_data/configuration.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/dos_text_file.h"
#include "platform/dos_whole_file.h"
#include "platform/errors.h"
#include "platform/pascal_val.h"
#include "platform/text_lines.h"

namespace barvitko {
namespace {

namespace dos = platform::dos;

void Check(int code, const char* what) {
  if (code == 0) return;
  std::string message = dos::FileError(code, what, kSetupName).what();
  if (code == dos::kLockedElsewhere) code = dos::kAccessDenied;
  // Nothing is ever written through a link: say so, and where to go instead.
  if (code == dos::kAccessDenied && dos::IsSymlink(kSetupName))
    message += platform::Cp(": soubor je odkaz (sdílené nastavení), přes odkaz barvitko nezapisuje; "
                            "spusťte barvitko v adresáři, kde soubor opravdu je");
  throw platform::RunError(code, message);
}

}  // namespace

const std::array<std::string, kSetupLines>& DefaultLines() {
  // The course's defaults, with the shorter comments this program has
  // always written on lines 3 and 7.
  static const std::array<std::string, kSetupLines> lines = [] {
    std::array<std::string, kSetupLines> l = course_data::DefaultSetupLines();
    l[2] = "{ Zvuk }";
    l[6] = "{ Profi mod - na konci radku necekat na <Enter> }";
    return l;
  }();
  return lines;
}

std::string Completed(const std::string& bytes) {
  const size_t end = std::min(bytes.find('\x1A'), bytes.size());
  const size_t have = platform::SplitTextLines(bytes).lines.size();
  if (have >= static_cast<size_t>(kSetupLines)) return bytes;
  std::string added;
  if (end > 0 && bytes[end - 1] != '\n' && bytes[end - 1] != '\r') added += "\r\n";
  // From the first missing line on, whatever its section: a file that
  // stops inside the colour section must not get the limits in line 10.
  for (size_t i = have; i < DefaultLines().size(); ++i) added += DefaultLines()[i] + "\r\n";
  return bytes.substr(0, end) + added + bytes.substr(end);
}

void PrepareSetupFile() {
  if (!dos::FileExists(kSetupName)) {
    std::string content;
    for (const std::string& line : DefaultLines()) content += line + "\r\n";
    const int code = dos::TryCreateFileContent(kSetupName, kTempName, content);
    // Another program made it meanwhile: that one is completed below.
    if (code != dos::kFileExists) Check(code, "Create");
  }
  // A whole file is only read: a read-only one may still be looked at.
  std::string bytes;
  Check(dos::TryReadWholeFile(kSetupName, bytes, course_data::kMaxSetupBytes), "Read");
  if (Completed(bytes) != bytes)
    Check(dos::TryChangeFileContent(kSetupName, kTempName, course_data::kMaxSetupBytes, Completed), "Complete");
}

ColourLine ReadColourLine() {
  dos::TextFile file(kSetupName);
  file.LimitSize(course_data::kMaxSetupBytes);
  file.Reset();
  for (int line = 1; line < kColourLine; ++line) file.ReadLn();
  ColourLine read;
  for (size_t i = 0; i < read.values.size(); ++i) {
    read.texts[i] = file.ReadIntText();
    int64_t value = 0;
    platform::dos::ParseInteger(read.texts[i], value);
    // A palette register holds six bits: the value is what the screen shows.
    read.values[i] = static_cast<uint8_t>(value & 63);
  }
  file.Close();
  return read;
}

std::string WithColourLine(const std::string& bytes, const ColourValues& values, const ColourLine& read) {
  std::vector<std::string> lines = platform::SplitTextLines(bytes).lines;
  if (lines.size() < static_cast<size_t>(kColourLine)) lines.resize(kColourLine);
  std::string colour;
  for (size_t i = 0; i < values.size(); ++i) {
    // What nobody changed stays as the file had it, also beyond 0-63.
    const bool kept = !read.texts[i].empty() && read.values[i] == values[i];
    colour += (kept ? read.texts[i] : std::to_string(values[i])) + " ";
  }
  lines[kColourLine - 1] = colour;
  lines.resize(std::min(lines.size(), static_cast<size_t>(kSetupLines)));
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

void SaveColourValues(const ColourValues& values, const ColourLine& read) {
  Check(dos::TryChangeFileContent(
            kSetupName, kTempName, course_data::kMaxSetupBytes,
            [&values, &read](const std::string& old) { return WithColourLine(old, values, read); }),
        "Save");
}

}  // namespace barvitko
