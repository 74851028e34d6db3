// Bytes from the terminal in chunks of any size: the first byte picks the
// erase character and where the chunks are cut.
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  platform::terminal::KeyDecoder decoder(data[0] & 1 ? 0x08 : 0x7F);
  const size_t step = 1 + (data[0] >> 1);
  std::string_view bytes = fuzz::AsBytes(data + 1, size - 1);
  std::string keys;
  while (!bytes.empty()) {
    const size_t n = std::min(step, bytes.size());
    decoder.Feed(bytes.substr(0, n), keys);
    bytes.remove_prefix(n);
    if (data[0] & 0x80) decoder.Flush(keys);
  }
  decoder.Flush(keys);
  if (decoder.Pending()) __builtin_trap();
  // An extended key is a 0 and its scan code: never a 0 at the end.
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == 0 && ++i == keys.size()) __builtin_trap();
  return 0;
}
