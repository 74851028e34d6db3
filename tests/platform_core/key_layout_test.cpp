#include "platform/key_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"

namespace platform {
namespace {

// One key each: what the layout types, then the course's Czech character
// at the same place (UTF-8, two characters).
using KeyPairs = std::vector<const char*>;

// The US layout, every key without and with Shift.
const KeyPairs kUsKeys = {
    "`;", "1+", "2ě", "3š", "4č", "5ř", "6ž", "7ý", "8á", "9í", "0é", "-=", "=´",
    "qq", "ww", "ee", "rr", "tt", "yz", "uu", "ii", "oo", "pp", "[ú", "])", "\\¨",
    "aa", "ss", "dd", "ff", "gg", "hh", "jj", "kk", "ll", ";ů", "'§",
    "zy", "xx", "cc", "vv", "bb", "nn", "mm", ",,", "..", "/-",
    "~°", "!1", "@2", "#3", "$4", "%5", "^6", "&7", "*8", "(9", ")0", "_%", "+ˇ",
    "QQ", "WW", "EE", "RR", "TT", "YZ", "UU", "II", "OO", "PP", "{/", "}(", "|`",
    "AA", "SS", "DD", "FF", "GG", "HH", "JJ", "KK", "LL", ":\"", "\"!",
    "ZY", "XX", "CC", "VV", "BB", "NN", "MM", "<?", ">:", "?_",
};

// The UK layout where it differs from the US one; its key left of Z
// (\ and |) has no place on the course's keyboard and stays as it is.
const KeyPairs kUkKeys = {
    "#¨", "~`", "¬°", "\"2", "@!", "\\\\", "||",
    // the keys the two layouts share
    "`;", "1+", "2ě", "3š", "4č", "5ř", "6ž", "7ý", "8á", "9í", "0é", "-=", "=´",
    "yz", "[ú", "])", ";ů", "'§", "zy", "/-", "!1", "$4", "%5", "^6", "&7", "*8", "(9", ")0",
    "_%", "+ˇ", "YZ", "{/", "}(", ":\"", "ZY", "<?", ">:", "?_", "qq", "QQ", "mm", "MM",
};

std::u32string Chars(const char* utf8) {
  std::u32string out;
  const std::string_view s(utf8);
  for (size_t pos = 0; pos < s.size();) out += DecodeUtf8(s, pos);
  return out;
}

uint8_t Byte(char32_t c) { return static_cast<uint8_t>(UnicodeToCp852(c)); }

void ExpectPairs(KeyLayout layout, const KeyPairs& pairs) {
  for (const char* pair : pairs) {
    const std::u32string c = Chars(pair);
    ASSERT_EQ(c.size(), 2u) << pair;
    EXPECT_EQ(CzechKeyOf(layout, Byte(c[0])), Byte(c[1])) << KeyLayoutName(layout) << " " << pair;
  }
}

TEST(KeyLayout, EveryKeyOfTheUsAndUkLayoutsGivesTheCzechCharacterAtItsPlace) {
  std::set<char32_t> typed;
  for (const char* pair : kUsKeys) typed.insert(Chars(pair)[0]);
  for (char32_t c = '!'; c <= '~'; ++c) EXPECT_TRUE(typed.count(c)) << "US key missing from the table: " << char(c);
  ExpectPairs(KeyLayout::kUs, kUsKeys);
  ExpectPairs(KeyLayout::kUk, kUkKeys);
  // The UK Shift+3 is a £, which the key decoder hands on as a key of its
  // own: the Czech keyboard has 3 there.
  KeyTranslator uk(KeyLayout::kUk);
  std::string out;
  uk.Feed(std::string{'\0', static_cast<char>(scan::kPound)}, out);
  EXPECT_EQ(out, "3");
}

TEST(KeyLayout, CzechQwertyChangesYAndZAndWhatTheSystemComposedOfThem) {
  ExpectPairs(KeyLayout::kQwerty, {"yz", "zy", "YZ", "ZY", "ÝŹ", "ŹÝ", "źý", "ýý", "ěě", "ůů", "qq", "++"});
  EXPECT_EQ(CzechKeyOf(KeyLayout::kQwerty, 25), 26);  // Ctrl+Y is Ctrl+Z
  EXPECT_EQ(CzechKeyOf(KeyLayout::kUs, 26), 25);
  for (int k = 0; k < 256; ++k) EXPECT_EQ(CzechKeyOf(KeyLayout::kQwertz, static_cast<uint8_t>(k)), k);
}

TEST(KeyLayout, NamesInAnyCase) {
  EXPECT_EQ(KeyLayoutByName("us"), KeyLayout::kUs);
  EXPECT_EQ(KeyLayoutByName("UK"), KeyLayout::kUk);
  EXPECT_EQ(KeyLayoutByName("Qwerty"), KeyLayout::kQwerty);
  EXPECT_EQ(KeyLayoutByName("qwertz"), KeyLayout::kQwertz);
  for (const char* bad : {"", "de", "usa", "qwert"}) EXPECT_FALSE(KeyLayoutByName(bad)) << bad;
  for (KeyLayout l : {KeyLayout::kQwertz, KeyLayout::kQwerty, KeyLayout::kUs, KeyLayout::kUk})
    EXPECT_EQ(KeyLayoutByName(KeyLayoutName(l)), l);
}

std::string Translate(KeyLayout layout, std::string_view typedUtf8) {
  KeyTranslator t(layout);
  std::string out;
  t.Feed(Cp(typedUtf8), out);
  return ToUtf8(out);
}

TEST(KeyLayout, DeadKeysComposeAsTheCzechLayoutDoes) {
  struct Case {
    const char* typed;  // on the US layout: = is ´, + is ˇ, ~ is °
    const char* gives;
  };
  const Case cases[] = {
      {"=e", "é"}, {"=E", "É"}, {"=a=i=o=u=z", "áíóúý"}, {"=A=I=O=U=Z", "ÁÍÓÚÝ"},
      {"=c=l=n=r=s=y", "ćĺńŕśź"},
      {"+c", "č"}, {"+C", "Č"}, {"+d+e+n+r+s+t+y+l", "ďěňřšťžľ"}, {"+D+E+N+R+S+T+Y+L", "ĎĚŇŘŠŤŽĽ"},
      {"~u", "ů"}, {"~U", "Ů"},
      // a dead key then the space bar gives the accent itself
      {"= ", "´"}, {"+ ", "ˇ"}, {"~ ", "°"},
      // a letter it cannot take: both
      {"=x", "´x"}, {"+a", "ˇa"}, {"~e", "°e"}, {"=1", "´+"}, {"==", "´´"}, {"=+e", "´ˇe"},
      // the key after a dead key is translated too: US y is the Czech z
      {"+y", "ž"}, {"=z", "ý"},
      // Backspace takes the accent back; Enter, Esc and Ctrl+Backspace drop it
      {"=\be", "e"}, {"=\r", "\r"}, {"+\x1b", "\x1b"}, {"=\x7f", "\x7f"},
      {"a=", "a"},  // the accent waits for its letter
  };
  for (const Case& c : cases) EXPECT_EQ(Translate(KeyLayout::kUs, c.typed), c.gives) << c.typed;
  // The same keys on the UK layout; a Czech QWERTY system composes by
  // itself and gives the accent only when it could not, with the letter.
  EXPECT_EQ(Translate(KeyLayout::kUk, "=e+c+Y¬U"), "éčŽŮ");
  EXPECT_EQ(Translate(KeyLayout::kQwerty, "éčˇY"), "éčŽ");
  // Untranslated, the accents are characters like any other.
  EXPECT_EQ(Translate(KeyLayout::kQwertz, "´eˇc"), "´eˇc");
}

TEST(KeyLayout, ExtendedKeysPassUnchangedAndDropAWaitingAccent) {
  KeyTranslator us(KeyLayout::kUs);
  std::string out;
  us.Feed(std::string{'=', '\0', 'y', 'e', '\0', scan::kLeft}, out);  // scan code 'y' is no letter
  EXPECT_EQ(out, (std::string{'\0', 'y', 'e', '\0', scan::kLeft}));
  // The £ key means nothing to the other layouts.
  for (KeyLayout l : {KeyLayout::kQwertz, KeyLayout::kUs, KeyLayout::kQwerty}) {
    KeyTranslator t(l);
    out.clear();
    t.Feed(std::string{'\0', static_cast<char>(scan::kPound), 'a'}, out);
    EXPECT_EQ(out, "a") << KeyLayoutName(l);
  }
}

// The test back end feeds its script through the same translator: a dead
// key is no key yet, and the letter comes when it is pressed.
TEST(KeyLayout, TheHeadlessKeyboardTranslatesAndTimesComposedKeys) {
  HeadlessPlatform p;
  p.SetKeyLayout(KeyLayout::kUs);
  p.Press('=', 100).Press('e', 150).Press('2', 100);
  p.AdvanceMs(120);
  EXPECT_FALSE(p.KeyPressed());  // the accent alone
  EXPECT_FALSE(p.WaitForKey(100));
  EXPECT_TRUE(p.WaitForKey(100));
  EXPECT_EQ(p.NowMs(), 250);
  EXPECT_EQ(p.ReadKey(), Byte(U'é'));
  EXPECT_EQ(p.ReadKey(), Byte(U'ě'));
  EXPECT_EQ(p.NowMs(), 350);
}

}  // namespace
}  // namespace platform
