#include "course_data/stables.h"

#include "platform/dos_directory.h"
#include "platform/dos_text_file.h"

namespace course_data {

std::string StableDirectory(std::string_view line) {
  return std::string(line.substr(0, line.find(' ')));
}

std::string StableName(std::string_view line) {
  const size_t blank = line.find(' ');
  return blank == std::string_view::npos ? std::string() : std::string(line.substr(blank + 1));
}

std::vector<std::string> ReadStablesLines(std::string_view path, size_t maxLength) {
  platform::dos::TextFile file{std::string(path)};
  file.RefuseLinks();
  file.LimitSize(kMaxStablesBytes);
  file.Reset();
  std::vector<std::string> lines;
  while (!file.Eof()) lines.push_back(file.ReadLn(maxLength));
  file.Close();
  return lines;
}

bool StableVisit::Enter(std::string_view line) {
  start_.Return();
  const std::string directory = StableDirectory(line);
  if (directory.empty()) return false;
  // ".\" keeps the directory below the start, as "start\dir" did.
  return platform::dos::TryChDir(".\\" + directory) == 0;
}

}  // namespace course_data
