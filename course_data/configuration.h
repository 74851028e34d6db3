// The course settings file "Setup.VX2": located, created or completed with
// defaults and read once at start-up. The six palette values are read
// here; putting them on the adapter is the caller's step.
//
// Hand-over to the keyboard reader: ReadConfiguration leaves the file open
// in Configuration::setupFile, positioned at the start of line 5 (the
// keyboard comment). ReadKeyboard (course_data/keyboard_file.h) must run
// next: it reads lines 5 and 6 from that file and closes it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_text_file.h"

namespace course_data {

inline constexpr double kDefaultMaxErrorStart = 1.20, kDefaultMaxErrorEnd = 0.60;
inline constexpr uint16_t kDefaultMinSpeedStart = 60, kDefaultMinSpeedEnd = 300;
inline constexpr uint16_t kDefaultMaxVariationStart = 90, kDefaultMaxVariationEnd = 40;

inline constexpr size_t kTextDirMax = 80;
// The most a "Setup.VX2" can be: 16 lines with their comments fit many
// times over. A larger file is refused (kFileTooLarge), never read whole.
inline constexpr size_t kMaxSetupBytes = 64 * 1024;

struct Configuration {
  std::string textDir = "\\";  // own text files, always ending in "\"
  bool soundOn = false;
  bool joinLines = false;      // no Enter at line ends
  bool hybridLineEnd = false;  // Enter or space ends a line
  double maxErrorStart = kDefaultMaxErrorStart, maxErrorEnd = kDefaultMaxErrorEnd;
  uint16_t minSpeedStart = kDefaultMinSpeedStart, minSpeedEnd = kDefaultMinSpeedEnd;
  uint16_t maxVariationStart = kDefaultMaxVariationStart;
  uint16_t maxVariationEnd = kDefaultMaxVariationEnd;
  bool stablesAvailable = false;
  // Line 10: the palette values of the six colours LGR DGR WHT BLK LRD RED.
  std::array<uint8_t, 6> paletteValue{};
  // The file is a symlink (shared by several classes) that lacks lines:
  // the missing values are the defaults and the file is left as it is.
  bool leftIncomplete = false;
  // Line 2 named a directory outside the data and the current directory:
  // the own texts are looked for in the data directory instead.
  bool textDirRefused = false;
  // Open at line 5 between ReadConfiguration and ReadKeyboard; null after.
  std::unique_ptr<platform::dos::TextFile> setupFile;
};

// The 16 lines tutor writes into a new "Setup.VX2" (CP852, without line
// ends).
const std::array<std::string, 16>& DefaultSetupLines();

// Whether the stables file "staje.vx2" of the current directory names, as
// the text before the first blank of its first line (read up to 19
// characters), a directory that can be entered. The current directory is
// the same afterwards (failing to return to it is a run-time error).
bool StablesListed();

// Fills config from dataDir + "Setup.VX2" (else ".\Setup.VX2", else a new
// ".\Setup.VX2" with defaults, created whole and only when there is none),
// completing a short file with the lines it lacks (through a temporary
// file) and then reading what it wrote, and checks the stables. dataDir is
// ".\" or ".\DIR\...\". A Setup.VX2 that exists but cannot be read is
// the run-time error of its open; a number that is not one ends through
// RunError 106.
void ReadConfiguration(Configuration& config, std::string_view dataDir);

// The palette values of line 10 of a new Setup.VX2.
std::array<uint8_t, 6> DefaultPaletteValues();

}  // namespace course_data
