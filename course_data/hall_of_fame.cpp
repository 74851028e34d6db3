/*
 * Converts the hall of fame between its fixed-size records and an in-memory list, ranks totals in
 * that list and replaces the file when it changes. Reads fetch whole records first and decode them
 * afterwards, while writes encode the complete list into one string before the file is touched.
 * Ranking relies on scores that never rise from one place to the next, an order kept by entering a
 * total at the place HallOfFamePlace gives. Readers return open errors as codes and throw on short
 * content; the two functions that change an existing list return a lock as a code and throw other
 * failures.
 */
#include "course_data/hall_of_fame.h"

#include <algorithm>

#include "course_data/set_aside.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/dos_record_file.h"
#include "platform/dos_whole_file.h"
#include "platform/errors.h"

namespace course_data {

using platform::dos::RecordFile;

// The list is built on the first call and shared by later ones, so the returned reference stays
// valid for the rest of the program.
const HallOfFameList& DefaultHallOfFame() {
  static const HallOfFameList list = [] {
    // Placeholders to beat, named after the things a typist meets.
    static constexpr const char* kNames[kHallOfFamePlaces] = {
        "Klávesák", "Úhozník", "Mezerník", "Tabulátor", "Datlík",  "Kurzor",  "Klapka", "Písmenko",
        "Řádek",    "Odstavec", "Inkoust", "Pérko",     "Páska",   "Válec",   "Papír"};
    // These must stay in descending order, because HallOfFamePlace stops at the first lower score.
    static constexpr uint16_t kScores[kHallOfFamePlaces] = {
        30000, 25000, 20000, 18000, 16000, 14000, 12000, 10000, 8000, 6000, 5000, 4000, 3000, 2000, 1000};
    HallOfFameList l;
    for (int i = 0; i < kHallOfFamePlaces; ++i) l[i] = {platform::Cp(kNames[i]), kScores[i]};
    return l;
  }();
  return list;
}

// For example, 70000 becomes 65535 and -5 becomes 0; a plain cast would turn 70000 into 4464.
uint16_t StoredScore(int64_t total) { return static_cast<uint16_t>(std::clamp<int64_t>(total, 0, 65535)); }

HallOfFameEntry DecodeHallOfFameEntry(const uint8_t* bytes) {
  // Without this limit a damaged length byte would pull the score bytes, or memory after the
  // record, into the name.
  const size_t length = std::min<size_t>(bytes[0], kHolderNameLength);
  HallOfFameEntry entry;
  entry.holderName.assign(reinterpret_cast<const char*>(bytes + 1), length);
  // Low byte first: 0x30 and 0x75 give 0x7530, which is 30000.
  entry.holderScore = static_cast<uint16_t>(bytes[10] | bytes[11] << 8);
  return entry;
}

void EncodeHallOfFameEntry(const HallOfFameEntry& entry, uint8_t* bytes) {
  // Clearing all twelve bytes first keeps earlier buffer content out of the part a short name
  // leaves unused.
  std::fill(bytes, bytes + kHallOfFameEntryBytes, uint8_t{0});
  const size_t length = std::min(entry.holderName.size(), kHolderNameLength);
  bytes[0] = static_cast<uint8_t>(length);
  std::copy_n(entry.holderName.begin(), length, bytes + 1);
  bytes[10] = static_cast<uint8_t>(entry.holderScore & 0xFF);
  bytes[11] = static_cast<uint8_t>(entry.holderScore >> 8);
}

std::string EncodeHallOfFame(const HallOfFameList& list) {
  std::string bytes(kHallOfFamePlaces * kHallOfFameEntryBytes, '\0');
  for (int i = 0; i < kHallOfFamePlaces; ++i)
    EncodeHallOfFameEntry(list[i], reinterpret_cast<uint8_t*>(bytes.data()) + i * kHallOfFameEntryBytes);
  return bytes;
}

// Against the default list, 16000 ties with place 5 and so takes place 6, above 14000. The total
// is compared unclamped, so 70000 ranks above an entry stored as 65535.
int HallOfFamePlace(const HallOfFameList& list, int64_t total) {
  for (int place = 1; place < kHallOfFamePlaces; ++place)
    if (list[place - 1].holderScore < total) return place;
  return list[kHallOfFamePlaces - 1].holderScore < total ? kHallOfFamePlaces : kOutsideHallOfFame;
}

int HallOfFameEntryPlace(const HallOfFameList& list, std::string_view name, int64_t total) {
  // Cut and clamped exactly as EnterHallOfFame stores an entry; otherwise a long name or large
  // total would never match its own record.
  const HallOfFameEntry wanted{std::string(name.substr(0, kHolderNameLength)), StoredScore(total)};
  for (int place = 1; place <= kHallOfFamePlaces; ++place)
    if (list[place - 1] == wanted) return place;
  return 0;
}

bool HallOfFameWritable(std::string_view path) {
  if (!platform::dos::MayCreateFilesBeside(path)) return false;
  return !platform::dos::FileExists(path) || !platform::dos::IsReadOnly(path);
}

std::string SetAsideHallOfFame(std::string_view path) { return SetAsideDamagedFile(path); }

void EnterHallOfFame(HallOfFameList& list, int place, std::string_view name, int64_t total) {
  // kOutsideHallOfFame is 16 and ends here, so the result of HallOfFamePlace can be passed on
  // unchecked.
  if (place < 1 || place > kHallOfFamePlaces) return;
  // The ranges overlap, so the move runs from the end; going forward would overwrite entries not
  // yet moved. For place 15 the range is empty and the last entry is simply replaced.
  std::move_backward(list.begin() + (place - 1), list.end() - 1, list.end());
  list[place - 1] = {std::string(name.substr(0, kHolderNameLength)), StoredScore(total)};
}

namespace {

// Opens the file for reading and reads count records into bytes; fewer
// whole records is the read error of a read past the end.
int TryReadRecords(std::string_view path, uint8_t* bytes, size_t count) {
  RecordFile file(std::string(path), kHallOfFameEntryBytes);
  file.RefuseLinks();
  if (const int code = file.TryResetReadOnly(); code != 0) return code;
  const size_t read = file.ReadSome(bytes, count);
  file.Close();
  if (read < count)
    throw platform::RunError(platform::dos::kReadError, "Read " + std::string(path));
  return 0;
}

}  // namespace

int TryReadHallOfFame(std::string_view path, HallOfFameList& list) {
  uint8_t bytes[kHallOfFamePlaces * kHallOfFameEntryBytes];
  if (const int code = TryReadRecords(path, bytes, kHallOfFamePlaces); code != 0) return code;
  // Decoding starts only after all fifteen records were read, so a failed read leaves the caller's
  // list as it was.
  for (int i = 0; i < kHallOfFamePlaces; ++i) list[i] = DecodeHallOfFameEntry(bytes + i * kHallOfFameEntryBytes);
  return 0;
}

int TryReadHallOfFameLeader(std::string_view path, HallOfFameEntry& leader) {
  uint8_t bytes[kHallOfFameEntryBytes];
  if (const int code = TryReadRecords(path, bytes, 1); code != 0) return code;
  leader = DecodeHallOfFameEntry(bytes);
  return 0;
}

void CreateDefaultHallOfFame(std::string_view path) {
  const int code =
      platform::dos::TryCreateFileContent(path, kHallOfFameTempName, EncodeHallOfFame(DefaultHallOfFame()));
  // Finding the file already there counts as success.
  if (code != 0 && code != platform::dos::kFileExists)
    throw platform::RunError(code, "Rewrite " + std::string(path));
}

int TryWriteHallOfFame(std::string_view path, const HallOfFameList& list) {
  const int code = platform::dos::TryReplaceFileContent(path, kHallOfFameTempName, EncodeHallOfFame(list));
  if (code != 0 && code != platform::dos::kLockedElsewhere)
    throw platform::RunError(code, "Rewrite " + std::string(path));
  return code;
}

int TryEnterIntoHallOfFame(std::string_view path, std::string_view name, int64_t total) {
  // Works on the content handed over for the change, not on a list read earlier, so both the
  // duplicate check and the place reflect current entries.
  const platform::dos::ContentChange enter = [&](const std::string& old) {
    if (old.size() < kHallOfFamePlaces * kHallOfFameEntryBytes)
      throw platform::RunError(platform::dos::kReadError, "Read " + std::string(path));
    HallOfFameList list;
    for (int i = 0; i < kHallOfFamePlaces; ++i)
      list[i] = DecodeHallOfFameEntry(reinterpret_cast<const uint8_t*>(old.data()) + i * kHallOfFameEntryBytes);
    // This check must precede the entry, since a repeated run would otherwise push another holder
    // off the list.
    if (HallOfFameEntryPlace(list, name, total) != 0) return old;
    EnterHallOfFame(list, HallOfFamePlace(list, total), name, total);
    return EncodeHallOfFame(list);
  };
  const int code = platform::dos::TryChangeFileContent(path, kHallOfFameTempName, kMaxHallOfFameBytes, enter);
  if (code != 0 && code != platform::dos::kLockedElsewhere)
    throw platform::RunError(code, "Rewrite " + std::string(path));
  return code;
}

}  // namespace course_data
