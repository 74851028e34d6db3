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

// The colour as the terminal holds it, in the form our bytes should give.
std::string Describe(const VTermColor& c) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&c)) return "default fg";
  if (VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default bg";
  if (VTERM_COLOR_IS_INDEXED(&c)) return "index " + std::to_string(c.indexed.idx);
  char buf[16];
  snprintf(buf, sizeof buf, "#%02x%02x%02x", c.rgb.red, c.rgb.green, c.rgb.blue);
  return buf;
}

std::string Expected(Rgb6 c, ColourMode mode) {
  const uint32_t rgb = Rgb8(c);
  if (mode == ColourMode::Xterm256)
    return "index " + std::to_string(NearestXterm256(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
  if (mode == ColourMode::Ansi16)
    return "index " + std::to_string(NearestAnsi16(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF));
  char buf[16];
  snprintf(buf, sizeof buf, "#%06x", rgb);
  return buf;
}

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
}

VTermOracle::~VTermOracle() { vterm_free(vt_); }

void VTermOracle::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string VTermOracle::Mismatch(const TextScreen& screen, const VideoAdapter& video, ColourMode mode, int left,
                                  int top) const {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col) {
      VTermScreenCell seen{};
      vterm_screen_get_cell(screen_, VTermPos{top + row - 1, left + col - 1}, &seen);
      const Cell c = screen.ReadCell(col, row);
      const int bg = video.blink ? (c.attr >> 4) & 7 : c.attr >> 4;
      const Look want = LookOf(video.GlyphOf(c.ch, c.attr), Expected(video.ColourOf(c.attr & 15), mode),
                               Expected(video.ColourOf(bg), mode), video.blink && (c.attr & 0x80));
      const Look got = LookOf(seen.chars[0] == 0 ? U' ' : seen.chars[0], Describe(seen.fg), Describe(seen.bg),
                              seen.attrs.blink);
      if (!(got == want))
        return "(" + std::to_string(col) + "," + std::to_string(row) + ") " + got.Describe() +
               " != " + want.Describe();
    }
  return "";
}

std::string VTermOracle::SurroundMismatch(const VideoAdapter& video, ColourMode mode, int left, int top) const {
  const std::string want = Expected(video.dac[video.border], mode);
  for (int row = 0; row < rows_; ++row)
    for (int col = 0; col < cols_; ++col) {
      if (row >= top && row < top + kScreenRows && col >= left && col < left + kScreenCols) continue;
      VTermScreenCell seen{};
      vterm_screen_get_cell(screen_, VTermPos{row, col}, &seen);
      const Look got = LookOf(seen.chars[0] == 0 ? U' ' : seen.chars[0], Describe(seen.fg), Describe(seen.bg),
                              seen.attrs.blink);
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
