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

  // "" when every cell shows the glyph, colours and blinking that the
  // adapter gives the screen's cell; else the first difference.
  std::string Mismatch(const TextScreen& screen, const VideoAdapter& video, ColourMode mode) const;
  std::string RowText(int row) const;  // 1-based, UTF-8, 80 columns

  int CursorCol() const;  // 1-based
  int CursorRow() const;
  // Kept up to date by libvterm's callbacks.
  bool cursorVisible = true;
  int damagedCells = 0;  // cells the bytes fed so far have touched

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

}  // namespace platform::terminal
