// A small full-screen program for the tmux tests: shows coloured text in a
// red border and the codes of the keys typed; 'q' ends it, 'x' ends it
// through ProgramExit, 'e' with a run-time error, 'a' by abort(), 'm' by
// running out of memory, 'f' opens
// the file named by DEMO_FIFO (a FIFO blocks there).
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <new>
#include <string>

#include "platform/cp852.h"
#include "platform/errors.h"
#include "platform/terminal/terminal.h"

int main() {
  return platform::RunInTerminal([](platform::Platform& p) {
    auto& s = p.screen;
    p.video.border = 4;
    s.TextColor(14);
    s.TextBackground(1);
    s.Write(platform::Cp("Zkouška terminálu: ř Ů"));
    s.TextColor(7);
    s.TextBackground(0);
    s.GotoXY(1, 2);
    s.Write("pid " + std::to_string(getpid()));
    std::string typed = platform::Cp("klávesy:");
    for (;;) {
      const uint8_t key = p.ReadKey();
      if (key == 'q') break;
      if (key == 'x') throw platform::ProgramExit{3};
      if (key == 'e') throw platform::RunError(2, "demo.dat");
      if (key == 'a') std::abort();
      if (key == 'm') throw std::bad_alloc();
      if (key == 'f' && std::getenv("DEMO_FIFO")) {
        const int fd = open(std::getenv("DEMO_FIFO"), O_RDONLY);
        if (fd >= 0) close(fd);
      }
      typed += " " + std::to_string(key);
      s.GotoXY(1, 3);
      s.Write(typed);
    }
    s.GotoXY(1, 5);
    s.Write("konec");
    return 0;
  });
}
