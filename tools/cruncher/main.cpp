// cruncher screen|glyphs SOURCE OUTPUT: turns a readable picture source
// into the C++ initialiser of its bytes.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/cruncher/crunch.h"
#include "tools/cruncher/picture_source.h"

namespace {

int Usage() {
  std::cerr << "usage: cruncher screen|glyphs SOURCE OUTPUT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string mode = argv[1], source = argv[2], output = argv[3];
  if (mode != "screen" && mode != "glyphs") return Usage();

  // Binary keeps the bytes as they are; the parser deals with carriage returns itself.
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::cerr << source << ": cannot be read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();

  std::vector<uint8_t> bytes;
  // Parsing is finished before any output is opened, so a faulty source leaves the old output as
  // it was.
  try {
    bytes = mode == "screen" ? cruncher::Crunch(cruncher::ParseScreenSource(text.str()))
                             : cruncher::ParseGlyphSource(text.str());
  } catch (const std::exception& e) {
    std::cerr << source << ": " << e.what() << '\n';
    return 1;
  }

  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole name;
  // "art/logo.txt" becomes "logo.txt".
  std::string name = source.substr(source.find_last_of('/') + 1);
  const std::string temp = output + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << cruncher::AsInitialiser(bytes, name);
    // Flushed here so that a failed write shows before the rename; the enclosing block then closes
    // the stream.
    if (!out.flush()) {
      std::cerr << temp << ": cannot be written\n";
      return 1;
    }
  }
  if (std::rename(temp.c_str(), output.c_str()) != 0) {
    std::cerr << output << ": cannot be replaced\n";
    return 1;
  }
  return 0;
}
