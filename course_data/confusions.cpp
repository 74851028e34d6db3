#include "course_data/confusions.h"

#include <algorithm>
#include <limits>

namespace course_data {

void CharConfusions::Add(uint8_t wanted, uint8_t typed, int32_t times) {
  if (typed < 32 || wanted < 32 || times <= 0) return;
  std::vector<Confusion>& keys = byChar_[wanted];
  const auto it = std::find_if(keys.begin(), keys.end(), [typed](const Confusion& c) { return c.key == typed; });
  constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
  if (it == keys.end())
    keys.push_back({typed, times});
  else
    it->count = it->count > kTop - times ? kTop : it->count + times;
}

std::vector<Confusion> CharConfusions::Of(uint8_t wanted) const {
  std::vector<Confusion> keys = byChar_[wanted];
  std::sort(keys.begin(), keys.end(), [](const Confusion& a, const Confusion& b) {
    return a.count != b.count ? a.count > b.count : a.key < b.key;
  });
  return keys;
}

void CharConfusions::Clear() {
  for (std::vector<Confusion>& keys : byChar_) keys.clear();
}

bool CharConfusions::Empty() const {
  return std::all_of(byChar_.begin(), byChar_.end(), [](const std::vector<Confusion>& k) { return k.empty(); });
}

}  // namespace course_data
