// Encoder of the crunched screen-picture format that Uncrunch decodes:
// codes 0-15 set the foreground, 16-23 the background, 27 toggles blink,
// 24 starts the next row, 25 n writes n+1 blanks, 26 n c writes n+1
// copies of c; every byte from 32 up is one character.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/cruncher/picture_source.h"

namespace cruncher {

// Every cell of the image is written, so the picture does not depend on
// what the screen held before.
std::vector<uint8_t> Crunch(const ScreenImage& image);

// The bytes as a C++ initialiser list, for #include inside braces.
std::string AsInitialiser(const std::vector<uint8_t>& bytes, const std::string& sourceName);

}  // namespace cruncher
