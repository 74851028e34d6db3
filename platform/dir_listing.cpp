#include "platform/dir_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <condition_variable>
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

struct Claimed {
  dev_t dev = 0;
  ino_t ino = 0;
  bool begun = false;
};

struct ListingCache {
  std::mutex lock;
  std::vector<KeptListing> kept;
  std::vector<Claimed> claimed;
  std::condition_variable settled;  // a claim has ended
  uint64_t generation = 0;         // how many times ForgetListings ran
};

ListingCache& Cache() {
  static ListingCache cache;
  return cache;
}

std::unique_ptr<DirListing> ReadEntries(DIR* d) {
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

std::unique_ptr<DirListing> ReadListing(const std::string& dir) { return ReadEntries(opendir(dir.c_str())); }

// A directory stream of its own (its own position) on the open directory.
std::unique_ptr<DirListing> ReadListingAt(int dirFd) {
  const int fd = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* d = fdopendir(fd);
  if (d == nullptr) close(fd);
  return ReadEntries(d);
}

// Whether a listing made now of a directory last changed at mtime may be
// kept: a coarse clock may give the next change the same time.
bool Trusted(const timespec& mtime) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Ns(now) - Ns(mtime) >= kTrustAfterNs;
}

std::vector<KeptListing>::iterator KeptOf(ListingCache& cache, dev_t dev, ino_t ino) {
  return std::find_if(cache.kept.begin(), cache.kept.end(),
                      [&](const KeptListing& k) { return k.dev == dev && k.ino == ino; });
}

std::vector<Claimed>::iterator ClaimOf(ListingCache& cache, dev_t dev, ino_t ino) {
  return std::find_if(cache.claimed.begin(), cache.claimed.end(),
                      [&](const Claimed& c) { return c.dev == dev && c.ino == ino; });
}

std::vector<KeptListing>::iterator Keep(ListingCache& cache, dev_t dev, ino_t ino, int64_t mtimeNs,
                                        std::unique_ptr<DirListing> listing) {
  auto it = KeptOf(cache, dev, ino);
  if (it == cache.kept.end()) {
    if (cache.kept.size() >= kListingsKept) cache.kept.erase(cache.kept.begin());
    cache.kept.push_back(KeptListing{});
    it = cache.kept.end() - 1;
  }
  it->dev = dev, it->ino = ino;
  it->mtimeNs = mtimeNs;
  it->listing = std::move(listing);
  return it;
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
  ListingCache& cache = Cache();
  struct stat ds;
  std::unique_lock<std::mutex> hold(cache.lock, std::defer_lock);
  for (;;) {
    if (stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode)) return false;
    hold.lock();
    const auto claim = ClaimOf(cache, ds.st_dev, ds.st_ino);
    if (claim == cache.claimed.end()) break;
    if (!claim->begun) {
      // Listed here and now: nobody waits for work that has not begun.
      cache.claimed.erase(claim);
      break;
    }
    // Made meanwhile by the look-ahead; the directory is looked at again
    // afterwards, as it may have changed during the wait.
    cache.settled.wait(hold, [&] { return ClaimOf(cache, ds.st_dev, ds.st_ino) == cache.claimed.end(); });
    hold.unlock();
  }
  auto it = KeptOf(cache, ds.st_dev, ds.st_ino);
  if (it == cache.kept.end() || it->mtimeNs != Ns(ds.st_mtim)) {
    std::unique_ptr<DirListing> fresh = ReadListing(dir);
    if (!fresh) return false;
    const int64_t mtimeNs = Trusted(ds.st_mtim) ? Ns(ds.st_mtim) : -1;
    it = Keep(cache, ds.st_dev, ds.st_ino, mtimeNs, std::move(fresh));
  }
  use(*it->listing);
  return true;
}

void ForgetListings() {
  ListingCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.kept.clear();
  ++cache.generation;
}

bool ClaimListing(int dirFd, ListingClaim& claim) {
  struct stat ds;
  if (fstat(dirFd, &ds) != 0 || !S_ISDIR(ds.st_mode)) return false;
  claim.dirFd = dirFd;
  claim.dev = ds.st_dev, claim.ino = ds.st_ino;
  ListingCache& cache = Cache();
  std::lock_guard<std::mutex> hold(cache.lock);
  if (ClaimOf(cache, claim.dev, claim.ino) == cache.claimed.end())
    cache.claimed.push_back(Claimed{claim.dev, claim.ino, false});
  return true;
}

std::unique_ptr<DirListing> TakeClaimedListing(ListingClaim& claim) {
  ListingCache& cache = Cache();
  struct stat ds;
  if (fstat(claim.dirFd, &ds) != 0) return nullptr;
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    // A lookup that came first took the claim over; it is claimed again,
    // as begun.
    auto c = ClaimOf(cache, claim.dev, claim.ino);
    if (c == cache.claimed.end()) c = cache.claimed.insert(cache.claimed.end(), Claimed{claim.dev, claim.ino, false});
    c->begun = true;
    claim.generation = cache.generation;
    claim.mtimeNs = Ns(ds.st_mtim);
    const auto it = KeptOf(cache, claim.dev, claim.ino);
    if (it != cache.kept.end() && it->mtimeNs == claim.mtimeNs) {
      claim.trusted = true;
      std::unique_ptr<DirListing> kept = std::move(it->listing);
      cache.kept.erase(it);
      return kept;
    }
  }
  std::unique_ptr<DirListing> fresh = ReadListingAt(claim.dirFd);
  claim.trusted = Trusted(ds.st_mtim);
  return fresh;
}

void SettleClaim(const ListingClaim& claim, std::unique_ptr<DirListing> listing) {
  ListingCache& cache = Cache();
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    if (const auto c = ClaimOf(cache, claim.dev, claim.ino); c != cache.claimed.end()) cache.claimed.erase(c);
    if (listing && claim.generation == cache.generation)
      (void)Keep(cache, claim.dev, claim.ino, claim.trusted ? claim.mtimeNs : -1, std::move(listing));
  }
  cache.settled.notify_all();
}

}  // namespace platform::dos::internal
