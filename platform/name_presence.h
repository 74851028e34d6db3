// Whether anything goes by a DOS name, whatever it is: for the programs
// that only look (a report that tells a free slot from a taken one), not
// for those that open (which ask for a regular file: dos_path.h).
#pragma once
#include <string_view>

namespace platform::dos {

// Something is there, links followed: a file, a directory, a device.
bool NameLeadsSomewhere(std::string_view dosPath);
// The name itself is there, a link that leads nowhere included.
bool NameTaken(std::string_view dosPath);

}  // namespace platform::dos
