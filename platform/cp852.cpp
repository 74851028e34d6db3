#include "platform/cp852.h"

#include <array>

namespace platform {
namespace {

// Unicode of CP852 codes 128..255 (checked against iconv by a test).
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// The adapter's pictures for the control codes (the IBM set).
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

struct ProgramOverride {
  uint8_t code;
  char16_t glyph;
};
// Where the program's font draws something other than the code page:
// pictograms and the stylised letters and digits some screens spell with.
constexpr ProgramOverride kProgramOverrides[] = {
    // Stylised capitals of the message after Ctrl+K: KILL 'EM / ALL...
    {0x17, u'K'}, {0x05, u'I'}, {0x06, u'L'}, {0x00, 0x2019}, {0xF7, u'E'}, {0x14, u'M'},
    {0x15, u'A'}, {0x16, u'.'},
    {0x01, 0x2423},  // visible space
    {0x02, 0x21B5},  // Enter mark
    {0x03, 0x2190},  // Backspace mark
    {0x04, 0x00B7},  // small dot of the progress chart
    {0x0C, 0x2717},  // limit exceeded
    {0x0B, 0x25C6},  // menu mark
    {0x0E, 0x2191},  // up arrow
    {0x10, 0x25BA},  // right-pointing triangle
    {0x11, 0x25C4},  // left-pointing triangle
    {0xB0, 0x266A},  // rhythm
    {0xB1, 0x00BB},  // pace
    {0xB6, 0x203A},  // after the errors left
    {0xB8, 0x2039},  // before the errors left
    {0xBD, 0x25C4},  // lesson-kind mark
    {0xBE, 0x25CF},  // filled round bullet
    {0xDD, 0x2032},  // minutes
    {0xEE, 0x2666},  // decorative mark of the exit screen
    {0xF6, 0x00B1},  // plus-minus of the completion estimate
    // The hourglass of two rows: a falling and a rising triangle.
    {0xD7, 0x25E5}, {0xCF, 0x25E4}, {0xD0, 0x25E2}, {0xD1, 0x25E3},
    // Seven-segment grade digits.
    {0xF0, u'1'}, {0xF1, u'2'}, {0xF2, u'3'}, {0xF4, u'4'}, {0xFA, u'5'},
};

constexpr std::array<char32_t, 256> BuildAdapterGlyphs() {
  std::array<char32_t, 256> t{};
  for (int i = 0; i < 32; ++i) t[i] = kLow[i];
  for (int i = 32; i < 127; ++i) t[i] = static_cast<char32_t>(i);
  t[127] = 0x2302;
  for (int i = 128; i < 256; ++i) t[i] = kHigh[i - 128];
  t[0xF0] = u'-';  // the soft hyphen would take no cell on a terminal
  t[0xFF] = u' ';
  return t;
}
constexpr std::array<char32_t, 256> kAdapterGlyphs = BuildAdapterGlyphs();

constexpr std::array<char32_t, 256> BuildProgramGlyphs() {
  std::array<char32_t, 256> t = kAdapterGlyphs;
  for (const auto& o : kProgramOverrides) t[o.code] = o.glyph;
  return t;
}
constexpr std::array<char32_t, 256> kProgramGlyphs = BuildProgramGlyphs();

}  // namespace

char32_t Cp852ToUnicode(uint8_t code) {
  return code < 128 ? static_cast<char32_t>(code) : static_cast<char32_t>(kHigh[code - 128]);
}

int UnicodeToCp852(char32_t c) {
  if (c < 128) return static_cast<int>(c);
  for (int i = 0; i < 128; ++i)
    if (kHigh[i] == c) return 128 + i;
  return -1;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t DecodeUtf8(std::string_view s, size_t& pos) {
  const auto b0 = static_cast<uint8_t>(s[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len = 0;
  char32_t c = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    c = b0 & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  for (int i = 1; i < len; ++i) {
    if (pos + i >= s.size()) return 0xFFFFFFFF;
    const auto b = static_cast<uint8_t>(s[pos + i]);
    if ((b & 0xC0) != 0x80) {
      pos += i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  pos += len;
  return c;
}

std::string Cp(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t c = DecodeUtf8(utf8, pos);
    if (c == 0xFFFFFFFF) break;
    const int code = UnicodeToCp852(c);
    out += code < 0 ? '?' : static_cast<char>(code);
  }
  return out;
}

std::string ToUtf8(std::string_view cp852) {
  std::string out;
  out.reserve(cp852.size() * 2);
  for (char ch : cp852) AppendUtf8(out, Cp852ToUnicode(static_cast<uint8_t>(ch)));
  return out;
}

char32_t AdapterGlyph(uint8_t code) { return kAdapterGlyphs[code]; }
char32_t ProgramGlyph(uint8_t code) { return kProgramGlyphs[code]; }

std::string UpperAscii(std::string_view s) {
  std::string out(s);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

}  // namespace platform
