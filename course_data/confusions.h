// The keys hit instead of the characters asked for in one attempt: every
// wrong key at a position counts against the character of that position,
// the first one and each one of its correction. Kept beside the per-
// character statistics; the leftovers file of an interrupted lesson does
// not carry them.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace course_data {

struct Confusion {
  uint8_t key = 0;     // the key hit instead
  int32_t count = 0;   // how often
  bool operator==(const Confusion&) const = default;
};

class CharConfusions {
 public:
  // One wrong key for the character wanted (codes below 32 are not kept:
  // they are control keys, not characters).
  void Add(uint8_t wanted, uint8_t typed, int32_t times = 1);
  // The keys hit instead of wanted, most frequent first, equal counts by
  // code.
  std::vector<Confusion> Of(uint8_t wanted) const;
  void Clear();
  bool Empty() const;

 private:
  std::array<std::vector<Confusion>, 256> byChar_{};
};

}  // namespace course_data
