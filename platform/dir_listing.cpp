#include "platform/dir_listing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/cp852.h"
#include "platform/dos_io.h"

namespace platform::dos::internal {
namespace {

// A listing made within this time of the directory's last change is not
// trusted later: a coarse clock may give the next change the same time.
constexpr int64_t kTrustAfterNs = 100'000'000;
// The few directories a program works in.
constexpr size_t kListingsKept = 16;

int64_t Ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

struct KeptListing {
  dev_t dev = 0;
  ino_t ino = 0;
  int64_t mtimeNs = -1;  // -1: list again at the next use
  std::unique_ptr<DirListing> listing;
};

struct ListingCache {
  std::mutex lock;
  std::vector<KeptListing> kept;
};

ListingCache& Cache() {
  static ListingCache cache;
  return cache;
}

std::unique_ptr<DirListing> ReadListing(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return nullptr;
  auto listing = std::make_unique<DirListing>();
  while (const dirent* e = readdir(d)) {
    const std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    listing->names.emplace_back(entry);
    listing->kinds.push_back(e->d_type);
  }
  closedir(d);
  listing->byFolded.reserve(listing->names.size());
  for (size_t i = 0; i < listing->names.size(); ++i) {
    // Of several spellings the first in byte order, so the choice is stable.
    auto [at, added] = listing->byFolded.try_emplace(FoldedName(listing->names[i]), i);
    if (!added && listing->names[i] < listing->names[at->second]) at->second = i;
  }
  return listing;
}

}  // namespace

std::string FoldedName(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t pos = 0;
  while (pos < utf8.size()) {
    const auto byte = static_cast<unsigned char>(utf8[pos]);
    if (byte < 0x80) {
      out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      ++pos;
      continue;
    }
    const size_t start = pos;
    const char32_t c = DecodeUtf8(utf8, pos);
    if (c == 0xFFFD || c == 0xFFFFFFFF) {
      // 0xFF never occurs in UTF-8, so a stray byte cannot fold like a
      // character.
      out += '\xFF';
      out += utf8[start];
      pos = start + 1;
      continue;
    }
    AppendUtf8(out, FoldUnicode(c));
  }
  return out;
}

const std::string* DirListing::SpellingOf(std::string_view name) const {
  const auto at = byFolded.find(FoldedName(name));
  return at == byFolded.end() ? nullptr : &names[at->second];
}

bool WithListing(const std::string& dir, const std::function<void(DirListing&)>& use) {
  struct stat ds;
  if (stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode)) return false;
  ListingCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  auto it = std::find_if(cache.kept.begin(), cache.kept.end(),
                         [&](const KeptListing& k) { return k.dev == ds.st_dev && k.ino == ds.st_ino; });
  if (it == cache.kept.end() || it->mtimeNs != Ns(ds.st_mtim)) {
    std::unique_ptr<DirListing> fresh = ReadListing(dir);
    if (!fresh) return false;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const bool trusted = Ns(now) - Ns(ds.st_mtim) >= kTrustAfterNs;
    if (it == cache.kept.end()) {
      if (cache.kept.size() >= kListingsKept) cache.kept.erase(cache.kept.begin());
      cache.kept.push_back(KeptListing{});
      it = cache.kept.end() - 1;
    }
    it->dev = ds.st_dev, it->ino = ds.st_ino;
    it->mtimeNs = trusted ? Ns(ds.st_mtim) : -1;
    it->listing = std::move(fresh);
  }
  use(*it->listing);
  return true;
}

void ForgetListings() {
  ListingCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.kept.clear();
}

}  // namespace platform::dos::internal
