#include "platform/key_layout.h"

#include <array>

#include "platform/cp852.h"
#include "platform/keys.h"

namespace platform {
namespace {

// The typing keys row by row, as one string per layout and Shift state:
// the digit row (13 keys from the one left of 1), the top letter row (12),
// the key above Enter (next to Enter on a UK keyboard), the home row (11),
// the bottom row (10). The Czech rows are the course's keyboard picture.
struct Rows {
  const char* plain;
  const char* shifted;
};
constexpr Rows kCzech = {";+ěščřžýáíé=´qwertzuiopú)¨asdfghjklů§yxcvbnm,.-",
                         "°1234567890%ˇQWERTZUIOP/(`ASDFGHJKL\"!YXCVBNM?:_"};
constexpr Rows kUs = {"`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./",
                      "~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?"};
constexpr Rows kUk = {"`1234567890-=qwertyuiop[]#asdfghjkl;'zxcvbnm,./",
                      "¬!\"£$%^&*()_+QWERTYUIOP{}~ASDFGHJKL:@ZXCVBNM<>?"};

using platform::key::kCtrlY, platform::key::kCtrlZ;

struct Table {
  std::array<uint8_t, 256> to{};
  uint8_t pound = 0;  // what the UK Shift+3 gives (code page 852 has no £)
};

std::u32string Decode(std::string_view utf8) {
  std::u32string out;
  for (size_t pos = 0; pos < utf8.size();) out += DecodeUtf8(utf8, pos);
  return out;
}

void Map(Table& t, char32_t from, char32_t to) {
  if (from == U'£') {
    t.pound = static_cast<uint8_t>(UnicodeToCp852(to));
    return;
  }
  t.to[static_cast<uint8_t>(UnicodeToCp852(from))] = static_cast<uint8_t>(UnicodeToCp852(to));
}

Table Identity() {
  Table t;
  for (int i = 0; i < 256; ++i) t.to[i] = static_cast<uint8_t>(i);
  return t;
}

// Every translating layout has y where the course has z: Ctrl+Y and
// Ctrl+Z change places too.
void SwapCtrlYz(Table& t) {
  t.to[kCtrlY] = kCtrlZ;
  t.to[kCtrlZ] = kCtrlY;
}

Table PositionTable(const Rows& rows) {
  Table t = Identity();
  for (auto [from, to] : {std::pair{rows.plain, kCzech.plain}, {rows.shifted, kCzech.shifted}}) {
    const std::u32string a = Decode(from), b = Decode(to);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) Map(t, a[i], b[i]);
  }
  SwapCtrlYz(t);
  return t;
}

// A Czech QWERTY system composes the dead keys itself, with y and z where
// its own layout has them: what it made of the course's keys is mapped
// back. A ý may come from the ý key or from ´ and y: it stays ý.
Table QwertyTable() {
  Table t = Identity();
  for (auto [a, b] : {std::pair{U'y', U'z'}, {U'Y', U'Z'}, {U'Ý', U'Ź'}}) {
    Map(t, a, b);
    Map(t, b, a);
  }
  SwapCtrlYz(t);
  Map(t, U'ź', U'ý');
  return t;
}

const Table& TableOf(KeyLayout layout) {
  static const std::array<Table, 4> tables = {Identity(), QwertyTable(), PositionTable(kUs), PositionTable(kUk)};
  return tables[static_cast<size_t>(layout)];
}

struct Composer {
  std::array<uint8_t, 256> acute{}, caron{}, ring{};
};

const Composer& Compositions() {
  static const Composer composer = [] {
    Composer c;
    auto fill = [](std::array<uint8_t, 256>& to, std::string_view pairs) {
      const std::u32string s = Decode(pairs);
      for (size_t i = 0; i + 1 < s.size(); i += 2)
        to[static_cast<uint8_t>(UnicodeToCp852(s[i]))] = static_cast<uint8_t>(UnicodeToCp852(s[i + 1]));
    };
    fill(c.acute, "aáeéiíoóuúyýcćlĺnńrŕsśzźAÁEÉIÍOÓUÚYÝCĆLĹNŃRŔSŚZŹ");
    fill(c.caron, "cčdďeělľnňrřsštťzžCČDĎEĚLĽNŇRŘSŠTŤZŽ");
    fill(c.ring, "uůUŮ");
    return c;
  }();
  return composer;
}

bool IsDead(uint8_t ch) { return ch == kDeadAcute || ch == kDeadCaron || ch == kDeadRing; }

}  // namespace

std::optional<KeyLayout> KeyLayoutByName(std::string_view name) {
  const std::string n = UpperAscii(name);
  if (n == "QWERTZ") return KeyLayout::kQwertz;
  if (n == "QWERTY") return KeyLayout::kQwerty;
  if (n == "US") return KeyLayout::kUs;
  if (n == "UK") return KeyLayout::kUk;
  return std::nullopt;
}

const char* KeyLayoutName(KeyLayout layout) {
  switch (layout) {
    case KeyLayout::kQwerty: return "qwerty";
    case KeyLayout::kUs: return "us";
    case KeyLayout::kUk: return "uk";
    case KeyLayout::kQwertz: break;
  }
  return "qwertz";
}

char KeyLayoutMark(KeyLayout layout) {
  switch (layout) {
    case KeyLayout::kQwerty: return 'Y';
    case KeyLayout::kUs: return 'A';
    case KeyLayout::kUk: return 'B';
    case KeyLayout::kQwertz: break;
  }
  return ' ';
}

uint8_t CzechKeyOf(KeyLayout layout, uint8_t key) { return TableOf(layout).to[key]; }

uint8_t ComposeDead(uint8_t dead, uint8_t ch) {
  const Composer& c = Compositions();
  switch (dead) {
    case kDeadAcute: return c.acute[ch];
    case kDeadCaron: return c.caron[ch];
    case kDeadRing: return c.ring[ch];
    default: return 0;
  }
}

void KeyTranslator::Feed(uint8_t key, std::string& out) {
  if (layout_ == KeyLayout::kQwertz && !scanNext_ && key != 0) {
    out += static_cast<char>(key);
    return;
  }
  if (scanNext_) {
    scanNext_ = false;
    if (key != scan::kPound) {
      dead_ = 0;
      out += '\0';
      out += static_cast<char>(key);
      return;
    }
    // Typed text that code page 852 lacks: only the UK layout has a use for it.
    key = TableOf(layout_).pound;
    if (key == 0) return;
  } else if (key == 0) {
    scanNext_ = true;
    return;
  } else {
    key = CzechKeyOf(layout_, key);
  }
  if (layout_ == KeyLayout::kQwertz) {
    out += static_cast<char>(key);
    return;
  }
  if (dead_ != 0) {
    const uint8_t accent = dead_;
    dead_ = 0;
    if (key == platform::key::kBackspace) return;  // Backspace takes the accent back
    if (key == ' ') {
      out += static_cast<char>(accent);
    } else if (key < 32 || key == platform::key::kCtrlBackspace) {
      out += static_cast<char>(key);  // Enter, Esc, Tab, Ctrl+Backspace: the accent is dropped
    } else if (const uint8_t letter = ComposeDead(accent, key)) {
      out += static_cast<char>(letter);
    } else {
      out += static_cast<char>(accent);
      out += static_cast<char>(key);
    }
    return;
  }
  if (IsDead(key)) {
    dead_ = key;
    return;
  }
  out += static_cast<char>(key);
}

}  // namespace platform
