// Files of fixed-size records.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos_io.h"
#include "platform/dos_path.h"
#include "platform/dos_record_file.h"
#include "platform/unique_fd.h"

namespace platform::dos {

using namespace internal;

namespace {

// Reads up to size bytes; returns the count, or -1 on a read error.
ssize_t ReadFully(int fd, char* data, size_t size) {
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
  bool writable = false;

  void CloseQuietly() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

RecordFile::RecordFile(std::string dosPath, size_t recordSize)
    : path_(std::move(dosPath)), recordSize_(recordSize == 0 ? 1 : recordSize),
      impl_(std::make_unique<Impl>()) {}

RecordFile::~RecordFile() { impl_->CloseQuietly(); }

bool RecordFile::IsOpen() const { return impl_->fd >= 0; }

int RecordFile::TryReset() {
  impl_->CloseQuietly();
  if (const int code = OpenLocked(HostPath(path_), O_RDWR, true, impl_->fd)) return code;
  impl_->writable = true;
  return 0;
}

int RecordFile::TryResetReadOnly() {
  impl_->CloseQuietly();
  if (const int code = OpenLocked(HostPath(path_), O_RDONLY | (refuseLinks_ ? O_NOFOLLOW : 0), false, impl_->fd))
    return code;
  impl_->writable = false;
  return 0;
}

void RecordFile::Reset() { Check(TryReset(), "Reset", path_); }
void RecordFile::ResetReadOnly() { Check(TryResetReadOnly(), "Reset", path_); }

void RecordFile::Close() {
  if (!IsOpen()) Fail(kFileNotOpen, "Close", path_);
  const int rc = close(impl_->fd);
  impl_->fd = -1;
  if (rc != 0 && impl_->writable) Fail(kWriteError, "Close", path_);
}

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

void RecordFile::Seek(int64_t record) {
  if (!IsOpen()) Fail(kFileNotOpen, "Seek", path_);
  if (record < 0) Fail(kRangeError, "Seek", path_);
  const off_t at = static_cast<off_t>(record) * static_cast<off_t>(recordSize_);
  if (lseek(impl_->fd, at, SEEK_SET) != at) Fail(kReadError, "Seek", path_);
}

void RecordFile::Truncate() {
  if (!IsOpen()) Fail(kFileNotOpen, "Truncate", path_);
  if (!impl_->writable) Fail(kAccessDenied, "Truncate", path_);
  const off_t at = lseek(impl_->fd, 0, SEEK_CUR);
  if (at < 0 || ftruncate(impl_->fd, at) != 0) Fail(kWriteError, "Truncate", path_);
}

size_t RecordFile::ReadSome(void* buffer, size_t count) {
  if (!IsOpen()) Fail(kFileNotOpen, "Read", path_);
  const ssize_t got = ReadFully(impl_->fd, static_cast<char*>(buffer), count * recordSize_);
  if (got < 0) Fail(kReadError, "Read", path_);
  const size_t partial = static_cast<size_t>(got) % recordSize_;
  // Stay on a record boundary after a cut-off last record.
  if (partial != 0) lseek(impl_->fd, -static_cast<off_t>(partial), SEEK_CUR);
  return static_cast<size_t>(got) / recordSize_;
}

void RecordFile::Read(void* buffer, size_t count) {
  if (ReadSome(buffer, count) < count) Fail(kReadError, "Read", path_);
}

void RecordFile::Write(const void* buffer, size_t count) {
  if (!IsOpen()) Fail(kFileNotOpen, "Write", path_);
  if (!impl_->writable) Fail(kAccessDenied, "Write", path_);
  const int fd = impl_->fd;
  const off_t start = lseek(fd, 0, SEEK_CUR);
  struct stat before;
  if (start < 0 || fstat(fd, &before) != 0) Fail(kWriteError, "Write", path_);
  if (WriteAll(fd, static_cast<const char*>(buffer), count * recordSize_) != 0) {
    // No cut-off record is left behind: undo what this write added.
    if (S_ISREG(before.st_mode)) {
      struct stat after;
      const bool grew = fstat(fd, &after) == 0 && after.st_size > before.st_size;
      if (!grew || ftruncate(fd, std::max<off_t>(before.st_size, start)) == 0)
        lseek(fd, start, SEEK_SET);
    }
    Fail(kWriteError, "Write", path_);
  }
}

}  // namespace platform::dos
