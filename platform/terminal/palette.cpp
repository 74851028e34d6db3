#include "platform/terminal/palette.h"

#include <cmath>

#include "platform/terminal/frame.h"

namespace platform::terminal {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendHex2(std::string& out, unsigned v) {
  out += kHex[(v >> 4) & 15];
  out += kHex[v & 15];
}

int Square(int v) { return v * v; }

int Distance(uint32_t a, uint32_t b) {
  return Square(static_cast<int>(a >> 16) - static_cast<int>(b >> 16)) +
         Square(static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF)) +
         Square(static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF));
}

double Luminance(uint32_t rgb) {
  auto linear = [](unsigned v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

// Below this a text is hard to read (WCAG's level for large text).
constexpr double kReadableContrast = 3.0;

}  // namespace

void AppendPaletteSlot(std::string& out, PaletteLoad load, int slot, uint32_t rgb) {
  switch (load) {
    case PaletteLoad::None: return;
    case PaletteLoad::Osc4:
      out += "\x1b]4;";
      if (slot >= 10) out += static_cast<char>('0' + slot / 10);
      out += static_cast<char>('0' + slot % 10);
      out += ";rgb:";
      AppendHex2(out, rgb >> 16);
      out += '/';
      AppendHex2(out, (rgb >> 8) & 0xFF);
      out += '/';
      AppendHex2(out, rgb & 0xFF);
      out += "\x1b\\";
      return;
    case PaletteLoad::LinuxConsole:
      // No terminator: exactly one hex digit for the slot and six for the colour.
      out += "\x1b]P";
      out += kHex[slot & 15];
      AppendHex2(out, rgb >> 16);
      AppendHex2(out, (rgb >> 8) & 0xFF);
      AppendHex2(out, rgb & 0xFF);
      return;
  }
}

std::string_view PaletteReset(PaletteLoad load) {
  switch (load) {
    case PaletteLoad::None: return {};
    case PaletteLoad::Osc4: return "\x1b]104\x1b\\";
    case PaletteLoad::LinuxConsole: return "\x1b]R";
  }
  return {};
}

SlotPlan PlanSlots(PaletteLoad load, const std::array<uint32_t, 16>& colours, uint16_t inkUsed, uint16_t paperUsed,
                   uint32_t border) {
  SlotPlan plan;
  uint16_t free = 0;  // slots no cell shows, bit per slot
  for (int c = 0; c < 16; ++c) {
    plan.ink[c] = plan.paper[c] = AnsiOfPc(c);
    plan.rgb[AnsiOfPc(c)] = colours[c];
    if (!((inkUsed | paperUsed) & (1u << c))) free = static_cast<uint16_t>(free | (1u << AnsiOfPc(c)));
  }
  const bool console = load == PaletteLoad::LinuxConsole;
  const int paperSlots = console ? 8 : 16;
  // Slots shown as paper (or given to a colour to be).
  uint16_t paper = 0;
  for (int c = 0; c < paperSlots; ++c)
    if (paperUsed & (1u << c)) paper = static_cast<uint16_t>(paper | (1u << AnsiOfPc(c)));
  auto take = [&](int slot, uint32_t rgb) {
    free = static_cast<uint16_t>(free & ~(1u << slot));
    plan.rgb[slot] = rgb;
    return static_cast<uint8_t>(slot);
  };
  // A slot for paper of colour rgb among those paper may use.
  auto paperSlot = [&](uint32_t rgb) -> uint8_t {
    for (int slot = 0; slot < paperSlots; ++slot)
      if (plan.rgb[slot] == rgb) {
        paper = static_cast<uint16_t>(paper | (1u << slot));
        return take(slot, rgb);
      }
    for (int slot = 0; slot < paperSlots; ++slot)
      if (free & (1u << slot)) {
        paper = static_cast<uint16_t>(paper | (1u << slot));
        return take(slot, rgb);
      }
    // On the console a dark colour drawn only as ink can take a free
    // bright slot instead, which 90-97 reach as well.
    for (int d = 0; console && d < 8; ++d) {
      const int slot = AnsiOfPc(d);
      if (paper & (1u << slot)) continue;
      for (int bright = 8; bright < 16; ++bright)
        if (free & (1u << bright)) {
          plan.ink[d] = take(bright, colours[d]);
          paper = static_cast<uint16_t>(paper | (1u << slot));
          return take(slot, rgb);
        }
    }
    uint8_t best = 0;
    for (int slot = 1; slot < paperSlots; ++slot)
      if (Distance(plan.rgb[slot], rgb) < Distance(plan.rgb[best], rgb)) best = static_cast<uint8_t>(slot);
    return best;
  };
  if (console)
    for (int c = 8; c < 16; ++c)
      if (paperUsed & (1u << c)) plan.paper[c] = paperSlot(colours[c]);
  plan.border = paperSlot(border);
  return plan;
}

uint32_t XtermDefaultRgb(uint8_t ansi) {
  static constexpr uint32_t kXterm[16] = {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD,
                                          0x00CDCD, 0xE5E5E5, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                          0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  return kXterm[ansi & 15];
}

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

AnsiPair ReadableAnsi16(uint32_t ink, uint32_t paper) {
  const uint8_t paperAnsi = NearestAnsi16(paper >> 16, (paper >> 8) & 0xFF, paper & 0xFF);
  const uint8_t inkAnsi = NearestAnsi16(ink >> 16, (ink >> 8) & 0xFF, ink & 0xFF);
  if (ink == paper) return {inkAnsi, paperAnsi};
  const uint32_t shownPaper = XtermDefaultRgb(paperAnsi);
  const double wanted = std::min(ContrastRatio(ink, paper), kReadableContrast);
  auto reads = [&](uint8_t a) { return a != paperAnsi && ContrastRatio(XtermDefaultRgb(a), shownPaper) >= wanted; };
  if (reads(inkAnsi)) return {inkAnsi, paperAnsi};
  // Black or white always reads, so some colour does.
  uint8_t best = 16;
  for (uint8_t a = 0; a < 16; ++a)
    if (reads(a) && (best == 16 || Distance(XtermDefaultRgb(a), ink) < Distance(XtermDefaultRgb(best), ink)))
      best = a;
  return {best == 16 ? inkAnsi : best, paperAnsi};
}

}  // namespace platform::terminal
