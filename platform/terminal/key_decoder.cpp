#include "platform/terminal/key_decoder.h"

#include <vector>

#include "platform/cp852.h"

namespace platform::terminal {
namespace {

constexpr size_t kMaxSequence = 64;
constexpr size_t kIncomplete = 0;
constexpr size_t kOverlong = static_cast<size_t>(-1);
constexpr char32_t kUtf8Incomplete = 0xFFFFFFFF;

void Extended(std::string& keys, uint8_t scanCode) {
  keys += '\0';
  keys += static_cast<char>(scanCode);
}

// A typed character as its CP852 key; the £ that the page lacks as a key
// of its own for the layout translator; anything else is no key.
void TypedChar(std::string& keys, char32_t c) {
  const int cp = UnicodeToCp852(c);
  if (cp > 0)
    keys += static_cast<char>(cp);
  else if (c == U'£')
    Extended(keys, scan::kPound);
}

bool Between(uint8_t b, uint8_t lo, uint8_t hi) { return b >= lo && b <= hi; }

// Numeric fields of a CSI sequence: "a:x;b;c" -> a, b, c (the first
// sub-field of each; a missing field is 0) and the second sub-fields.
struct CsiParams {
  std::vector<int> value;
  std::vector<int> sub;
  int Get(size_t i, int missing) const { return i < value.size() && value[i] > 0 ? value[i] : missing; }
};

CsiParams ParseParams(std::string_view p) {
  CsiParams out;
  out.value.push_back(0);
  out.sub.push_back(0);
  int subIndex = 0;
  for (char ch : p) {
    if (ch == ';') {
      out.value.push_back(0);
      out.sub.push_back(0);
      subIndex = 0;
    } else if (ch == ':') {
      ++subIndex;
    } else if (ch >= '0' && ch <= '9') {
      int& v = subIndex == 0 ? out.value.back() : out.sub.back();
      if (subIndex <= 1 && v < 10000000) v = v * 10 + (ch - '0');
    }
  }
  return out;
}

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4, meta 8).
bool HasCtrl(int mods) { return ((mods - 1) & 4) != 0; }
bool HasShift(int mods) { return ((mods - 1) & 1) != 0; }

// A key reported by its Unicode code and modifiers (kitty's CSI u and
// xterm's modifyOtherKeys CSI 27;m;c~).
void ModifiedKey(std::string& keys, int code, int mods) {
  const bool ctrl = HasCtrl(mods);
  switch (code) {
    case 13: keys += '\r'; return;
    case 27: keys += '\x1b'; return;
    case 9:
      if (HasShift(mods))
        Extended(keys, scan::kShiftTab);
      else
        keys += '\t';
      return;
    case 8:
    case 127: keys += static_cast<char>(ctrl ? 127 : 8); return;
    default: break;
  }
  if (ctrl) {
    if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || code == '[' ||
        code == '\\' || code == ']' || code == '^' || code == '_')
      keys += static_cast<char>(code & 31);
    else if (code == '@' || code == ' ' || code == '2')
      Extended(keys, 3);  // the PC's Ctrl+2
    return;
  }
  if (code < 32 || code > 0x10FFFF) return;
  if (HasShift(mods) && code >= 'a' && code <= 'z') code -= 32;
  TypedChar(keys, static_cast<char32_t>(code));
}

// kitty reports the keypad's keys by codes of their own (57399 KP_0 ..
// 57427 KP_BEGIN); they mean what the main keys mean.
bool KittyKeypadKey(std::string& keys, int code) {
  constexpr int kKp0 = 57399;
  if (code < kKp0 || code > kKp0 + 28) return false;
  const int k = code - kKp0;
  if (k <= 9) {
    keys += static_cast<char>('0' + k);
    return true;
  }
  static constexpr char kText[] = "./*-+\r=,";  // 57409 .. 57416
  static constexpr uint8_t kScan[] = {scan::kLeft, scan::kRight, scan::kUp,  scan::kDown, scan::kPgUp,
                                      scan::kPgDn, scan::kHome,  scan::kEnd, scan::kIns,  scan::kDel};
  if (k <= 17)
    keys += kText[k - 10];
  else if (k <= 27)
    Extended(keys, kScan[k - 18]);
  return true;  // KP_BEGIN gives nothing
}

// The arrows, Home, End and F1-F4 end both CSI and SS3 sequences alike.
bool CursorOrFunctionKey(std::string& keys, char final) {
  switch (final) {
    case 'A': Extended(keys, scan::kUp); return true;
    case 'B': Extended(keys, scan::kDown); return true;
    case 'C': Extended(keys, scan::kRight); return true;
    case 'D': Extended(keys, scan::kLeft); return true;
    case 'H': Extended(keys, scan::kHome); return true;
    case 'F': Extended(keys, scan::kEnd); return true;
    case 'P':
    case 'Q':
    case 'R':
    case 'S': Extended(keys, static_cast<uint8_t>(scan::kF1 + (final - 'P'))); return true;
    default: return false;
  }
}

void CsiKey(std::string& keys, const CsiParams& p, char final) {
  const int mods = p.Get(1, 1);
  if (p.sub.size() > 1 && p.sub[1] == 3) return;  // kitty: a key release
  if (CursorOrFunctionKey(keys, final)) return;
  switch (final) {
    case 'Z': Extended(keys, scan::kShiftTab); return;
    case 'u':
      if (!KittyKeypadKey(keys, p.Get(0, 0))) ModifiedKey(keys, p.Get(0, 0), mods);
      return;
    case '~': break;
    default: return;
  }
  const int n = p.Get(0, 0);
  switch (n) {
    case 1:
    case 7: Extended(keys, scan::kHome); return;
    case 2: Extended(keys, scan::kIns); return;
    case 3: Extended(keys, scan::kDel); return;
    case 4:
    case 8: Extended(keys, scan::kEnd); return;
    case 5: Extended(keys, HasCtrl(mods) ? scan::kCtrlPgUp : scan::kPgUp); return;
    case 6: Extended(keys, HasCtrl(mods) ? scan::kCtrlPgDn : scan::kPgDn); return;
    case 23: Extended(keys, scan::kF11); return;
    case 24: Extended(keys, scan::kF12); return;
    case 27: ModifiedKey(keys, p.Get(2, 0), mods); return;
    default: break;
  }
  if (n >= 11 && n <= 15) Extended(keys, static_cast<uint8_t>(scan::kF1 + n - 11));
  if (n >= 17 && n <= 21) Extended(keys, static_cast<uint8_t>(scan::kF1 + 5 + n - 17));
}

void Ss3Key(std::string& keys, char final) {
  if (CursorOrFunctionKey(keys, final)) return;
  switch (final) {
    case 'M': keys += '\r'; return;  // keypad Enter
    default: break;
  }
  // The keypad in application mode.
  if (final >= 'p' && final <= 'y') keys += static_cast<char>('0' + (final - 'p'));
  if (final == 'j') keys += '*';
  if (final == 'k') keys += '+';
  if (final == 'm') keys += '-';
  if (final == 'n') keys += '.';
  if (final == 'o') keys += '/';
}

// ESC [ or ESC O and what follows: returns the bytes the sequence takes,
// kIncomplete when its end has not arrived, kOverlong when it is still
// open after kMaxSequence bytes (the rest is then passed over as it
// comes). A sequence broken by a byte that cannot belong to it ends
// before that byte and gives no key.
size_t ControlSequence(std::string_view s, std::string& keys) {
  const bool csi = s[1] == '[';
  size_t i = 2;
  if (i >= s.size()) return kIncomplete;
  if (csi && s[i] == '[') {  // the Linux console's F1-F5: ESC [ [ A..E
    if (i + 1 >= s.size()) return kIncomplete;
    const auto k = static_cast<uint8_t>(s[i + 1]);
    if (Between(k, 'A', 'E')) Extended(keys, static_cast<uint8_t>(scan::kF1 + (k - 'A')));
    return Between(k, 0x20, 0x7E) ? i + 2 : i + 1;
  }
  const size_t paramStart = i;
  while (i < s.size() && Between(static_cast<uint8_t>(s[i]), 0x30, 0x3F)) ++i;
  const size_t paramEnd = i;
  while (i < s.size() && Between(static_cast<uint8_t>(s[i]), 0x20, 0x2F)) ++i;
  // Decided by the bytes alone, whether the end came in the same read or
  // not, so that how the bytes were split never changes the keys.
  if (i >= kMaxSequence) return kOverlong;
  if (i >= s.size()) return kIncomplete;
  const auto final = static_cast<uint8_t>(s[i]);
  if (!Between(final, 0x40, 0x7E)) return i;
  const std::string_view params = s.substr(paramStart, paramEnd - paramStart);
  const bool plain = paramEnd == i && (params.empty() || Between(static_cast<uint8_t>(params[0]), '0', ';'));
  if (plain) {
    if (csi)
      CsiKey(keys, ParseParams(params), static_cast<char>(final));
    else
      Ss3Key(keys, static_cast<char>(final));
  }
  // Private-marker and intermediate-byte sequences (replies, mouse) give
  // no key.
  return i + 1;
}

}  // namespace

size_t KeyDecoder::DecodePlain(std::string_view s, std::string& keys) const {
  const auto b = static_cast<uint8_t>(s[0]);
  if (b == 0x7F || b == 0x08) {
    keys += static_cast<char>(b == erase_ ? 8 : 127);
    return 1;
  }
  if (b == '\r' || b == '\n') {
    keys += '\r';
    return 1;
  }
  if (b == 0) {  // Ctrl+Space / Ctrl+2: the PC reports it as extended 3
    Extended(keys, 3);
    return 1;
  }
  if (b < 0x80) {
    keys += static_cast<char>(b);
    return 1;
  }
  size_t pos = 0;
  const char32_t c = DecodeUtf8(s, pos);
  if (c == kUtf8Incomplete) return kIncomplete;
  if (c >= 0x80 && c != 0xFFFD) TypedChar(keys, c);
  return pos;
}

size_t KeyDecoder::DecodeOne(std::string_view s, std::string& keys) const {
  if (s[0] != '\x1b') return DecodePlain(s, keys);
  if (s.size() < 2) return kIncomplete;
  if (s[1] == '[' || s[1] == 'O') return ControlSequence(s, keys);
  if (s[1] == '\x1b') {  // Esc typed twice, or Esc before a sequence
    keys += '\x1b';
    return 1;
  }
  // Alt+key: the key itself.
  const size_t n = DecodePlain(s.substr(1), keys);
  return n == kIncomplete ? kIncomplete : n + 1;
}

void KeyDecoder::Feed(std::string_view bytes, std::string& keys) {
  pending_.append(bytes);
  const std::string_view s = pending_;
  size_t pos = 0;
  while (pos < s.size()) {
    if (skipping_) {
      const auto b = static_cast<uint8_t>(s[pos]);
      if (b < 0x20) {
        skipping_ = false;
        continue;
      }
      ++pos;
      if (Between(b, 0x40, 0x7E)) skipping_ = false;
      continue;
    }
    const size_t n = DecodeOne(s.substr(pos), keys);
    if (n == kIncomplete) break;
    if (n == kOverlong) {
      skipping_ = true;
      pos += kMaxSequence;
      continue;
    }
    pos += n;
  }
  pending_.erase(0, pos);
}

void KeyDecoder::Flush(std::string& keys) {
  if (pending_ == "\x1b")
    keys += '\x1b';
  else if (pending_ == "\x1b[" || pending_ == "\x1bO")
    keys += pending_[1];
  pending_.clear();
  skipping_ = false;
}

}  // namespace platform::terminal
