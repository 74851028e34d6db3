#include "course_data/stables.h"

#include "platform/dos_files.h"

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
  file.Reset();
  std::vector<std::string> lines;
  while (!file.Eof()) lines.push_back(file.ReadLn(maxLength));
  file.Close();
  return lines;
}

}  // namespace course_data
