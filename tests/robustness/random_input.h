// Seeded random inputs for the readers of outside input: raw bytes, text
// made of the bytes that matter to line and number parsing, and valid
// files damaged by a few edits. Every case names its seed, so a failure
// can be replayed by adding that seed as a fixed row.
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

// A whole file in one read (a byte-wise stream is slow in a sanitized
// build, and the checks read every file after every case).
inline std::string FileContent(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

class RandomInput {
 public:
  explicit RandomInput(uint32_t seed) : rng_(seed) {}

  // A whole number in [lo, hi].
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  uint8_t Byte() { return static_cast<uint8_t>(Int(0, 255)); }
  template <typename T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<size_t>(Int(0, static_cast<int>(N) - 1))];
  }

  std::string Bytes(size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(Byte());
    return s;
  }

  // Bytes drawn mostly from what line ends, numbers and separators are
  // made of, with the odd byte of any value.
  std::string TextBytes(size_t n) {
    static const std::string_view kPieces[] = {
        "\r\n", "\r", "\n", "\x1a", " ", " ", "\t", "-", "+", "$", ".", "e", "E", "{", "}",
        "0", "1", "7", "9", "12", "255", "65536", "99999999999999999999", "1.5", "---", "--- end",
        "a", "x", "Off", "On", "Yes", "\xA1", "\x11\xC4", "\x11\xC4\xD9", "\\", ".\\",
    };
    std::string s;
    while (s.size() < n) {
      if (Chance(10))
        s += static_cast<char>(Byte());
      else
        s += Pick(kPieces);
    }
    s.resize(n);
    return s;
  }

  // A few edits of text: bytes changed, inserted or removed, a stretch
  // repeated or cut out, line ends changed, and sometimes the end cut off.
  std::string Mutate(std::string text, int edits) {
    for (int e = 0; e < edits; ++e) {
      const size_t at = text.empty() ? 0 : static_cast<size_t>(Int(0, static_cast<int>(text.size()) - 1));
      switch (Int(0, 7)) {
        case 0:
          if (!text.empty()) text[at] = static_cast<char>(Byte());
          break;
        case 1: text.insert(at, TextBytes(static_cast<size_t>(Int(1, 8)))); break;
        case 2: text.erase(at, static_cast<size_t>(Int(1, 8))); break;
        case 3: text.insert(at, text.substr(at, static_cast<size_t>(Int(1, 200)))); break;
        case 4: text.erase(at, static_cast<size_t>(Int(1, 200))); break;
        case 5: {
          const size_t eol = text.find_first_of("\r\n", at);
          static const std::string_view kEnds[] = {"\r", "\n", "\r\n", "", "\x1a"};
          if (eol != std::string::npos) text.replace(eol, 1, Pick(kEnds));
          break;
        }
        case 6: {
          static const char kSpecial[] = {'\r', '\n', '\x1a', ' ', '-', '0', '9'};
          if (!text.empty()) text[at] = Pick(kSpecial);
          break;
        }
        default:
          if (Chance(30)) text.resize(at);
          break;
      }
    }
    return text;
  }

 private:
  std::mt19937 rng_;
};
