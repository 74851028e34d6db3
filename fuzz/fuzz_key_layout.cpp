// Keys from the key decoder through the layout translator: the first byte
// picks the layout, the rest are keys as the decoder hands them on.
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/key_layout.h"
#include "platform/keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto layout = static_cast<platform::KeyLayout>(data[0] % 4);
  platform::KeyTranslator translator(layout);
  std::string keys;
  for (size_t i = 1; i < size; ++i) {
    const size_t before = keys.size();
    translator.Feed(data[i], keys);
    if (keys.size() - before > 2) __builtin_trap();  // at most an accent and its letter
  }
  // An extended key comes out whole: a 0 is always followed by its scan code.
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == 0 && ++i == keys.size()) __builtin_trap();
  // The Czech QWERTZ layout changes nothing but drops the £ it has no use for.
  if (layout == platform::KeyLayout::kQwertz) {
    std::string same;
    for (size_t i = 1; i < size; ++i) {
      if (data[i] != 0) {
        same += static_cast<char>(data[i]);
      } else if (i + 1 < size) {
        if (data[i + 1] != platform::scan::kPound) same += std::string{'\0', static_cast<char>(data[i + 1])};
        ++i;
      }
    }
    if (keys != same) __builtin_trap();
  }
  return 0;
}
