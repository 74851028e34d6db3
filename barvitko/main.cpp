// barvitko: the six screen colours of the course, set up live.
#include "barvitko/colour_setup.h"
#include "platform/terminal/terminal.h"

int main() {
  return platform::RunInTerminal([](platform::Platform& p) { return barvitko::RunBarvitko(p); });
}
