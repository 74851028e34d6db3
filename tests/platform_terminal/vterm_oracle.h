// libvterm as the terminal that reads our bytes: what would a user see?
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "platform/terminal/frame.h"
#include "platform/video.h"

struct VTerm;
struct VTermScreen;

namespace platform::terminal {

class VTermOracle {
 public:
  VTermOracle(int rows = kScreenRows, int cols = kScreenCols);
  ~VTermOracle();
  VTermOracle(const VTermOracle&) = delete;
  VTermOracle& operator=(const VTermOracle&) = delete;

  // The palette sequences (OSC 4, OSC 104, and the Linux console's
  // ESC ] P and ESC ] R, which libvterm does not know) load the palette
  // kept here.
  void Feed(std::string_view bytes);

  // "" when every cell looks as the adapter shows the screen's cell (the
  // screen's top-left corner at the terminal's (left, top), 0-based):
  // the same glyph, colours and blinking, or, for a cell without ink (a
  // blank, a glyph in its background colour, a steady full block), a blank
  // in the same colour. Else the first difference. With a palette load the
  // colours are the loaded palette's, exactly the adapter's; on the Linux
  // console a bright background shows dark, so it is a difference.
  std::string Mismatch(const TextScreen& screen, const VideoAdapter& video, ColourMode mode, int left = 0,
                       int top = 0, PaletteLoad load = PaletteLoad::None) const;
  // "" when every cell outside the 80x25 area at (left, top) is a blank
  // in the adapter's border colour.
  std::string SurroundMismatch(const VideoAdapter& video, ColourMode mode, int left, int top,
                               PaletteLoad load = PaletteLoad::None) const;
  // The colour loaded into ANSI slot 0..15; -1: the terminal's own.
  int64_t Slot(int slot) const { return palette_[slot & 15]; }
  std::string RowText(int row) const;  // 1-based, UTF-8, the whole width

  int CursorCol() const;  // 1-based
  int CursorRow() const;
  // Kept up to date by libvterm's callbacks.
  bool cursorVisible = true;
  int damagedCells = 0;  // cells the bytes fed so far have touched

 private:
  int rows_, cols_;
  int64_t palette_[16] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  VTerm* vt_;
  VTermScreen* screen_;
};

}  // namespace platform::terminal
