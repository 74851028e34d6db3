#include "screen_kit/screen_kit.h"

#include <algorithm>

#include "platform/keys.h"
#include "screen_kit/pictures.h"
#include "screen_kit/termination.h"

namespace kit {

void WriteAt(platform::TextScreen& s, int col, int row, std::string_view cp852) {
  s.GotoXY(col, row);
  s.Write(cp852);
}

void WriteColouredAt(platform::TextScreen& s, int col, int row, int colour, std::string_view cp852) {
  s.TextColor(colour);
  WriteAt(s, col, row, cp852);
}

void WriteAttrAt(platform::TextScreen& s, int col, int row, uint8_t attr, std::string_view cp852) {
  s.SetTextAttr(attr);
  WriteAt(s, col, row, cp852);
}

void WriteOnScreenAt(platform::TextScreen& s, int col, int row, std::string_view cp852) {
  s.FullWindow();
  WriteAt(s, col, row, cp852);
}

namespace {

using platform::Cell;
using platform::kScreenCols;
using platform::kScreenRows;

bool OnScreen(int col, int row) { return col >= 1 && col <= kScreenCols && row >= 1 && row <= kScreenRows; }

// Frame characters go straight into the cells: a corner in the window's
// last column must not wrap or scroll the screen.
void PutFrameChar(platform::TextScreen& s, int x, int y, uint8_t ch) {
  const int col = s.WindowLeft() + x - 1, row = s.WindowTop() + y - 1;
  if (OnScreen(col, row)) s.WriteCell(col, row, {ch, s.TextAttr()});
}

// Reads every key waiting and tells whether any was code 127 last.
bool DrainKeysLastWasAbort(platform::Platform& p) {
  bool any = false;
  uint8_t last = 0;
  while (p.KeyPressed()) {
    last = p.ReadKey();
    any = true;
  }
  return any && last == kCtrlBackspace;
}

void FinishWait(platform::Platform& p, bool abort) {
  p.screen.FullWindow();
  if (abort) TerminateByUser(p);
  p.screen.ClrScr();
}

}  // namespace

void DrawFrame(platform::Platform& p, int left, int top, int right, int bottom, int light, int dark) {
  platform::TextScreen& s = p.screen;
  constexpr uint8_t kTopLeft = 0xDA, kBottomLeft = 0xC0, kTopRight = 0xBF, kBottomRight = 0xD9;
  constexpr uint8_t kHorizontal = 0xC4, kVertical = 0xB3;

  s.TextColor(light);
  PutFrameChar(s, left, top, kTopLeft);
  PutFrameChar(s, left, bottom, kBottomLeft);
  for (int x = left + 1; x < right; ++x) PutFrameChar(s, x, top, kHorizontal);
  for (int y = top + 1; y < bottom; ++y) PutFrameChar(s, left, y, kVertical);

  s.TextColor(dark);
  PutFrameChar(s, right, top, kTopRight);
  PutFrameChar(s, right, bottom, kBottomRight);
  for (int x = left + 1; x < right; ++x) PutFrameChar(s, x, bottom, kHorizontal);
  for (int y = top + 1; y < bottom; ++y) PutFrameChar(s, right, y, kVertical);

  const int l = s.WindowLeft() - 1, t = s.WindowTop() - 1;
  s.Window(l + left + 1, t + top + 1, l + right - 1, t + bottom - 1);
}

void OpenBox(platform::Platform& p, int left, int top, int right, int bottom, FrameColours colours) {
  p.screen.FullWindow();
  DrawFrame(p, left, top, right, bottom, colours.light, colours.dark);
}

void OpenTitledBox(platform::Platform& p, int left, int top, int right, int bottom, FrameColours colours,
                   std::string_view cp852Title) {
  OpenBox(p, left, top, right, bottom, colours);
  p.screen.TextColor(BLK);
  p.screen.Write(cp852Title);
}

void DrawBox(platform::Platform& p, int left, int top, int right, int bottom, FrameColours colours,
             const std::function<void(platform::TextScreen&)>& fill) {
  DrawFrame(p, left, top, right, bottom, colours.light, colours.dark);
  if (fill) fill(p.screen);
  p.screen.FullWindow();
}

void Uncrunch(platform::Platform& p, const uint8_t* bytes, size_t length) {
  constexpr int kCells = kScreenCols * kScreenRows;
  uint8_t attr = 0;
  int pos = 0, lineStart = 0;
  auto put = [&](uint8_t ch) {
    if (pos >= 0 && pos < kCells) p.screen.WriteCell(pos % kScreenCols + 1, pos / kScreenCols + 1, {ch, attr});
    ++pos;
  };
  for (size_t i = 0; i < length; ++i) {
    const uint8_t b = bytes[i];
    if (b >= 32) {
      put(b);
    } else if (b <= 15) {
      attr = static_cast<uint8_t>((attr & 0xF0) | b);
    } else if (b <= 23) {
      attr = static_cast<uint8_t>((attr & 0x8F) | ((b - 16) << 4));
    } else if (b == 24) {
      lineStart += kScreenCols;
      pos = lineStart;
    } else if (b == 25) {
      if (i + 1 >= length) break;
      for (int n = bytes[++i] + 1; n > 0; --n) put(' ');
    } else if (b == 26) {
      if (i + 2 >= length) break;
      const int n = bytes[i + 1] + 1;
      const uint8_t ch = bytes[i + 2];
      i += 2;
      for (int k = 0; k < n; ++k) put(ch);
    } else if (b == 27) {
      attr ^= 0x80;
    }
    // 28-31 carry nothing.
  }
}

void ShowRawScreen(platform::Platform& p, const uint8_t* image4000) { p.screen.CopyImage(image4000); }

void ParkCursor(platform::Platform& p) {
  p.screen.GotoXY(1, 1);
  p.screen.TextColor(7);
  p.screen.Write(" \b");
}

void WaitKey(platform::Platform& p) {
  p.WaitForKey(-1);
  FinishWait(p, DrainKeysLastWasAbort(p));
}

void PauseOrKey(platform::Platform& p, uint8_t tenths) {
  if (tenths > 0 && !p.KeyPressed()) p.WaitForKey(tenths * 100);
  FinishWait(p, DrainKeysLastWasAbort(p));
}

uint8_t ReadKeyChecked(platform::Platform& p) {
  p.DropKeys();
  const uint8_t key = p.ReadKey();
  if (key == kCtrlBackspace) TerminateByUser(p);
  return key;
}

void ErrorSound(platform::Platform& p) {
  static constexpr int kTone[7] = {30, 50, 90, 120, 70, 50, 10};
  for (int t : kTone) {
    p.Sound(3 * t);
    p.Delay(10);
    p.NoSound();
    p.Delay(3);
  }
}

void LoadPictureFont(platform::Platform& p) {
  p.video.LoadPicture(PictureGlyphs().data());
}

namespace {

// One EditField call: the working copy and its view in the field.
class Field {
 public:
  Field(platform::Platform& p, std::string text, int width)
      : p_(p), work_(std::move(text)), width_(width),
        col_(p.screen.CursorCol()), row_(p.screen.CursorRow()) {}

  std::string& work() { return work_; }
  int Length() const { return static_cast<int>(work_.size()); }
  int ViewStart() const { return index_ - cursor_ + 1; }

  void Place(int index, int cursor) {
    index_ = index;
    cursor_ = cursor;
  }

  // The field shows the text from ViewStart, blanks after its end.
  void Draw() {
    platform::TextScreen& s = p_.screen;
    const int last = std::min(col_ + width_ - 1, s.WindowRight());
    for (int c = col_; c <= last; ++c) {
      const int at = ViewStart() - 1 + (c - col_);
      const uint8_t ch = at < Length() ? static_cast<uint8_t>(work_[at]) : ' ';
      s.WriteCell(c, row_, {ch, s.TextAttr()});
    }
    s.GotoXY(col_ + cursor_ - 1 - s.WindowLeft() + 1, row_ - s.WindowTop() + 1);
  }

  void Insert(uint8_t ch, int maxLength) {
    if (Length() >= maxLength) return;
    work_.insert(work_.begin() + (index_ - 1), static_cast<char>(ch));
    ++index_;
    if (cursor_ < width_) ++cursor_;  // at the right edge the view scrolls instead
  }

  void Backspace() {
    if (index_ <= 1) return;
    const bool unscrolled = ViewStart() == 1;
    work_.erase(index_ - 2, 1);
    --index_;
    // In a scrolled view the text shifts under a cursor that keeps its column.
    if (unscrolled) --cursor_;
  }

  void Delete() {
    if (index_ <= Length()) work_.erase(index_ - 1, 1);
  }

  void Left() {
    if (index_ <= 1) return;
    --index_;
    if (cursor_ > 1) --cursor_;
  }

  void Right() {
    if (cursor_ < width_) {
      if (index_ <= Length()) {
        ++index_;
        ++cursor_;
      }
    } else if (index_ < Length()) {
      ++index_;
    }
  }

  void End() {
    const int end = Length() + 1;
    if (end <= ViewStart() + width_ - 1) {
      cursor_ = end - ViewStart() + 1;
    } else {
      cursor_ = width_;
    }
    index_ = end;
  }

 private:
  platform::Platform& p_;
  std::string work_;
  int width_;
  int col_, row_;  // absolute screen position of the field's first cell
  int index_ = 1, cursor_ = 1;
};

using platform::key::kBackspace, platform::key::kCtrlR, platform::key::kEnter, platform::key::kEsc;
using platform::scan::kDel, platform::scan::kEnd, platform::scan::kHome, platform::scan::kLeft, platform::scan::kRight;

// 127 is Ctrl+Backspace, never a character.
bool Insertable(uint8_t key) { return key >= 32 && key <= 254 && key != kCtrlBackspace; }

}  // namespace

void EditField(platform::Platform& p, std::string& text, uint8_t width, uint8_t maxLength, bool& escaped) {
  const int limit = maxLength == 0 ? 255 : maxLength;
  Field field(p, text, width);
  if (field.Length() < width) {
    field.Place(field.Length() + 1, field.Length() + 1);
  } else {
    field.Place(1, 1);
  }
  field.Draw();

  bool firstKey = true;
  for (;;) {
    const uint8_t key = p.ReadKey();
    const uint8_t scan = key == 0 ? p.ReadKey() : 0;
    if (firstKey && Insertable(key)) {
      // A character typed first replaces the old text.
      field.work().clear();
      field.Place(1, 1);
    }
    firstKey = false;

    if (Insertable(key)) {
      field.Insert(key, limit);
    } else if (key == kBackspace) {
      field.Backspace();
    } else if (key == 0 && scan == kDel) {
      field.Delete();
    } else if (key == 0 && scan == kLeft) {
      field.Left();
    } else if (key == 0 && scan == kRight) {
      field.Right();
    } else if (key == 0 && scan == kHome) {
      field.Place(1, 1);
    } else if (key == 0 && scan == kEnd) {
      field.End();
    } else if (key == kCtrlR) {
      field.work() = text;
      field.Place(1, 1);
    } else if (key == kEnter) {
      text = field.work();
      escaped = false;
      return;
    } else if (key == kEsc) {
      escaped = true;
      return;
    } else if (key == kCtrlBackspace) {
      TerminateByUser(p);
    } else {
      continue;
    }
    field.Draw();
  }
}

std::optional<std::string> AskInField(platform::Platform& p, const FieldPlace& field) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  s.GotoXY(field.col, field.row);
  s.SetTextAttr(Attr(BLK, LGR));
  std::string text;
  bool escaped = false;
  EditField(p, text, field.width, field.maxLength, escaped);
  if (escaped) return std::nullopt;
  return text;
}

void ShowInField(platform::TextScreen& s, const FieldPlace& field, uint8_t attr, std::string_view text) {
  std::string shown(text.substr(0, field.width));
  shown.resize(field.width, ' ');
  WriteAttrAt(s, field.col, field.row, attr, shown);
}

}  // namespace kit
