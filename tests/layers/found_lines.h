// What a tree check found, one finding a line, for a failure message.
#pragma once
#include <string>
#include <vector>

inline std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& v : lines) all += v + "\n";
  return all;
}
