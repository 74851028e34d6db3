#include "utilities/vysledky/pupil_history.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/cp852.h"

namespace vysledky {

PupilHistory ReadPupilHistory(std::string_view dataDir, char slot) {
  PupilHistory out;
  const std::string name = course_data::HistoryFileName(slot);
  const course_data::History h = course_data::ReadHistory(std::string(dataDir) + name);
  switch (h.state) {
    case course_data::HistoryState::kNone:
      return out;
    case course_data::HistoryState::kDamaged:
      out.note = name + ": poškozená historie (řádek " + std::to_string(h.damagedLine) + "), vynechána";
      return out;
    case course_data::HistoryState::kHuge:
      out.note = name + ": příliš velká historie, vynechána";
      return out;
    case course_data::HistoryState::kUnreadable:
      out.note = name + ": historii nelze číst (chyba " + std::to_string(h.code) + "), vynechána";
      return out;
    case course_data::HistoryState::kRead:
      break;
  }
  out.present = true;
  out.weakest = course_data::WeakestCharacters(h.entries);
  for (const course_data::HistoryEntry& e : h.entries) {
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", e.year % 10000, e.month % 100, e.day % 100);
    if (out.days.empty() || out.days.back().date != date) out.days.push_back({date, 0, 0, 0});
    DayProgress& d = out.days.back();
    ++d.attempts;
    // Running means, so that a long day needs no sums.
    d.speed += (e.speed - d.speed) / d.attempts;
    d.errorPct += (e.errorPct - d.errorPct) / d.attempts;
  }
  return out;
}

std::string CharName(uint8_t code) {
  if (code == ' ') return "mezera";
  return platform::ToUtf8(std::string(1, static_cast<char>(code)));
}

std::string WeaknessText(const course_data::CharWeakness& w) {
  std::string text = CharName(w.code);
  if (!w.instead.empty())
    text += " (místo " + CharName(w.instead.front().key) + " " + std::to_string(w.instead.front().count) + "×)";
  return text;
}

std::vector<ConfusedPair> ClassConfusions(const std::vector<const PupilHistory*>& histories) {
  std::map<std::pair<uint8_t, uint8_t>, ConfusedPair> pairs;
  for (const PupilHistory* h : histories)
    for (const course_data::CharWeakness& w : h->weakest)
      for (const course_data::Confusion& k : w.instead) {
        ConfusedPair& p = pairs[{w.code, k.key}];
        p.wanted = w.code;
        p.typed = k.key;
        p.count += k.count;
        ++p.pupils;
      }
  std::vector<ConfusedPair> out;
  for (const auto& [key, p] : pairs) out.push_back(p);
  std::stable_sort(out.begin(), out.end(), [](const ConfusedPair& a, const ConfusedPair& b) { return a.count > b.count; });
  return out;
}

}  // namespace vysledky
