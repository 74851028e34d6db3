#include "vterm_oracle.h"

#include <vterm.h>

#include "platform/cp852.h"

namespace platform::terminal {
namespace {

int OnDamage(VTermRect r, void* user) {
  static_cast<VTermOracle*>(user)->damagedCells += (r.end_row - r.start_row) * (r.end_col - r.start_col);
  return 1;
}

int OnTermProp(VTermProp prop, VTermValue* val, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<VTermOracle*>(user)->cursorVisible = val->boolean;
  return 1;
}

const VTermScreenCallbacks kCallbacks = {
    OnDamage, nullptr, nullptr, OnTermProp, nullptr, nullptr, nullptr, nullptr,
};

uint32_t Rgb8(Rgb6 c) {
  return (uint32_t{Scale6To8(c.r)} << 16) | (uint32_t{Scale6To8(c.g)} << 8) | Scale6To8(c.b);
}

std::string Hex(uint32_t rgb) {
  char buf[16];
  snprintf(buf, sizeof buf, "#%06x", rgb & 0xFFFFFF);
  return buf;
}

// The colour the terminal should show for ink (or paper, ink < 0) of
// RGB colour paper.
std::string Expected(int64_t ink, uint32_t paper, ColourMode mode, PaletteLoad load) {
  const uint32_t rgb = ink < 0 ? paper : static_cast<uint32_t>(ink);
  if (mode == ColourMode::Xterm256)
    return "index " + std::to_string(NearestXterm256(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
  if (mode == ColourMode::Ansi16 && load == PaletteLoad::None) {
    if (ink < 0) return "index " + std::to_string(NearestAnsi16(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
    return "index " + std::to_string(ReadableAnsi16(rgb, paper).ink);
  }
  return Hex(rgb);
}

int OnOsc(const char* command, size_t length, void* user) {
  auto* palette = static_cast<int64_t*>(user);
  const std::string s(command, length);
  if (s == "104") {
    for (int i = 0; i < 16; ++i) palette[i] = -1;
    return 1;
  }
  int slot = 0;
  unsigned r = 0, g = 0, b = 0;
  if (sscanf(s.c_str(), "4;%d;rgb:%2x/%2x/%2x", &slot, &r, &g, &b) == 4 && slot >= 0 && slot < 16) {
    palette[slot] = (r << 16) | (g << 8) | b;
    return 1;
  }
  return 0;
}

// The colour as the terminal holds it, in the form our bytes should give.
std::string Describe(const VTermColor& c, const int64_t* palette, PaletteLoad load, bool paper) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c)) return "default fg";
  if (VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default bg";
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    const int i = c.indexed.idx;
    if (load == PaletteLoad::None || i >= 16) return "index " + std::to_string(i);
    if (load == PaletteLoad::LinuxConsole && paper && i >= 8)
      return "bright background " + std::to_string(i) + " (the console shows it dark)";
    return palette[i] < 0 ? "unloaded slot " + std::to_string(i) : Hex(static_cast<uint32_t>(palette[i]));
  }
  char buf[16];
  snprintf(buf, sizeof buf, "#%02x%02x%02x", c.rgb.red, c.rgb.green, c.rgb.blue);
  return buf;
}

const VTermParserCallbacks kFallbacks = {nullptr, nullptr, nullptr, nullptr, OnOsc, nullptr, nullptr};

// A cell as a person sees it: a blank of one colour, or a glyph in its
// colours.
struct Look {
  char32_t glyph;
  std::string fg, bg;
  bool blink;
  bool operator==(const Look&) const = default;
  std::string Describe() const {
    if (glyph == U' ') return "blank in " + bg;
    return "glyph " + std::to_string(glyph) + " in " + fg + " on " + bg + (blink ? " blinking" : "");
  }
};

Look LookOf(char32_t glyph, std::string fg, std::string bg, bool blink) {
  if (glyph == 0x2588 && !blink) return Look{U' ', "", fg, false};
  if (glyph == U' ' || glyph == 0xA0 || fg == bg) return Look{U' ', "", bg, false};
  return Look{glyph, fg, bg, blink};
}

}  // namespace

VTermOracle::VTermOracle(int rows, int cols) : rows_(rows), cols_(cols), vt_(vterm_new(rows, cols)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
  vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, palette_);
}

VTermOracle::~VTermOracle() { vterm_free(vt_); }

void VTermOracle::Feed(std::string_view bytes) {
  std::string rest;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const std::string_view at = bytes.substr(i);
    if (at.starts_with("\x1b]R")) {
      for (int k = 0; k < 16; ++k) palette_[k] = -1;
      i += 2;
    } else if (at.starts_with("\x1b]P") && at.size() >= 10) {
      const std::string digits(at.substr(3, 7));
      palette_[std::stoi(digits.substr(0, 1), nullptr, 16)] = std::stoi(digits.substr(1), nullptr, 16);
      i += 9;
    } else {
      rest += bytes[i];
    }
  }
  vterm_input_write(vt_, rest.data(), rest.size());
  vterm_screen_flush_damage(screen_);
}

std::string VTermOracle::Mismatch(const TextScreen& screen, const VideoAdapter& video, ColourMode mode, int left,
                                  int top, PaletteLoad load) const {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col) {
      VTermScreenCell seen{};
      vterm_screen_get_cell(screen_, VTermPos{top + row - 1, left + col - 1}, &seen);
      const Cell c = screen.ReadCell(col, row);
      const int bg = video.blink ? (c.attr >> 4) & 7 : c.attr >> 4;
      const uint32_t ink = Rgb8(video.ColourOf(c.attr & 15)), paper = Rgb8(video.ColourOf(bg));
      const char32_t glyph = video.GlyphOf(c.ch, c.attr);
      const bool blink = video.blink && (c.attr & 0x80);
      // A steady full block is a blank in its ink as background.
      const Look want =
          glyph == 0x2588 && !blink
              ? Look{U' ', "", Expected(-1, ink, mode, load), false}
              : LookOf(glyph, Expected(ink, paper, mode, load), Expected(-1, paper, mode, load), blink);
      const Look got = LookOf(seen.chars[0] == 0 ? U' ' : seen.chars[0], Describe(seen.fg, palette_, load, false),
                              Describe(seen.bg, palette_, load, true), seen.attrs.blink);
      if (!(got == want))
        return "(" + std::to_string(col) + "," + std::to_string(row) + ") " + got.Describe() +
               " != " + want.Describe();
    }
  return "";
}

std::string VTermOracle::SurroundMismatch(const VideoAdapter& video, ColourMode mode, int left, int top,
                                          PaletteLoad load) const {
  const std::string want = Expected(-1, Rgb8(video.dac[video.border]), mode, load);
  for (int row = 0; row < rows_; ++row)
    for (int col = 0; col < cols_; ++col) {
      if (row >= top && row < top + kScreenRows && col >= left && col < left + kScreenCols) continue;
      VTermScreenCell seen{};
      vterm_screen_get_cell(screen_, VTermPos{row, col}, &seen);
      const Look got = LookOf(seen.chars[0] == 0 ? U' ' : seen.chars[0], Describe(seen.fg, palette_, load, false),
                              Describe(seen.bg, palette_, load, true), seen.attrs.blink);
      if (!(got == Look{U' ', "", want, false}))
        return "surround (" + std::to_string(col) + "," + std::to_string(row) + ") " + got.Describe() +
               " != blank in " + want;
    }
  return "";
}

std::string VTermOracle::RowText(int row) const {
  std::string out;
  for (int col = 0; col < cols_; ++col) {
    VTermScreenCell seen{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col}, &seen);
    AppendUtf8(out, seen.chars[0] == 0 ? U' ' : seen.chars[0]);
  }
  return out;
}

int VTermOracle::CursorCol() const {
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.col + 1;
}

int VTermOracle::CursorRow() const {
  VTermPos p{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
  return p.row + 1;
}

}  // namespace platform::terminal
