#include "shell/quit_dialog.h"

#include <random>

#include "platform/cp852.h"
#include "platform/keys.h"
#include "screen_kit/screen_kit.h"
#include "screen_kit/termination.h"

namespace shell {
namespace {

constexpr int kLeft = 25, kTop = 11, kRight = 56, kBottom = 14;
constexpr int kCols = kRight - kLeft + 1, kRows = kBottom - kTop + 1;

}  // namespace

const std::array<std::array<std::string_view, 2>, kQuitMessageCount>& QuitMessages() {
  static constexpr std::array<std::array<std::string_view, 2>, kQuitMessageCount> kMessages = {{
      {" Psina a prachy - stiskněte N.", " Práce a strachy -  ──\"──  A."},
      {" Opravdu chcete ukončit tento", " naprosto perfektní program?"},
      {" Imposibilní! Chcete mi tímto", " namluvit, že už nemůžete?"},
      {" Máte naprostou pravdu - T602", " je mnohonásobně zábavnější."},
      {" Musím si na chvíli odskočit", " do Window$, hrozně mi chybí."},
      {" Pochopitelně že ZELVANKA.EXE", " je užitečnější. Pryč z VX2."},
      {" Spí už hračky, spí už knížky,", " spí už celý svět. Je to tak?"},
      {" Tímto závazně prohlašuji, že", " byla stisknuta klávesa Esc."},
      {" Opravdu je voda v rybníce tak", " skvělá, že vám stojí za to?"},
      {" Oukej, každý musí občas jíst.", " Vrátíte se do dvaceti minut?"},
      {" No chalani, fakt musíte ísť", " tú kozu podojiť práve teraz?"},
      {" Že by vás klávesnice kousla?", " Ne, vůbec ne. Bylo to jinak."},
  }};
  return kMessages;
}

void QuitDialog(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  std::array<platform::Cell, kCols * kRows> saved;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) saved[r * kCols + c] = s.ReadCell(kLeft + c, kTop + r);

  kit::OpenBox(p, kLeft, kTop, kRight, kBottom, kit::kRaised);
  s.TextColor(0);
  s.ClrScr();

  // Seeded from the clock each time, so the question changes from one Esc
  // to the next.
  std::minstd_rand random(static_cast<uint32_t>(p.Time().TotalMs()) + 1);
  const auto& message = QuitMessages()[std::uniform_int_distribution<int>(0, kQuitMessageCount - 1)(random)];
  // Within the box: parking the cursor then blanks the message's leading
  // blank, not a cell of the screen under the dialog.
  s.GotoXY(1, 1);
  s.Write(platform::Cp(message[0]));
  s.GotoXY(1, 2);
  s.Write(platform::Cp(message[1]));

  kit::ParkCursor(p);
  p.DropKeys();
  for (;;) {
    const uint8_t key = p.ReadKey();
    if (key == 0) {
      p.ReadKey();  // an extended key's scan code is no answer
      continue;
    }
    const uint8_t upper = key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
    if (upper == platform::key::kEnter || upper == 'A' || upper == 'Y' || upper == 'Z' || upper == kit::kCtrlBackspace) {
      kit::Terminate(p, platform::Cp("Řádné ukončení programu"));
    }
    if (upper == platform::key::kEsc || upper == 'N') break;
  }

  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) s.WriteCell(kLeft + c, kTop + r, saved[r * kCols + c]);
  s.FullWindow();
  s.GotoXY(48, 22);
}

}  // namespace shell
