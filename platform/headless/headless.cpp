#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdint>

#include "platform/cp852.h"
#include "platform/keys.h"
#include "platform/look_ahead.h"

namespace platform {
namespace {
constexpr int64_t kDayMs = 24LL * 3600 * 1000;
}

HeadlessPlatform::HeadlessPlatform(TimeOfDay start, Date date)
    : startMs_(start.TotalMs()), date_(date) {}

HeadlessPlatform& HeadlessPlatform::PressAt(int64_t atMs, uint8_t code) {
  keys_.push_back(Key{atMs, 0, false, code});
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Press(uint8_t code, int64_t afterMs) {
  keys_.push_back(Key{0, afterMs, true, code});
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Type(std::string_view cp852Keys, int64_t gapMs) {
  for (char ch : cp852Keys) Press(static_cast<uint8_t>(ch), gapMs);
  return *this;
}

void HeadlessPlatform::Push(std::string_view codes, int64_t afterMs) {
  const uint64_t burst = ++bursts_;
  bool afterLead = false;
  for (size_t i = 0; i < codes.size(); ++i) {
    const auto code = static_cast<uint8_t>(codes[i]);
    keys_.push_back(Key{0, i == 0 ? afterMs : 0, true, code, KeyOrigin{burst, afterLead}, i > 0});
    afterLead = !afterLead && code == 0;
  }
}

HeadlessPlatform& HeadlessPlatform::Extended(uint8_t scanCode, int64_t afterMs) {
  const char pair[2] = {'\0', static_cast<char>(scanCode)};
  Push(std::string_view(pair, 2), afterMs);
  return *this;
}

HeadlessPlatform& HeadlessPlatform::Burst(std::string_view cp852Keys, int64_t afterMs) {
  Push(cp852Keys, afterMs);
  return *this;
}

HeadlessPlatform::Key* HeadlessPlatform::Front() {
  while (!keys_.empty()) {
    Key& k = keys_.front();
    if (k.relative) {
      k.atMs = lastReadMs_ + k.afterMs;
      k.relative = false;
      // The rest of its burst is pressed with it.
      for (size_t i = 1; i < keys_.size() && keys_[i].withPrevious && keys_[i].relative; ++i) {
        keys_[i].atMs = k.atMs;
        keys_[i].relative = false;
      }
    }
    if (k.translated) return &k;
    // What the layout makes of the key takes its place, at its time and in
    // its burst; an extended key comes out whole with its scan code.
    const Key pressed = k;
    keys_.pop_front();
    std::string out;
    keyTranslator_.Feed(pressed.code, out);
    for (size_t i = out.size(); i-- > 0;) {
      Key key = pressed;
      key.code = static_cast<uint8_t>(out[i]);
      key.origin.scan = i == 1 && out[0] == '\0';
      key.translated = true;
      keys_.push_front(key);
    }
    // A dead key gives nothing yet: the next key follows it, not a read.
    if (out.empty() && !keys_.empty() && keys_.front().relative)
      keys_.front().afterMs += pressed.atMs - lastReadMs_;
  }
  return nullptr;
}

void HeadlessPlatform::PopFront(bool taken) {
  if (taken) taken_ = keys_.front().origin;
  keys_.pop_front();
  lastReadMs_ = nowMs_;
}

void HeadlessPlatform::DropKeys() {
  bool front = true;
  for (const Key* k = Front(); k && k->atMs <= nowMs_; k = Front()) {
    if (!(front && k->origin.scan) && SameBurst(taken_, k->origin)) return;
    PopFront(false);
    front = false;
  }
}

bool HeadlessPlatform::KeyPressed() {
  const Key* k = Front();
  return k && k->atMs <= nowMs_;
}

void HeadlessPlatform::Pass(int64_t ms) {
  // Time the person at the keyboard would spend; the work done ahead
  // meanwhile gets as much, so that every run sees it done alike.
  if (ms > 0) (void)dos::AwaitLookAhead(static_cast<int>(std::min<int64_t>(ms, INT32_MAX)));
  nowMs_ += ms;
}

uint8_t HeadlessPlatform::ReadKey() {
  const Key* k = Front();
  if (!k) throw ScriptExhausted();
  if (k->atMs > nowMs_) Pass(k->atMs - nowMs_);
  const uint8_t code = k->code;
  PopFront(true);
  return code;
}

bool HeadlessPlatform::WaitForKey(int timeoutMs) {
  const Key* k = Front();
  if (k && k->atMs <= nowMs_) return true;
  if (!k) {
    if (timeoutMs < 0) throw ScriptExhausted();
    Pass(timeoutMs);
    return false;
  }
  if (timeoutMs < 0 || k->atMs <= nowMs_ + timeoutMs) {
    Pass(k->atMs - nowMs_);
    return true;
  }
  Pass(timeoutMs);
  return false;
}

TimeOfDay HeadlessPlatform::Time() {
  int64_t t = (startMs_ + nowMs_) % kDayMs;
  TimeOfDay tod;
  tod.hour = static_cast<int>(t / 3600000);
  t %= 3600000;
  tod.minute = static_cast<int>(t / 60000);
  t %= 60000;
  tod.second = static_cast<int>(t / 1000);
  tod.ms = static_cast<int>(t % 1000);
  return tod;
}

void HeadlessPlatform::Delay(int ms) {
  if (ms > 0) Pass(ms);
}

void HeadlessPlatform::Sound(int hz) { sounds.push_back(SoundEvent{nowMs_, hz}); }

void HeadlessPlatform::NoSound() {
  if (!sounds.empty() && sounds.back().hz != 0) sounds.push_back(SoundEvent{nowMs_, 0});
}

std::string HeadlessPlatform::TextAt(int col, int row, int length) const {
  std::string out;
  for (int c = col; c < col + length && c <= kScreenCols; ++c) {
    const Cell cell = screen.ReadCell(c, row);
    AppendUtf8(out, video.GlyphOf(cell.ch, cell.attr));
  }
  return out;
}

std::string HeadlessPlatform::RowText(int row) const { return TextAt(1, row, kScreenCols); }

std::string HeadlessPlatform::ScreenText() const {
  std::string out;
  for (int row = 1; row <= kScreenRows; ++row) {
    if (row > 1) out += '\n';
    out += RowText(row);
  }
  return out;
}

}  // namespace platform
