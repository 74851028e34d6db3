// A file descriptor that closes itself, so no path out of a function can
// leak one.
#pragma once
#include <unistd.h>

#include <utility>

namespace platform {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Hands the descriptor over; this one no longer closes it.
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd = -1) {
    // A failed close of a descriptor that was only read cannot lose data.
    if (fd_ >= 0) (void)::close(fd_);
    fd_ = fd;
  }
  // Closes now and reports close's result (0 or -1 with errno), for files
  // whose written data a failed close may have lost.
  int Close() { return fd_ >= 0 ? ::close(std::exchange(fd_, -1)) : 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
