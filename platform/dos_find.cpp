// Directory search with DOS wildcards (FindFirst/FindNext in one call).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "platform/cp852.h"
#include "platform/dir_listing.h"
#include "platform/dos_find.h"
#include "platform/dos_io.h"
#include "platform/dos_path.h"

namespace platform::dos {

using namespace internal;

namespace {

// The CP852 form of a UTF-8 name; false when the code page cannot spell
// it (the programs could not name such a file).
bool NameToCp852(std::string_view utf8, std::string& cp852) {
  cp852.clear();
  size_t pos = 0;
  while (pos < utf8.size()) {
    // ASCII is its own CP852.
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      cp852 += utf8[pos++];
      continue;
    }
    const size_t start = pos;
    const char32_t c = DecodeUtf8(utf8, pos);
    const int code = c == 0xFFFD || c == 0xFFFFFFFF ? -1 : UnicodeToCp852(c);
    if (code < 0) return false;
    cp852 += static_cast<char>(code);
    // Over-long forms would name a different file than the one we spell.
    std::string back;
    AppendUtf8(back, c);
    if (utf8.substr(start, pos - start) != back) return false;
  }
  return true;
}

bool Same(char a, char b) {
  return FoldCp852(static_cast<unsigned char>(a)) == FoldCp852(static_cast<unsigned char>(b));
}

// * matches any run of characters, ? exactly one; letter case is ignored.
bool Glob(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Same(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  if (Glob(pattern, name)) return true;
  // As in DOS, ".*" also stands for no extension at all: "*.*" is every name.
  const bool anyExtension = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
  return anyExtension && name.find('.') == std::string_view::npos &&
         Glob(pattern.substr(0, pattern.size() - 2), name);
}

// The process's own ids, asked once for a search's entries: each asking
// is a system call.
struct User {
  uid_t uid = geteuid();
  gid_t gid = getegid();
};

bool WritableBy(const User& user, const struct stat& st) {
  if (st.st_uid == user.uid) return st.st_mode & S_IWUSR;
  if (st.st_gid == user.gid) return st.st_mode & S_IWGRP;
  return st.st_mode & S_IWOTH;
}

uint32_t DosTime(time_t t) {
  struct tm local;
  if (localtime_r(&t, &local) == nullptr) return PackDosTime(1980, 1, 1, 0, 0, 0);
  const int year = local.tm_year + 1900;
  // The packed form holds the years 1980 to 2107 only.
  if (year < 1980) return PackDosTime(1980, 1, 1, 0, 0, 0);
  if (year > 2107) return PackDosTime(2107, 12, 31, 23, 59, 58);
  return PackDosTime(year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec);
}

}  // namespace

namespace internal {

const DirListing::Matches& MatchesOf(DirListing& listing, std::string_view pattern) {
  for (const DirListing::Matches& m : listing.matches)
    if (m.pattern == pattern) return m;
  DirListing::Matches made;
  made.pattern = pattern;
  std::string name;
  for (size_t i = 0; i < listing.names.size(); ++i)
    if (NameToCp852(listing.names[i], name) && WildcardMatch(pattern, name)) {
      made.found.push_back({name, i});
      made.regular += listing.kinds[i] == DT_REG;
      made.directories += listing.kinds[i] == DT_DIR;
    }
  std::sort(made.found.begin(), made.found.end(),
            [](const DirListing::Match& a, const DirListing::Match& b) { return a.cp852 < b.cp852; });
  listing.matches.push_back(std::move(made));
  return listing.matches.back();
}

}  // namespace internal

uint32_t PackDosTime(int year, int month, int day, int hour, int minute, int second) {
  return (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21) |
         (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11) |
         (static_cast<uint32_t>(minute) << 5) | static_cast<uint32_t>(second / 2);
}

FoundFiles FindLastFiles(std::string_view dosPattern, uint8_t attrMask, size_t most) {
  size_t cut = 0;
  for (size_t i = 0; i < dosPattern.size(); ++i)
    if (dosPattern[i] == '\\' || dosPattern[i] == '/') cut = i + 1;
  if (cut == 0 && dosPattern.size() >= 2 && dosPattern[1] == ':') cut = 2;
  const std::string_view pattern = dosPattern.substr(cut);
  FoundFiles found;
  if (pattern.empty()) return found;
  std::string dir = cut == 0 ? "." : HostPath(dosPattern.substr(0, cut));
  if (dir.empty()) dir.push_back('.');
  const std::string prefix = dir == "/" ? "/" : dir + "/";

  WithListing(dir, [&](DirListing& listing) {
    const DirListing::Matches& matches = MatchesOf(listing, pattern);
    // What kind of file a name is the listing mostly tells; only a link,
    // or a file system that does not say, needs a look at the file.
    struct stat st;
    auto looked = [&](const DirListing::Match& m) { return stat((prefix + listing.names[m.index]).c_str(), &st) == 0; };
    auto taken = [&](unsigned char kind) {
      return kind == DT_REG || (kind == DT_DIR && (attrMask & kAttrDirectory));
    };
    auto kindOf = [&](const DirListing::Match& m) -> unsigned char {
      const unsigned char kind = listing.kinds[m.index];
      if (kind == DT_REG || kind == DT_DIR) return kind;
      if (!looked(m)) return DT_UNKNOWN;
      return S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_UNKNOWN;
    };
    // The last `most` taken and how many are taken in all: when the kinds
    // tell every match's, from a walk back from the end that stops there,
    // so a search that keeps a few touches few.
    std::vector<const DirListing::Match*> kept;
    size_t taking = 0;
    if (matches.regular + matches.directories == matches.found.size()) {
      taking = matches.regular + (attrMask & kAttrDirectory ? matches.directories : 0);
      for (size_t i = matches.found.size(); i-- > 0 && kept.size() < most;)
        if (taken(listing.kinds[matches.found[i].index])) kept.push_back(&matches.found[i]);
      std::reverse(kept.begin(), kept.end());
    } else {
      for (const DirListing::Match& m : matches.found)
        if (taken(kindOf(m))) kept.push_back(&m);
      taking = kept.size();
      kept.erase(kept.begin(), kept.end() - static_cast<std::ptrdiff_t>(std::min(kept.size(), most)));
    }
    // Only the entries given back are looked at for their size, time and
    // attributes, so these are always the file's own.
    found.total = taking - kept.size();
    const User user;
    for (const DirListing::Match* m : kept) {
      if (!looked(*m)) continue;
      DirEntry item;
      if (S_ISREG(st.st_mode)) {
        item.attr = kAttrArchive;
        item.size = st.st_size;
      } else if (S_ISDIR(st.st_mode) && (attrMask & kAttrDirectory)) {
        item.attr = kAttrDirectory;
      } else {
        continue;
      }
      if (!WritableBy(user, st)) item.attr |= kAttrReadOnly;
      item.name = m->cp852;
      item.time = DosTime(st.st_mtime);
      found.last.push_back(std::move(item));
    }
    found.total += found.last.size();
  });
  return found;
}

std::vector<DirEntry> FindFiles(std::string_view dosPattern, uint8_t attrMask) {
  return FindLastFiles(dosPattern, attrMask, SIZE_MAX).last;
}

}  // namespace platform::dos
