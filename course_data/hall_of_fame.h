// The hall-of-fame file "HOF.VX2": the fifteen best totals of typists whose
// slots were deleted, place 1 first, as fifteen 12-byte records without a
// header: a length byte (0-9), nine CP852 name bytes, the total as a 16-bit
// little-endian unsigned number.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace course_data {

inline constexpr std::string_view kHallOfFameFileName = "HOF.VX2";
// The rewrite goes through a temporary file of this name (made unique).
inline constexpr std::string_view kHallOfFameTempName = "vx2$$$.$$$";
inline constexpr int kHallOfFamePlaces = 15;
inline constexpr size_t kHallOfFameEntryBytes = 12;
inline constexpr size_t kHolderNameLength = 9;
// The most a hall-of-fame file is read whole for a change: far beyond the
// 180 bytes of its fifteen entries, which are all that is used of it.
inline constexpr size_t kMaxHallOfFameBytes = 64 * 1024;
// The place of a total that does not enter the list.
inline constexpr int kOutsideHallOfFame = kHallOfFamePlaces + 1;

struct HallOfFameEntry {
  std::string holderName;  // at most 9 CP852 characters
  uint16_t holderScore = 0;
  bool operator==(const HallOfFameEntry&) const = default;
};
using HallOfFameList = std::array<HallOfFameEntry, kHallOfFamePlaces>;

// The list a missing file starts with: placeholder holders from 30000
// points down to 1000.
const HallOfFameList& DefaultHallOfFame();

// A total as the file holds it: totals beyond 0..65535 are stored as the
// nearest end rather than wrapped.
uint16_t StoredScore(int64_t total);

// One record; a length byte above 9 is read as 9.
HallOfFameEntry DecodeHallOfFameEntry(const uint8_t* bytes);
// Names are cut to 9 characters; the unused name bytes are zeros.
void EncodeHallOfFameEntry(const HallOfFameEntry& entry, uint8_t* bytes);
std::string EncodeHallOfFame(const HallOfFameList& list);

// The place a total would take: the first place whose score is below it,
// so an equal score keeps the older entry above; kOutsideHallOfFame when
// even place 15 is not below it.
int HallOfFamePlace(const HallOfFameList& list, int64_t total);
// Moves places place..14 one down (place 15 drops out) and puts the new
// entry in place; a place outside 1..15 changes nothing.
void EnterHallOfFame(HallOfFameList& list, int place, std::string_view name, int64_t total);

// Reads the list; the file must hold 15 records. Returns the DOS error of
// opening it (0 when read; kFileNotFound when it is missing; another
// workstation replacing it is kLockedElsewhere; a symlink, never followed,
// is kAccessDenied). A file that opens but is
// shorter than 15 records is RunError 100, as a read past its end is.
[[nodiscard]] int TryReadHallOfFame(std::string_view path, HallOfFameList& list);
// Entry 1 only: the same errors, RunError 100 when the file holds no
// whole record.
[[nodiscard]] int TryReadHallOfFameLeader(std::string_view path, HallOfFameEntry& leader);

// The place of an entry holding name (its first 9 characters) and total
// as the file stores it; 0 when there is none. A deletion that ended
// after entering the typist but before removing the record finds him here
// when it runs again, and does not enter him twice.
int HallOfFameEntryPlace(const HallOfFameList& list, std::string_view name, int64_t total);

// Sets a hall of fame that cannot serve (cut short, or a link) aside
// beside it, as path + ".poskozeny" (then ".poskozeny.2", ...), so that
// the next look starts afresh with the default list, as a damaged index is
// rebuilt. Returns the new name, empty when it could not be moved.
std::string SetAsideHallOfFame(std::string_view path);

// Whether this process could create or replace the file: write and search
// permission in its directory (the replace renames), and a file that is
// not read-only when there is one.
bool HallOfFameWritable(std::string_view path);

// Creates the file with the default list when there is none; a file made
// meanwhile by another workstation is kept. RunError on other failures.
void CreateDefaultHallOfFame(std::string_view path);

// Replaces the file's content with the list through a temporary file and a
// rename, keeping its mode and owner. Returns 0, or kLockedElsewhere when
// another workstation holds the file (the caller retries); other failures
// are RunError.
[[nodiscard]] int TryWriteHallOfFame(std::string_view path, const HallOfFameList& list);
// Enters a deleted typist's total into the list as the file holds it at
// the moment of writing: read, entered and replaced under the file's
// exclusive lock, so that an entry another workstation made since this
// one read the list is kept. A typist already there (HallOfFameEntryPlace)
// is not entered again. Returns 0, or kLockedElsewhere (the caller
// retries); other failures, and a file shorter than 15 records, are
// RunError.
[[nodiscard]] int TryEnterIntoHallOfFame(std::string_view path, std::string_view name, int64_t total);

}  // namespace course_data
