#include "screen_kit/termination.h"

#include <string>

#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"
#include "screen_kit/screen_kit.h"

namespace kit {
namespace {

using platform::Cp;

constexpr char kBullet = '\xBE';

// The panel of the exit screen: the course and the programs that come
// with it.
void WriteExitPanel(platform::TextScreen& s) {
  const std::string bullet(1, kBullet);
  const std::string lines[] = {
      Cp("Vortaxa II - svobodný kurs psaní všemi deseti"),
      Cp("═════════════════════════════════════════════"),
      "",
      Cp("Kurs smíte používat ve škole i doma, kopírovat ho a rozdávat,"),
      Cp("upravovat jeho lekce i zdrojové texty a své úpravy šířit dál -"),
      Cp("bez poplatků, licenčních čísel a registrací."),
      "",
      Cp("S kursem dostáváte ještě čtyři malé programy:"),
      "",
      bullet + Cp(" barvitko   nastaví šest barev obrazovky s živým náhledem"),
      bullet + Cp(" srovnej    učiteli srovná záznamy celé třídy na zadanou lekci"),
      bullet + Cp(" vx2patch   opraví záznamy písařů uložené ve starší podobě"),
      bullet + Cp(" vysledky   vypíše výsledky třídy: CSV, stránku HTML, PDF k tisku"),
      "",
      Cp("Všechny si předávají údaje jen soubory v adresáři skupiny, takže"),
      Cp("mohou běžet i na několika stanicích, které adresář sdílejí."),
      "",
      Cp("Chyby, nápady a nové lekce jsou vítány: kurs roste s těmi, kdo"),
      Cp("ho používají."),
      "",
      Cp("                                  Hodně úspěchů při psaní!"),
  };
  int row = 3;
  for (const std::string& line : lines) {
    s.GotoXY(6, row++);
    s.Write(line);
  }
}

// Writes a line padded to the 40 columns of the picture frame's window,
// so that it fills one row.
void WriteFrameLine(platform::TextScreen& s, std::string_view utf8) {
  std::string line = Cp(utf8);
  if (line.size() < 40) line.append(40 - line.size(), ' ');
  s.Write(line);
}

}  // namespace

void Terminate(platform::Platform& p, std::string_view message, int exitCode) {
  const std::string headline = Cp("VX II: termynated :-) - (") + std::string(message) + ")";
  const std::string farewell = "One day... software will be free...";
  const bool byUser = message == Cp("Uživatelské přerušení");
  platform::TextScreen& s = p.screen;
  p.NoSound();
  s.FullWindow();
  p.video.scanLines = 400;
  p.SetTextMode3();
  p.SetTextMode3();
  p.video.LoadProgramFont();

  s.TextBackground(0);
  s.TextColor(7);
  s.ClrScr();
  p.video.border = 0;
  s.WriteLn(headline);
  s.WriteLn(Cp("─────────── ─────────"));
  s.GotoXY(12, 2);
  s.TextColor(12);
  s.WriteChar(0xEE);
  s.WriteLn();
  s.TextColor(7);
  s.Write(Cp("Stiskněte libovolnou klávesu ... "));

  // The user who pressed Ctrl+Backspace wants out at once.
  if (!byUser) {
    ReadKeyChecked(p);
    s.TextBackground(7);
    s.ClrScr();
    DrawBox(p, 2, 1, 79, 25, kRaised);
    DrawBox(p, 4, 2, 77, 24, kSunken);
    s.TextColor(8);
    WriteExitPanel(s);
    ParkCursor(p);
    ReadKeyChecked(p);
  }

  s.TextColor(7);
  s.TextBackground(0);
  s.ClrScr();
  p.video.font = platform::FontKind::Adapter;
  p.SetTextMode3();
  s.WriteLn(farewell);

  // The terminal is left with why the program ended: the user who broke
  // off needs only that line; after any end but the orderly one the reason
  // (a missing course, an intrusion) would otherwise be gone with the exit
  // screen, so it stands above the farewell.
  platform::ProgramExit end{exitCode};
  if (byUser) {
    end.reason = platform::ToUtf8(headline);
  } else if (message != Cp("Řádné ukončení programu")) {
    end.reason = platform::ToUtf8(headline) + "\n" + farewell;
  }
  throw end;
}

void TerminateByUser(platform::Platform& p) { Terminate(p, Cp("Uživatelské přerušení")); }

void ShowPictureFrame(platform::Platform& p, const ScreenColours& colours) {
  platform::TextScreen& s = p.screen;
  p.video.scanLines = 350;
  p.SetTextMode3();
  ApplyPaletteValues(p.video, colours);
  p.video.border = colours.paletteValue[0];

  s.TextBackground(7);
  s.ClrScr();
  DrawFrame(p, 10, 6, 71, 18, 15, 8);
  p.video.scanLines = 350;
  s.Window(12, 7, 69, 17);

  p.video.LoadProgramFont();
  LoadPictureFont(p);

  // Colour 0 selects block 3, where codes 80-255 now form the picture.
  s.TextColor(0);
  for (int r = 5; r <= 15; ++r) {
    for (int c = 0; c <= 15; ++c) {
      s.GotoXY(c + 1, r - 4);
      s.WriteChar(static_cast<uint8_t>(16 * r + c));
    }
  }
  s.FullWindow();
  s.TextColor(8);
  s.Window(30, 7, 69, 18);
}

void ClosePictureFrame(platform::Platform& p, const ScreenColours& colours) {
  p.screen.FullWindow();
  ParkCursor(p);
  WaitKey(p);
  p.video.scanLines = 400;
  p.SetTextMode3();
  ApplyPaletteValues(p.video, colours);
  p.video.border = colours.paletteValue[0];
  p.screen.TextBackground(7);
  p.video.LoadProgramFont();
}

bool SurpriseDue(const SurpriseCheck& a) {
  return !a.aborted && a.speed > 431 && a.speed < 849 && a.keystrokes > 2135 && a.variation <= a.maxVariation &&
         a.errorPct < a.maxErrorPct;
}

void ShowSurprise(platform::Platform& p, const ScreenColours& colours, int speed) {
  platform::TextScreen& s = p.screen;
  ShowPictureFrame(p, colours);
  s.TextColor(8);
  s.Write(Cp("PŘEKVAPENÁ MESÁŽ"));
  s.WriteLn();
  s.Write(Cp("════════════════"));
  s.WriteLn();
  s.WriteLn();
  s.Write(Cp("     V průběhu posledního opisování jste"));
  s.Write(Cp("překonal(a) můj osobní rekord o    %, co"));
  s.Write(Cp("takhle prodat nějaké know-how? ;-)"));
  s.WriteLn();
  s.WriteLn();
  s.Write(Cp("     Jasně že si dělám psinu, ale stejně"));
  s.Write(Cp("mě to překvapilo."));
  s.WriteLn();
  s.WriteLn();
  // The three cells before "%": a wider number would cover the sign.
  s.GotoXY(33, 5);
  s.Write(platform::RealStr((speed - 427) * 100.0 / 427, 3, 0));
  ClosePictureFrame(p, colours);
}

void ShowAbout(platform::Platform& p, const ScreenColours& colours) {
  platform::TextScreen& s = p.screen;
  ShowPictureFrame(p, colours);
  s.TextColor(8);
  WriteFrameLine(s, "ABOUT PROGRAM");
  WriteFrameLine(s, "═════════════");
  WriteFrameLine(s, "Vortaxa II 2.1.gamma6.l2.alpha2 *");
  WriteFrameLine(s, "");
  WriteFrameLine(s, "* new   : bugfix - end estimate (y2k)   ");
  WriteFrameLine(s, "          bugfix - pisar_?.vx2 output   ");
  ClosePictureFrame(p, colours);
}

void CheckDiskSpace(platform::Platform& p, bool skipHardwareTest) {
  if (skipHardwareTest) return;
  const int64_t free = p.DiskFree();
  if (free != platform::dos::kUnknownFreeSpace && free < 5000) ShowDiskFull(p);
}

void ShowDiskFull(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  s.Window(3, 2, 78, 24);
  s.ClrScr();
  OpenBox(p, 9, 6, 72, 20, kRaised);
  s.ClrScr();

  const std::string drive = platform::dos::GetDir().substr(0, 2);
  s.TextColor(8);
  s.WriteLn(Cp(" CHYBOVÁ MESÁŽ"));
  s.WriteLn(Cp(" ═════════════"));
  s.WriteLn();
  s.WriteLn(Cp("      Volné místo na disku ") + drive + Cp(", který Vortaxa II používá pro"));
  s.WriteLn(Cp(" ukládání pracovních souborů, pokleslo pod kritickou mez. Po-"));
  s.WriteLn(Cp(" kračování v používání programu v této situaci by mohlo skon-"));
  s.WriteLn(Cp(" čit jeho náhlým spadnutím."));
  s.WriteLn(Cp("      Z tohoto důvodu bude program po stisku klávesy ukončen;"));
  s.WriteLn(Cp(" uvolněte místo smazáním některých nepotřebných programů (na-"));
  s.WriteLn(Cp(" příklad Windows) a spusťte program znovu."));

  OpenBox(p, 34, 17, 47, 19, kRaised);
  s.ClrScr();
  s.Write("   Oukej");

  s.FullWindow();
  p.DropKeys();
  ParkCursor(p);
  p.WaitForKey(-1);  // the key stays in the buffer
  Terminate(p, Cp("po uvolnění několika desítek KB spusťte program znovu"), kFatalExitCode);
}

}  // namespace kit
