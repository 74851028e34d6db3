#include "evaluation/results.h"

#include "evaluation/char_detail.h"
#include "evaluation/overview.h"
#include "platform/keys.h"
#include "screen_kit/screen_kit.h"
#include "screen_kit/termination.h"

namespace evaluation {
namespace {

using platform::key::kEnter, platform::key::kEsc;
constexpr uint8_t kSpace = ' ';

void SetBlink(platform::Platform& p, bool on) {
  if (p.video.blink == on) return;
  p.video.blink = on;
}

// The overview turns blinking off for its bars; every way out of the
// loop, an input/output error included, gives blinking back.
struct BlinkRestorer {
  platform::Platform& p;
  ~BlinkRestorer() { SetBlink(p, true); }
};

}  // namespace

void ShowResults(platform::Platform& p, const ResultsInput& in, ResultsState& state) {
  BlinkRestorer restoreBlink{p};
  state.recommendationStored = false;
  p.screen.TextColor(kit::BLK);
  state.fingers = ComputeFingerStats(in.charStats, in.charTable);
  DrawOverviewFrame(p);
  ShowOverview(p, in, state);
  p.DropKeys();
  bool overviewShowing = true;

  for (;;) {
    const uint8_t key = p.ReadKey();
    if (key == kSpace) {
      if (!overviewShowing) {
        DrawOverviewFrame(p);
        overviewShowing = true;
      }
      ShowOverview(p, in, state);
      kit::ParkCursor(p);
      // Also swallows the second code of an extended key.
      p.DropKeys();
    } else if (key == kEnter || key == kEsc || key == kit::kCtrlBackspace) {
      SetBlink(p, true);
      if (key == kit::kCtrlBackspace) kit::TerminateByUser(p);
      return;
    } else {
      if (overviewShowing && in.charStats[key].hits != 0 && key >= 33 && key <= 254) {
        DrawCharacterFrame(p);
        overviewShowing = false;
      }
      ShowCharacterDetail(p, in, state.fingers, key);
      kit::ParkCursor(p);
      p.DropKeys();
    }
  }
}

}  // namespace evaluation
