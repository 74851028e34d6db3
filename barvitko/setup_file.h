// barvitko's side of "setup.VX2": making a missing or short file whole,
// reading the six colour values of line 10 and writing them back.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace barvitko {

inline constexpr char kSetupName[] = "setup.VX2";
inline constexpr char kTempName[] = "barvitko.$$$";
inline constexpr int kSetupLines = 16;
inline constexpr int kColourLine = 10;

using ColourValues = std::array<uint8_t, 6>;  // LGR DGR WHT BLK LRD RED

// The 16 lines barvitko writes into a new file (CP852, no line ends).
const std::array<std::string, kSetupLines>& DefaultLines();

// The content of a file that has only its first lines, completed from its
// first missing line to line 16 with the default lines; a file of 16
// lines or more is returned as it is. Text ends at code 26: the lines go
// in before it.
std::string Completed(const std::string& bytes);

// Creates "setup.VX2" with the defaults when it is missing, or completes
// it; afterwards it has at least 16 lines. A failure is a RunError.
void PrepareSetupFile();

// Line 10 as read: the six values, each taken as a palette value (0-63)
// for the screen, and each number as it stands in the file.
struct ColourLine {
  ColourValues values{};
  std::array<std::string, 6> texts;
};

// Line 10 of "setup.VX2". A line 10 that does not hold six numbers is
// RunError 106.
ColourLine ReadColourLine();

// Lines 1-9 as they are, line 10 with the values, the lines after it, at
// most 16 lines in all, each ended by CR LF. A value equal to the one read
// is written as it stood (a 70 stays 70, though the screen showed 06).
std::string WithColourLine(const std::string& bytes, const ColourValues& values, const ColourLine& read = {});

// Writes line 10 through a temporary file renamed over the old one.
void SaveColourValues(const ColourValues& values, const ColourLine& read = {});

}  // namespace barvitko
