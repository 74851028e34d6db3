#include "attempt/clock.h"

namespace attempt {

int32_t ReadClock(platform::Platform& p) { return p.Time().TotalMs(); }

}  // namespace attempt
