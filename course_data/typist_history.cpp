#include "course_data/typist_history.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>

#include "course_data/set_aside.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"

namespace course_data {
namespace {

constexpr std::string_view kTempName = "hist$$$.$$$";
constexpr std::string_view kPassed = "prospěl", kFailed = "neprospěl";
constexpr std::string_view kSpaceMark = "␣";
constexpr std::string_view kTimes = "×";

const char kNotes[] =
    "# Vortaxa II: historie písaře, jeden řádek na dokončený pokus (nejvýše 500), pole oddělená tabulátorem:\n"
    "# datum a čas, druh (D další lekce, O zvolená, S slabá místa, T vlastní text), lekce, výsledek,\n"
    "# rychlost (úhozů za minutu), chyby (%), variace (%), a pak pro každý napsaný znak:\n"
    "# znak (␣ je mezera), zásahy, ms na úhoz, chyby a klávesy stisknuté místo něj (klávesa×počet).\n";

std::string Pad2(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string Fixed(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::string CharText(uint8_t code) {
  if (code == ' ') return std::string(kSpaceMark);
  return platform::ToUtf8(std::string(1, static_cast<char>(code)));
}

// One character at text[pos] (UTF-8, ␣ for the space) as CP852; false
// when it is no character of the page.
bool TakeChar(std::string_view text, size_t& pos, uint8_t& code) {
  if (text.substr(pos, kSpaceMark.size()) == kSpaceMark) {
    pos += kSpaceMark.size();
    code = ' ';
    return true;
  }
  if (pos >= text.size()) return false;
  const char32_t c = platform::DecodeUtf8(text, pos);
  const int cp = c < 0x20 || c == 0x7F ? -1 : platform::UnicodeToCp852(c);
  if (cp < 32) return false;
  code = static_cast<uint8_t>(cp);
  return true;
}

// A whole decimal number of at most 9 digits.
bool TakeInt(std::string_view text, int32_t& out) {
  if (text.empty() || text.size() > 9) return false;
  int32_t value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  out = value;
  return true;
}

bool TakeReal(std::string_view text, double& out) {
  if (text.empty() || text.size() > 20) return false;
  if (text.find_first_not_of("0123456789.") != std::string_view::npos) return false;
  const std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  // Bounded, so that what is read is written back in a form read again.
  return end == s.c_str() + s.size() && std::isfinite(out) && out <= 1e9;
}

std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  for (;;) {
    const size_t end = text.find(by, at);
    parts.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return parts;
    at = end + 1;
  }
}

bool ParseDateTime(std::string_view text, HistoryEntry& e) {
  // "YYYY-MM-DD HH:MM"
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':') return false;
  int32_t y, mo, d, h, mi;
  if (!TakeInt(text.substr(0, 4), y) || !TakeInt(text.substr(5, 2), mo) || !TakeInt(text.substr(8, 2), d) ||
      !TakeInt(text.substr(11, 2), h) || !TakeInt(text.substr(14, 2), mi))
    return false;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59) return false;
  e.year = y, e.month = mo, e.day = d, e.hour = h, e.minute = mi;
  return true;
}

bool ParseCharField(std::string_view field, HistoryChar& c) {
  size_t pos = 0;
  if (!TakeChar(field, pos, c.code)) return false;
  const std::vector<std::string_view> parts = Split(field.substr(pos), ' ');
  // "" (before the first space), hits, ms, errors, then the keys.
  if (parts.size() < 4 || !parts[0].empty()) return false;
  if (!TakeInt(parts[1], c.hits) || !TakeInt(parts[2], c.msPerKeystroke) || !TakeInt(parts[3], c.errors))
    return false;
  c.instead.clear();
  for (size_t i = 4; i < parts.size(); ++i) {
    std::string_view item = parts[i];
    size_t at = 0;
    Confusion k;
    if (!TakeChar(item, at, k.key)) return false;
    item.remove_prefix(at);
    if (item.substr(0, kTimes.size()) != kTimes) return false;
    if (!TakeInt(item.substr(kTimes.size()), k.count) || k.count == 0) return false;
    c.instead.push_back(k);
  }
  return true;
}

}  // namespace

std::string HistoryFileName(char slotLetter) { return std::string("Pisar_") + slotLetter + ".hist"; }

HistoryEntry HistoryEntryOf(const AttemptFigures& a, int year, int month, int day, int hour, int minute) {
  HistoryEntry e;
  e.year = year, e.month = month, e.day = day, e.hour = hour, e.minute = minute;
  e.kind = a.kind;
  e.lesson = a.lesson;
  e.passed = a.passed;
  e.speed = a.measures.speed;
  e.errorPct = a.measures.errorPct;
  e.variation = a.measures.variation;
  for (int code = 32; code <= 255; ++code) {
    const CharStat& st = a.charStats[static_cast<size_t>(code)];
    std::vector<Confusion> instead = a.confusions.Of(static_cast<uint8_t>(code));
    if (st.hits <= 0 && instead.empty()) continue;
    HistoryChar c;
    c.code = static_cast<uint8_t>(code);
    c.hits = std::max<int32_t>(0, st.hits);
    c.msPerKeystroke = c.hits > 0 ? std::max<int32_t>(0, st.timeMs) / c.hits : 0;
    c.errors = std::max<int32_t>(0, st.errors);
    c.instead = std::move(instead);
    e.chars.push_back(std::move(c));
  }
  return e;
}

std::string HistoryLine(const HistoryEntry& e) {
  std::string line = std::to_string(e.year) + "-" + Pad2(e.month) + "-" + Pad2(e.day) + " " + Pad2(e.hour) + ":" +
                     Pad2(e.minute);
  line += '\t';
  line += e.kind;
  line += "\t" + std::to_string(e.lesson) + "\t" + std::string(e.passed ? kPassed : kFailed);
  line += "\t" + std::to_string(e.speed) + "\t" + Fixed(e.errorPct, 2) + "\t" + Fixed(e.variation * 100, 1);
  for (const HistoryChar& c : e.chars) {
    line += "\t" + CharText(c.code) + " " + std::to_string(c.hits) + " " + std::to_string(c.msPerKeystroke) + " " +
            std::to_string(c.errors);
    for (const Confusion& k : c.instead) line += " " + CharText(k.key) + std::string(kTimes) + std::to_string(k.count);
  }
  return line;
}

bool ParseHistoryLine(std::string_view line, HistoryEntry& e) {
  const std::vector<std::string_view> f = Split(line, '\t');
  if (f.size() < 7) return false;
  HistoryEntry out;
  if (!ParseDateTime(f[0], out)) return false;
  if (f[1].size() != 1 || std::string_view("DOST").find(f[1][0]) == std::string_view::npos) return false;
  out.kind = f[1][0];
  int32_t lesson, speed;
  if (!TakeInt(f[2], lesson) || lesson > 255) return false;
  out.lesson = lesson;
  if (f[3] != kPassed && f[3] != kFailed) return false;
  out.passed = f[3] == kPassed;
  double variationPct;
  if (!TakeInt(f[4], speed) || !TakeReal(f[5], out.errorPct) || !TakeReal(f[6], variationPct)) return false;
  out.speed = speed;
  out.variation = variationPct / 100;
  for (size_t i = 7; i < f.size(); ++i) {
    HistoryChar c;
    if (!ParseCharField(f[i], c)) return false;
    out.chars.push_back(std::move(c));
  }
  e = std::move(out);
  return true;
}

History ParseHistory(std::string_view bytes) {
  History h;
  h.state = HistoryState::kRead;
  int lineNo = 0;
  for (std::string_view line : Split(bytes, '\n')) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    HistoryEntry e;
    if (!ParseHistoryLine(line, e)) {
      h.state = HistoryState::kDamaged;
      h.damagedLine = lineNo;
      h.entries.clear();
      return h;
    }
    h.entries.push_back(std::move(e));
  }
  if (h.entries.size() > static_cast<size_t>(kHistoryAttempts))
    h.entries.erase(h.entries.begin(), h.entries.end() - kHistoryAttempts);
  return h;
}

History ReadHistory(std::string_view historyPath) {
  History h;
  if (platform::dos::IsSymlink(historyPath)) {
    h.state = HistoryState::kUnreadable;
    h.code = platform::dos::kAccessDenied;
    return h;
  }
  std::string bytes;
  const int code = platform::dos::TryReadWholeFile(historyPath, bytes, kMaxHistoryBytes);
  if (code == platform::dos::kFileNotFound || code == platform::dos::kPathNotFound) return h;
  if (code == platform::dos::kFileTooLarge) {
    h.state = HistoryState::kHuge;
    return h;
  }
  if (code != 0) {
    h.state = HistoryState::kUnreadable;
    h.code = code;
    return h;
  }
  return ParseHistory(bytes);
}

std::string HistoryBytes(const std::vector<HistoryEntry>& entries) {
  std::string bytes = kNotes;
  const size_t from = entries.size() > static_cast<size_t>(kHistoryAttempts) ? entries.size() - kHistoryAttempts : 0;
  for (size_t i = from; i < entries.size(); ++i) bytes += HistoryLine(entries[i]) + "\n";
  return bytes;
}

HistoryWrite TryAppendHistory(std::string_view recordPath, std::string_view historyPath, const RecordOwner& owner,
                              const HistoryEntry& entry) {
  HistoryWrite result;
  bool owned = true;
  const int code = platform::dos::TryChangeFileContent(recordPath, kTempName, kMaxRecordBytes, [&](const std::string& record) {
    if (!IsOwnedBy(ParseRecordText(record), owner)) {
      owned = false;
      return record;
    }
    History h = ReadHistory(historyPath);
    if (h.state == HistoryState::kUnreadable) {
      result = {HistoryOutcome::kKept, {}, h.code};
      return record;
    }
    if (h.state == HistoryState::kDamaged || h.state == HistoryState::kHuge) {
      std::string aside = SetAsideDamagedFile(historyPath);
      if (aside.empty()) {
        result = {HistoryOutcome::kKept, {}, platform::dos::kAccessDenied};
        return record;
      }
      result = {HistoryOutcome::kSetAside, std::move(aside), 0};
      h.entries.clear();
    }
    h.entries.push_back(entry);
    if (const int written = platform::dos::TryReplaceFileContent(historyPath, kTempName, HistoryBytes(h.entries)))
      result = {HistoryOutcome::kFailed, result.aside, written};
    return record;
  });
  if (code == platform::dos::kLockedElsewhere) return {HistoryOutcome::kHeldElsewhere, {}, 0};
  if (code == platform::dos::kFileNotFound || !owned) return {HistoryOutcome::kNotOwned, {}, 0};
  if (code != 0) return {HistoryOutcome::kFailed, {}, code};
  return result;
}

std::vector<CharWeakness> WeakestCharacters(const std::vector<HistoryEntry>& entries, int lastAttempts) {
  struct Sum {
    int64_t hits = 0, errors = 0;
    double timeMs = 0;
    CharConfusions instead;
  };
  std::vector<Sum> sums(256);
  const size_t from = entries.size() > static_cast<size_t>(std::max(0, lastAttempts))
                          ? entries.size() - static_cast<size_t>(std::max(0, lastAttempts))
                          : 0;
  double allTime = 0;
  int64_t allHits = 0;
  for (size_t i = from; i < entries.size(); ++i)
    for (const HistoryChar& c : entries[i].chars) {
      Sum& s = sums[c.code];
      s.hits += c.hits;
      s.errors += c.errors;
      s.timeMs += static_cast<double>(c.msPerKeystroke) * c.hits;
      for (const Confusion& k : c.instead) s.instead.Add(c.code, k.key, k.count);
      if (c.code != ' ') {
        allTime += static_cast<double>(c.msPerKeystroke) * c.hits;
        allHits += c.hits;
      }
    }
  const double average = allHits > 0 && allTime > 0 ? allTime / static_cast<double>(allHits) : 1;
  std::vector<CharWeakness> out;
  for (int code = 33; code <= 255; ++code) {
    const Sum& s = sums[static_cast<size_t>(code)];
    if (s.hits < kWeaknessMinHits) continue;
    CharWeakness w;
    w.code = static_cast<uint8_t>(code);
    w.hits = static_cast<int32_t>(std::min<int64_t>(s.hits, INT32_MAX));
    w.errors = static_cast<int32_t>(std::min<int64_t>(s.errors, INT32_MAX));
    w.msPerKeystroke = s.timeMs / static_cast<double>(s.hits);
    w.score = w.msPerKeystroke / average + 10.0 * static_cast<double>(s.errors) / static_cast<double>(s.hits);
    w.instead = s.instead.Of(w.code);
    out.push_back(std::move(w));
  }
  std::stable_sort(out.begin(), out.end(), [](const CharWeakness& a, const CharWeakness& b) { return a.score > b.score; });
  return out;
}

}  // namespace course_data
