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

  void Feed(std::string_view bytes);

  // "" when every cell looks as the adapter shows the screen's cell (the
  // screen's top-left corner at the terminal's (left, top), 0-based):
  // the same glyph, colours and blinking, or, for a cell without ink (a
  // blank, a glyph in its background colour, a steady full block), a blank
  // in the same colour. Else the first difference.
  std::string Mismatch(const TextScreen& screen, const VideoAdapter& video, ColourMode mode, int left = 0,
                       int top = 0) const;
  // "" when every cell outside the 80x25 area at (left, top) is a blank
  // in the adapter's border colour.
  std::string SurroundMismatch(const VideoAdapter& video, ColourMode mode, int left, int top) const;
  std::string RowText(int row) const;  // 1-based, UTF-8, the whole width

  int CursorCol() const;  // 1-based
  int CursorRow() const;
  // Kept up to date by libvterm's callbacks.
  bool cursorVisible = true;
  int damagedCells = 0;  // cells the bytes fed so far have touched

 private:
  int rows_, cols_;
  VTerm* vt_;
  VTermScreen* screen_;
};

}  // namespace platform::terminal
