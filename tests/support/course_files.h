// Exercise files and indexes for the tests, built line by line.
#pragma once
#include <string>
#include <vector>

struct Lesson {
  std::string title;
  std::vector<std::string> lines;
};

// An exercise file: every lesson after its separator, then the closing one.
inline std::string Course(const std::vector<Lesson>& lessons, const std::string& closing = "--- end") {
  std::string text;
  for (const Lesson& l : lessons) {
    text += "--- " + l.title + "\r\n";
    for (const std::string& line : l.lines) text += line + "\r\n";
  }
  return text + closing + "\r\n";
}

// n lessons; lesson k has k mod 4 lines that name the lesson and the line.
inline std::vector<Lesson> Numbered(int n) {
  std::vector<Lesson> lessons;
  for (int k = 1; k <= n; ++k) {
    Lesson l{"Lekce " + std::to_string(k), {}};
    for (int j = 1; j <= k % 4; ++j) l.lines.push_back("lekce " + std::to_string(k) + " radek " + std::to_string(j));
    lessons.push_back(l);
  }
  return lessons;
}

inline const std::string kIndexHeader = "{ Vortaxa II: Texty pro opisov\xA0n\xA1 - delky lekci }\r\n";
inline const std::string kTitlesHeader = "{ Obsah jednotliv\xEC" "ch cvi\x9F" "en\xA1 }\r\n";

// An index of our own making, as another workstation would have written it.
inline std::string Index(const std::vector<int>& counts, const std::vector<std::string>& titles) {
  std::string text = kIndexHeader;
  for (int c : counts) text += std::to_string(c) + " ";
  text += "\r\n" + kTitlesHeader;
  for (const std::string& t : titles) text += t + "\r\n";
  return text;
}

