// Files of fixed-size records.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_io.h"
#include "platform/dos_path.h"
#include "platform/dos_record_file.h"

namespace platform::dos {

using namespace internal;

namespace {

// Reads up to size bytes; returns the count, or -1 on a read error.
ssize_t ReadFully(int fd, char* data, size_t size) {
  // read may hand over less than asked, so the loop goes on until size bytes are in or read
  // returns 0 at the end. A signal that interrupts it only repeats the call.
  size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

struct RecordFile::Impl {
  int fd = -1;

  // Clearing fd makes a second call harmless: the destructor may follow Close, and a reopen may
  // find nothing open.
  void CloseQuietly() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

// A record size of 0 becomes 1, since sizes and positions are divided by it.
RecordFile::RecordFile(std::string dosPath, size_t recordSize)
    : path_(std::move(dosPath)), recordSize_(recordSize == 0 ? 1 : recordSize),
      impl_(std::make_unique<Impl>()) {}

RecordFile::~RecordFile() { impl_->CloseQuietly(); }

bool RecordFile::IsOpen() const { return impl_->fd >= 0; }

int RecordFile::TryReset() {
  impl_->CloseQuietly();
  return OpenLocked(HostPath(path_), O_RDWR, true, impl_->fd);
}

int RecordFile::TryResetReadOnly() {
  impl_->CloseQuietly();
  return OpenLocked(HostPath(path_), O_RDONLY | (refuseLinks_ ? O_NOFOLLOW : 0), false, impl_->fd);
}

void RecordFile::Reset() { Check(TryReset(), "Reset", path_); }
void RecordFile::ResetReadOnly() { Check(TryResetReadOnly(), "Reset", path_); }

void RecordFile::Close() {
  if (!IsOpen()) Fail(kFileNotOpen, "Close", path_);
  impl_->CloseQuietly();
}

// Asks the system each time, so growth shows, and leaves the position alone. A cut-off last record
// is not counted: 250 bytes of 100-byte records give 2.
int64_t RecordFile::FileSize() {
  if (!IsOpen()) Fail(kFileNotOpen, "FileSize", path_);
  struct stat st;
  if (fstat(impl_->fd, &st) != 0) Fail(kReadError, "FileSize", path_);
  return static_cast<int64_t>(st.st_size) / static_cast<int64_t>(recordSize_);
}

int64_t RecordFile::FilePos() {
  if (!IsOpen()) Fail(kFileNotOpen, "FilePos", path_);
  const off_t at = lseek(impl_->fd, 0, SEEK_CUR);
  if (at < 0) Fail(kReadError, "FilePos", path_);
  return static_cast<int64_t>(at) / static_cast<int64_t>(recordSize_);
}

bool RecordFile::Eof() { return FilePos() >= FileSize(); }

// A position past the end is accepted here; Eof is then true and ReadSome returns 0.
void RecordFile::Seek(int64_t record) {
  if (!IsOpen()) Fail(kFileNotOpen, "Seek", path_);
  if (record < 0) Fail(kRangeError, "Seek", path_);
  const off_t at = static_cast<off_t>(record) * static_cast<off_t>(recordSize_);
  if (lseek(impl_->fd, at, SEEK_SET) != at) Fail(kReadError, "Seek", path_);
}

size_t RecordFile::ReadSome(void* buffer, size_t count) {
  if (!IsOpen()) Fail(kFileNotOpen, "Read", path_);
  const ssize_t got = ReadFully(impl_->fd, static_cast<char*>(buffer), count * recordSize_);
  if (got < 0) Fail(kReadError, "Read", path_);
  // With 100-byte records, asking for 3 from a 250-byte file gets 250 bytes: 50 are stepped back
  // over, 2 is returned, and FilePos equals FileSize, so Eof holds.
  const size_t partial = static_cast<size_t>(got) % recordSize_;
  // Stay on a record boundary after a cut-off last record.
  if (partial != 0) lseek(impl_->fd, -static_cast<off_t>(partial), SEEK_CUR);
  return static_cast<size_t>(got) / recordSize_;
}

// On a short read the whole records that were there are already in buffer, and the position has
// moved past them.
void RecordFile::Read(void* buffer, size_t count) {
  if (ReadSome(buffer, count) < count) Fail(kReadError, "Read", path_);
}

}  // namespace platform::dos
