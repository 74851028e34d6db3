// barvitko's screen: a fixed test card in the six colours of the course,
// edited live with the function and cursor keys.
#pragma once
#include <array>
#include <cstdint>

#include "barvitko/setup_file.h"
#include "platform/platform.h"

namespace barvitko {

// GNOME Terminal keeps F10 for its menu: 9 and 0 work as F9 and F10.
inline constexpr uint8_t kSecondF9 = '9', kSecondF10 = '0';

struct Preset {
  char key;
  ColourValues values;
};
// V, N, F, G, S: the predefined sets.
const std::array<Preset, 5>& Presets();

// The test card, with the values on rows 5 (as read) and 6 (as edited).
void DrawTestCard(platform::Platform& p);
void ShowValues(platform::Platform& p, int row, const ColourValues& values);
// Puts the six values into their palette registers, slot 1 also into the
// border.
void ApplyValues(platform::Platform& p, const ColourValues& values);

enum class KeyResult { Ignored, Changed, Save, Abort };
// One key (an extended key's scan code with extended set) applied to the
// values being edited.
KeyResult ApplyKey(ColourValues& values, uint8_t key, bool extended);

// The whole program on a platform: returns its exit code.
int RunBarvitko(platform::Platform& p);

}  // namespace barvitko
