#include "shell/startup.h"

#include <new>
#include <optional>
#include <vector>

#include "course_data/hall_of_fame.h"
#include "own_texts/own_text_list.h"
#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/key_layout.h"
#include "platform/look_ahead.h"
#include "platform/pascal_format.h"
#include "platform/retry.h"
#include "screen_kit/colours.h"
#include "screen_kit/pictures.h"
#include "screen_kit/screen_kit.h"
#include "screen_kit/termination.h"

namespace shell {
namespace {

using platform::Cp;

bool EndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

using kit::WriteAt;

void WriteClock(platform::Platform& p) {
  static constexpr const char* kMonth[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const platform::TimeOfDay now = p.Time();
  const platform::Date today = p.Today();
  const int month = today.month >= 1 && today.month <= 12 ? today.month : 1;
  platform::TextScreen& s = p.screen;
  WriteAt(s, 14, 21, std::string(kMonth[month - 1]) + " " + platform::IntStr(today.day));
  WriteAt(s, 6, 21, platform::IntStr(now.hour, 2) + ":" + platform::IntStr(now.minute, 2));
  if (now.minute < 10) WriteAt(s, 9, 21, "0");
}

// 64 steps from black to the configured colours; a waiting key skips the
// pauses, so the fade then ends at once on the exact colours.
void FadeIn(platform::Platform& p, const kit::ScreenColours& colours) {
  for (int step = 1; step <= 64; ++step) {
    for (size_t i = 0; i < colours.paletteValue.size(); ++i) {
      const platform::Rgb6 target = colours.shown[i];
      p.video.dac[colours.paletteValue[i]] = {static_cast<uint8_t>(step * target.r / 64),
                                              static_cast<uint8_t>(step * target.g / 64),
                                              static_cast<uint8_t>(step * target.b / 64)};
      if (!p.KeyPressed()) p.Delay(2);
    }
  }
}

// The five-line logo of the requirements screen: letters drawn with
// double lines in colour 8, their top row touched up in colour 15.
void DrawRequirementsLogo(platform::TextScreen& s) {
  static constexpr const char* kLetters[][5] = {
      {"║   ║", "║   ║", "╚╗ ╔╝", " ║ ║ ", " ╚═╝ "},  // V
      {"╔═══╗", "║   ║", "║   ║", "║   ║", "╚═══╝"},  // O
      {"╔═══╗", "║   ║", "╠══╦╝", "║  ╚╗", "╩   ╩"},  // R
      {"══╦══", "  ║  ", "  ║  ", "  ║  ", "  ╩  "},  // T
      {"╔═══╗", "║   ║", "╠═══╣", "║   ║", "╩   ╩"},  // A
      {"╚╗ ╔╝", " ╚╦╝ ", "  ║  ", " ╔╩╗ ", "╔╝ ╚╗"},  // X
      {"╔═══╗", "║   ║", "╠═══╣", "║   ║", "╩   ╩"},  // A
      {"     ", "     ", "     ", "     ", "     "},
      {"═╦═", " ║ ", " ║ ", " ║ ", "═╩═"},  // I
      {"═╦═", " ║ ", " ║ ", " ║ ", "═╩═"},  // I
  };
  for (int row = 0; row < 5; ++row) {
    std::string line;
    for (const auto& letter : kLetters) {
      if (!line.empty()) line += "  ";
      line += Cp(letter[row]);
    }
    const int left = 1 + (s.WindowRight() - s.WindowLeft() + 1 - static_cast<int>(line.size())) / 2;
    s.TextColor(row == 0 ? kit::WHT : kit::DGR);
    s.GotoXY(left, row + 1);
    s.Write(line);
  }
  s.TextColor(kit::DGR);
}

}  // namespace

std::optional<std::string_view> LayoutOptionValue(const std::vector<std::string>& args, size_t& i) {
  const std::string_view arg = args[i];
  if (arg == kLayoutOption) {
    if (i + 1 < args.size()) return args[++i];
    return std::string_view();
  }
  if (arg.size() > kLayoutOption.size() && arg.substr(0, kLayoutOption.size()) == kLayoutOption &&
      arg[kLayoutOption.size()] == '=')
    return arg.substr(kLayoutOption.size() + 1);
  return std::nullopt;
}

std::optional<std::string> CommandLineProblem(const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::optional<std::string_view> name = LayoutOptionValue(args, i);
    if (name && !platform::KeyLayoutByName(*name))
      return "tutor: neznámé rozložení klávesnice \"" + platform::ToUtf8(*name) +
             "\" (lze us, uk, qwerty, qwertz)\n";
  }
  return std::nullopt;
}

void ParseCommandLine(Tutor& t, const std::vector<std::string>& args) {
  t.skipHardwareTest = false;
  t.dataDir = ".\\";
  for (size_t i = 0; i < args.size(); ++i) {
    if (const std::optional<std::string_view> name = LayoutOptionValue(args, i)) {
      if (const std::optional<platform::KeyLayout> layout = platform::KeyLayoutByName(*name))
        t.platform.SetKeyLayout(*layout);
      continue;
    }
    std::string param = platform::UpperAscii(args[i]);
    if (EndsWith(param, "NOTEST")) {
      t.skipHardwareTest = true;
      continue;
    }
    if (!param.empty() && param.front() == '\\') param.erase(0, 1);
    t.dataDir += param;
    if (t.dataDir.back() != '\\') t.dataDir += '\\';
  }

  // The way back is kept as the machine names the directory: its code
  // page 852 form may lack some of its characters.
  const platform::dos::SavedDirectory start;
  t.startDir = platform::dos::GetDir();
  const std::string dir = t.dataDir.substr(0, t.dataDir.size() - 1);
  if (platform::dos::TryChDir(dir) != 0) t.dataDir = ".\\";
  t.dataDirFull = platform::dos::GetDir();
  start.Return();
}

std::optional<std::string> TakeSoundOptions(std::vector<std::string>& args, platform::sound::SoundOptions& options,
                                            const char* envWish, const char* envVolume) {
  const auto take = [&options](std::string_view name, const std::string& value) -> std::optional<std::string> {
    if (name == "zvuk") {
      const std::optional<platform::sound::SoundWish> wish = platform::sound::ParseSoundWish(value);
      if (!wish) return "tutor: zvuk \"" + value + "\" neznám (auto, zvonek, tony)\n";
      options.wish = *wish;
    } else if (!platform::sound::ParseVolume(value, options.volumePercent)) {
      return "tutor: hlasitost \"" + value + "\" není číslo 0 až 100\n";
    }
    return std::nullopt;
  };
  if (envWish) {
    if (auto error = take("zvuk", envWish)) return error;
  }
  if (envVolume) {
    if (auto error = take("hlasitost", envVolume)) return error;
  }
  for (auto it = args.begin(); it != args.end();) {
    std::optional<std::string> error;
    if (it->rfind("--zvuk=", 0) == 0) {
      error = take("zvuk", it->substr(7));
    } else if (it->rfind("--hlasitost=", 0) == 0) {
      error = take("hlasitost", it->substr(12));
    } else {
      ++it;
      continue;
    }
    if (error) return error;
    it = args.erase(it);
  }
  return std::nullopt;
}

std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      return "Použití: tutor [adresář ...] [NOTEST] [--rozlozeni=ROZLOŽENÍ]\n"
             "        tutor --nova-trida ADRESÁŘ [SKUPINA]   připraví adresář třídy\n"
             "        tutor --zrus-heslo ADRESÁŘ PÍSMENO     zruší heslo písaře\n"
             "\n"
             "Kurs psaní všemi deseti prsty v terminálu 80x25.\n"
             "\n"
             "  adresář   adresář skupiny pod aktuálním adresářem (jeho Setup.VX2 a záznamy\n"
             "            písařů); několik jmen vede hlouběji, bez jména platí aktuální\n"
             "            adresář\n"
             "  ...NOTEST parametr končící na NOTEST vynechá test hardwaru\n"
             "  --zvuk=auto|zvonek|tony   tóny zvukovým serverem, nebo zvonek terminálu\n"
             "            (auto: tóny na vlastním počítači, zvonek přes SSH; též VX_ZVUK)\n"
             "  --hlasitost=N   hlasitost tónů 0 až 100 (výchozí 30; též VX_HLASITOST)\n"
             "  --rozlozeni=ROZLOŽENÍ  rozložení klávesnice tohoto počítače; klávesy se\n"
             "            překládají na znaky, které na stejném místě má česká klávesnice\n"
             "            kursu (i s mrtvými klávesami ´ ˇ °):\n"
             "              qwertz  české QWERTZ, bez překladu (výchozí)\n"
             "              qwerty  české QWERTY (y a z zaměněny)\n"
             "              us      americké (US)\n"
             "              uk      britské (UK)\n"
             "            (též VX_ROZLOZENI; volba na příkazovém řádku má přednost)\n"
             "  --help    tento text      --version  verze programu\n"
             "\n"
             "Klávesy: Esc opustí činnost, Ctrl+Backspace ukončí program kdykoli.\n"
             "Návratový kód: 0 řádné ukončení, 1 ukončení chybovým hlášením kursu,\n"
             "jinak číslo běhové chyby (2 soubor nenalezen, 5 přístup odepřen ...).\n"
             "Podrobnosti: man tutor, u zdrojových textů README.md a docs/ucitel.md.\n";
    }
    if (arg == "--version") return "tutor (Vortaxa II) 2.1\n";
  }
  return std::nullopt;
}

namespace {

// One line at the foot of the start-up screen, for a moment.
void ShowStartNotice(platform::Platform& p, const char* utf8) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  s.GotoXY(1, 25);
  s.TextColor(kit::WHT);
  s.Write(Cp(utf8));
  kit::ParkCursor(p);
  kit::PauseOrKey(p, 30);
}

}  // namespace

void ShowSetupLeftIncomplete(platform::Platform& p) {
  ShowStartNotice(p, "Setup.VX2 je sdílený odkaz a chybí mu řádky: ty platí výchozí, soubor zůstává.");
}

void ShowSetupPlacesRefused(platform::Platform& p, bool textDir, bool keyboard) {
  if (textDir) ShowStartNotice(p, "Adresář textů ze Setup.VX2 je mimo adresář třídy: texty jsou z adresáře třídy.");
  if (keyboard) ShowStartNotice(p, "Klávesnice ze Setup.VX2 je mimo adresář třídy: platí vestavěná klávesnice.");
}

void WarnIfHallOfFameNotWritable(platform::Platform& p) {
  if (course_data::HallOfFameWritable(course_data::kHallOfFameFileName)) return;
  ShowStartNotice(p, "Síň slávy HOF.VX2 zde nelze zapsat (práva adresáře): zrušit písaře nepůjde.");
}

void AllocateLessonBuffer(Tutor& t) {
  size_t missing = 0;
  if (t.maxAvail < Tutor::kLessonBufferBytes) {
    missing = Tutor::kLessonBufferBytes - t.maxAvail;
  } else {
    t.lessonLines.reset(new (std::nothrow) uint8_t[Tutor::kLessonBufferBytes]());
    if (!t.lessonLines) missing = Tutor::kLessonBufferBytes;
  }
  if (missing > 0) {
    kit::Terminate(t.platform,
                   Cp("Nedostatek paměti v hromadě - chybí ") + platform::IntStr(static_cast<int64_t>(missing)) +
                       Cp(" bajtů"),
                   kit::kFatalExitCode);
  }
}

void ShowSplash(Tutor& t) {
  platform::Platform& p = t.platform;
  platform::TextScreen& s = p.screen;
  for (uint8_t value : t.colours.paletteValue) p.video.dac[value] = {0, 0, 0};
  p.video.border = t.colours.paletteValue[0];

  s.FullWindow();
  s.TextColor(kit::DGR);
  s.TextBackground(kit::LGR);
  const auto picture = kit::SplashPicture();
  kit::Uncrunch(p, picture.data(), picture.size());
  WriteClock(p);

  kit::DrawBox(p, 59, 19, 78, 24, kit::kRaised);
  kit::DrawBox(p, 61, 21, 76, 23, kit::kSunken);
  for (int row = 20; row <= 23; ++row) WriteAt(s, 60, row, " ");
  kit::ParkCursor(p);

  FadeIn(p, t.colours);

  s.TextColor(kit::DGR);
  if (!p.KeyPressed()) RunStep(t.steps.showStartupBest, t);
  kit::ParkCursor(p);
}

void ShowVersionScreen(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  s.TextBackground(kit::LGR);
  s.ClrScr();
  kit::DrawFrame(p, 2, 1, 79, 25, kit::DGR, kit::WHT);
  s.TextColor(kit::DGR);
  s.FullWindow();

  kit::DrawFrame(p, 42, 2, 76, 6, kit::WHT, kit::DGR);
  s.TextColor(kit::DGR);
  WriteAt(s, 1, 1, Cp(" Vortaxa II, verze 2.1"));
  WriteAt(s, 1, 2, Cp(" kurs psaní všemi deseti prsty"));
  WriteAt(s, 1, 3, Cp(" svobodný software: šiřte dál!"));

  s.Window(4, 7, 78, 25);
  s.TextColor(kit::DGR);
  static constexpr const char* kLines[] = {
      "",
      "    Vážení uživatelé,",
      "",
      "    vítejte v nové verzi Vortaxa II. V souvislosti s rozšířením programu",
      "do škol bych chtěl upozornit na to, že se NEjedná o to, čemu se běžně říká",
      "\"síťová verze\" - například jsou řešeny jen nejnutnější konflikty souběžné-",
      "ho zápisu, které mohou nastat při běžném provozu - nedoporučuje se genero-",
      "vání indexu ke cvičením a rušení záznamů řadovými uživateli.",
      "",
      "    Změny: odstranění \"levelů\", nový způsob tvorby lekcí ze slabších míst,",
      "barevné zvýrazňování pomalu napsaných znaků, spravedlivější systém známko-",
      "vání, odhad doby dokončení kursu, volitelné řazení textových souborů podle",
      "názvu, \"hybridní\" mód řádkování (Enter NEBO mezerník), požadavky na postup",
      "závislé na počtu lekcí, nastavitelná obtížnost kursu (začátek/konec), pro-",
      "hlížení výsledků posledního opisování kdykoli z hlavního menu...",
      "",
      "    Další informace naleznete v souboru README.EXE.",
  };
  for (const char* line : kLines) s.WriteLn(Cp(line));
  kit::ParkCursor(p);
}

void ShowRequirementsScreen(platform::Platform& p) {
  platform::TextScreen& s = p.screen;
  kit::DrawFrame(p, 2, 1, 79, 25, kit::DGR, kit::WHT);
  s.TextColor(kit::DGR);
  DrawRequirementsLogo(s);

  s.Window(4, 8, 78, 25);
  s.TextColor(kit::BLK);
  s.WriteLn(Cp("     SYSTÉMOVÉ POŽADAVKY:                CHARAKTERISTIKY PROGRAMU:"));
  s.TextColor(kit::DGR);
  s.WriteLn(Cp("     ════════════════════                ═════════════════════════"));
  s.WriteLn();

  struct Item {
    int row;
    int col;
    bool bullet;
    const char* text;
  };
  static constexpr Item kItems[] = {
      {4, 1, true, "doporučený procesor 80386+"},
      {4, 37, true, "podpora až 20 uživatelů (vzájemné"},
      {5, 37, false, "\"soutěžení\") v každé z až 20 \"stájí\""},
      {6, 1, true, "256 KB volné paměti RAM"},
      {6, 37, true, "přes 100 cvičení (>360 KB), sestavo-"},
      {7, 1, true, "cca 600 KB diskového prostoru"},
      {7, 37, false, "vání speciálních textů podle potřeby"},
      {8, 1, false, "(doporučený pevný disk)"},
      {8, 37, true, "příjemné (ač textové :-) prostředí"},
      {9, 1, true, "grafická karta EGA (dop. VGA)"},
      {9, 37, false, "(Latin II verze jen 256 znaků :-( )"},
      {10, 37, true, "ukládání nejlepších výkonů na disk"},
      {11, 37, true, "volitelná náročnost kursu"},
      {13, 37, true, "year 2000 compliant :-)"},
  };
  for (const Item& item : kItems) {
    WriteAt(s, item.col, item.row, (item.bullet ? std::string("\xBE ") : std::string("  ")) + Cp(item.text));
  }
  kit::ParkCursor(p);
}

void StartUp(Tutor& t, const std::vector<std::string>& args) {
  platform::Platform& p = t.platform;
  platform::TextScreen& s = p.screen;
  t.analysisAvailable = false;
  ParseCommandLine(t, args);
  // The class's listing is made meanwhile, for the splash and the login;
  // with it goes what a killed run of any program left behind, which is
  // nobody's any more.
  std::vector<platform::dos::LookAheadWork> ahead = {{t.dataDir, true, {}}};
  if (t.dataDir != ".\\") ahead.push_back({".\\", true, {}});
  platform::dos::LookAhead(ahead);
  if (!t.skipHardwareTest) RunStep(t.steps.hardwareTest, t);

  p.video.LoadProgramFont();
  AllocateLessonBuffer(t);

  // Black without a mode change: colour 1 goes dark, then fills the screen.
  p.video.dac[1] = {0, 0, 0};
  s.TextBackground(1);
  s.ClrScr();

  RunStep(t.steps.readConfiguration, t);
  // The first menu's list of own texts.
  platform::dos::LookAhead({{t.configuration.textDir, false, {own_texts::kOwnTextPattern}}});

  // The start-up ticker looks into the stables' directories.
  const platform::dos::SavedDirectory start;
  t.startDir = platform::dos::GetDir();
  ShowSplash(t);
  kit::PauseOrKey(p, 200);
  start.Return();

  ShowVersionScreen(p);
  kit::PauseOrKey(p, 200);

  // A load that met another workstation's build has shown the collision.
  platform::RetryAtOnce(
      platform::kTryUntilDone,
      [&] {
        t.exercises.indexHeldElsewhere = false;
        RunStep(t.steps.loadExerciseIndex, t);
        return t.exercises.indexHeldElsewhere;
      },
      platform::AskedAgain);

  // The index step may leave another background behind.
  s.TextBackground(kit::LGR);
  s.ClrScr();
  ShowRequirementsScreen(p);
  kit::PauseOrKey(p, 200);
}

}  // namespace shell
