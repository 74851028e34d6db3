/*
 * Checks the conversion between code page 852, Unicode and UTF-8, and the glyphs shown for
 * character codes. The table is compared with the system's iconv as an independent source, and
 * broken UTF-8 is decoded step by step. The later tests cover the program font's own pictures,
 * their width on a terminal, and the adapter's choice between a loaded picture and the font.
 */
#include "platform/cp852.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cwchar>

#include "platform/video.h"

namespace {

// Returns an empty string both when iconv lacks the code page and when the code cannot be
// converted. outLeft shrinks as bytes are written, so the result's length is 8 - outLeft.
std::string IconvCp852ToUtf8(uint8_t code) {
  iconv_t cd = iconv_open("UTF-8", "CP852");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[1] = {static_cast<char>(code)};
  char out[8] = {};
  char* inp = in;
  char* outp = out;
  size_t inLeft = 1, outLeft = sizeof out;
  const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return {};
  return std::string(out, sizeof out - outLeft);
}

TEST(Cp852, TableAgreesWithTheSystemIconv) {
  // "A" is the same in both encodings, so any other result means that the converter is unavailable
  // and the comparison would prove nothing.
  if (IconvCp852ToUtf8('A') != "A") GTEST_SKIP() << "iconv has no CP852";
  for (int code = 32; code < 256; ++code) {
    if (code == 127) continue;
    std::string mine;
    platform::AppendUtf8(mine, platform::Cp852ToUnicode(static_cast<uint8_t>(code)));
    EXPECT_EQ(mine, IconvCp852ToUtf8(static_cast<uint8_t>(code))) << "code " << code;
    // The way back must give the same code, which also means that no two codes tested here may
    // share a character.
    EXPECT_EQ(platform::UnicodeToCp852(platform::Cp852ToUnicode(static_cast<uint8_t>(code))), code);
  }
}

TEST(Cp852, ConvertsCzechTextBothWays) {
  const std::string cp = platform::Cp("Řádné ukončení – ů");
  EXPECT_EQ(cp, std::string("\xFC\xA0" "dn\x82 ukon\x9F" "en\xA1 ? \x85"));  // the dash has no code
  EXPECT_EQ(platform::ToUtf8(platform::Cp("Žluťoučký kůň")), "Žluťoučký kůň");
  EXPECT_EQ(platform::ToUtf8("a\r\nb"), "a\r\nb");
}

TEST(Cp852, DecodeUtf8ReportsBrokenAndIncompleteSequences) {
  // pos moves on with each call. The stray 0xFF gives U+FFFD and decoding goes on with "y"; the
  // lone lead byte at the end gives the separate value 0xFFFFFFFF, so a cut sequence can be told
  // from a broken one.
  std::string s = "\xC5\x99x\xFFy\xC5";
  size_t pos = 0;
  EXPECT_EQ(platform::DecodeUtf8(s, pos), U'ř');
  EXPECT_EQ(platform::DecodeUtf8(s, pos), U'x');
  EXPECT_EQ(platform::DecodeUtf8(s, pos), 0xFFFDu);
  EXPECT_EQ(platform::DecodeUtf8(s, pos), U'y');
  EXPECT_EQ(platform::DecodeUtf8(s, pos), 0xFFFFFFFFu);
}

// A glyph of two cells would shift the rest of the row on a terminal.
TEST(Cp852, EveryGlyphTakesOneTerminalCell) {
  // wcwidth depends on the locale, and in the default "C" locale it would not know these
  // characters.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  for (int code = 0; code < 256; ++code) {
    for (char32_t g : {platform::AdapterGlyph(static_cast<uint8_t>(code)),
                       platform::ProgramGlyph(static_cast<uint8_t>(code))}) {
      EXPECT_EQ(wcwidth(static_cast<wchar_t>(g)), 1) << "code " << code << " glyph U+" << std::hex
                                                      << static_cast<unsigned>(g);
    }
  }
}

// The codes the screens write for the program font's own pictures and
// letters, and what a terminal shows for them.
TEST(Cp852, ProgramFontShowsItsOwnGlyphsForTheCodesTheScreensUse) {
  // codes is a std::string because one entry contains a zero byte; that entry passes its length of
  // 8, or it would end at the zero.
  struct Case {
    const char* use;
    std::string codes;
    const char* shown;
  } cases[] = {
      {"completion estimate", "\xF6 6'98", "± 6'98"},
      {"Ctrl+K, first row", std::string("\x17\x05\x06\x06 \x00\xF7\x14", 8), "KILL ’EM"},
      {"Ctrl+K, second row", "\x15\x06\x06\x16\x16\x16", "ALL..."},
      {"hourglass, top row", "\xD7\xCF", "◥◤"},
      {"hourglass, bottom row", "\xD0\xD1", "◢◣"},
      {"grades 1 to 5", "\xF0\xF1\xF2\xF4\xFA", "12345"},
      {"free slot", "\x10 volno \x11", "► volno ◄"},
      {"typed space, Enter, Backspace", "\x01\x02\x03", "␣↵←"},
      {"password change", "Zm\xD8na\x13", "Změna‼"},
      {"limit exceeded, rhythm, pace", "\x0C\xB0\xB1", "✗♪»"},
      {"errors left, minutes", "\xB8" "3\xB6 5\xDD", "‹3› 5′"},
      {"progress chart: dot, up arrow, circle, square", "\x04\x0E\xBE\xFE", "·↑●■"},
      {"menu mark, lesson kind, exit mark", "\x0B\xBD\xEE", "◆◄♦"},
      {"keyboard keys", "\x11\xC4\xD9 \x11\xC4", "◄─┘ ◄─"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (char code : c.codes) platform::AppendUtf8(shown, platform::ProgramGlyph(static_cast<uint8_t>(code)));
    EXPECT_EQ(shown, c.shown) << c.use;
  }
}

TEST(VideoAdapter, PictureShowsOnlyForDarkForegroundsAtItsCodes) {
  platform::VideoAdapter v;
  v.LoadProgramFont();
  // The picture covers the codes 80 to 255, which makes 176 glyphs of 14 bytes, one byte per pixel
  // row. Code 81 is glyph 1 and starts at byte 14.
  uint8_t glyphs[176 * 14] = {};
  for (int row = 0; row < 14; ++row) glyphs[row] = 0xFF;     // glyph 0 full
  for (int row = 0; row < 7; ++row) glyphs[14 + row] = 0xF0;  // glyph 1 top-left
  v.LoadPicture(glyphs);
  EXPECT_EQ(v.GlyphOf(80, 0x70), U'\u2588');
  // Glyph 1 has the left four pixels set in its upper seven rows, so the upper left quarter block
  // stands for it.
  EXPECT_EQ(v.GlyphOf(81, 0x77), U'\u2598');
  EXPECT_EQ(v.GlyphOf(80, 0x78), U'P');   // bright foreground: the font
  EXPECT_EQ(v.GlyphOf(79, 0x70), U'O');   // below the picture's codes
  EXPECT_EQ(v.GlyphOf(0xBE, 0x7F), U'\u25CF');
  // Setting the text mode drops both the picture and the program font: code 80 is a letter again
  // and 0xBE its code page character.
  v.SetTextMode3();
  EXPECT_EQ(v.GlyphOf(80, 0x70), U'P');
  EXPECT_EQ(v.GlyphOf(0xBE, 0x7F), U'ż');
  EXPECT_EQ(v.ColourOf(6), (platform::Rgb6{42, 21, 0}));
  EXPECT_EQ(v.ColourOf(9), (platform::Rgb6{21, 21, 63}));
}

}  // namespace
