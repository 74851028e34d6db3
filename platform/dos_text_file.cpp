// Pascal text files: buffered reading with the Read/ReadLn rules and
// numbers read as tokens.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "platform/dos_io.h"
#include "platform/dos_path.h"
#include "platform/dos_text_file.h"
#include "platform/pascal_val.h"

namespace platform::dos {

using namespace internal;

namespace {

constexpr size_t kBufferSize = 1 << 16;
constexpr char kCtrlZ = 26;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
// Takes an int so that Peek's -1 can be passed in; it is no gap, which ends the skipping loop in
// Token at the end of the text.
bool IsTokenGap(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Pascal's Val for whole numbers: optional sign, decimal digits or "$"
// and hexadecimal digits (which may fill all 64 bits).
bool ParseInteger(std::string_view t, int64_t& value) {
  size_t i = 0;
  const bool negative = !t.empty() && t[0] == '-';
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
  uint64_t magnitude = 0;
  if (i < t.size() && t[i] == '$') {
    ++i;
    // Sixteen digits fill 64 bits, so this length check keeps the loop from overflowing; leading
    // zeros count too. "$FFFFFFFFFFFFFFFF" comes out as -1.
    if (i == t.size() || t.size() - i > 16) return false;
    for (; i < t.size(); ++i) {
      const int d = HexDigit(t[i]);
      if (d < 0) return false;
      magnitude = magnitude * 16 + static_cast<uint64_t>(d);
    }
    value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
  }
  if (i == t.size()) return false;
  // The negative range reaches one further than the positive one, so the limit depends on the
  // sign.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    const auto d = static_cast<uint64_t>(t[i] - '0');
    // Tests before multiplying, so magnitude cannot wrap. For 9223372036854775808 without a sign,
    // the last digit 8 allows at most 922337203685477579 before it, but magnitude is
    // 922337203685477580: refused. With "-" it passes.
    if (magnitude > (limit - d) / 10) return false;
    magnitude = magnitude * 10 + d;
  }
  // Negated while unsigned, because 2^63 has no positive int64_t to negate.
  value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

// Pascal's Val for reals: sign, digits, a decimal point, an exponent.
bool ParseReal(std::string_view t, double& value) {
  // The scan settles the syntax before from_chars converts: it keeps out "inf" and "nan", which
  // from_chars would take, and lets "5." and ".5" through. from_chars accepts no leading "+", so
  // numberStart steps over it.
  size_t i = 0;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) ++i;
  const size_t numberStart = !t.empty() && t[0] == '+' ? 1 : 0;
  size_t digits = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++digits;
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++digits;
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    size_t expDigits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != t.size()) return false;
  const char* first = t.data() + numberStart;
  const char* last = t.data() + t.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  // A number outside the range of double, such as 1E400, fails here although its syntax is good.
  return ec == std::errc() && end == last;
}

struct TextFile::Impl {
  int fd = -1;
  std::vector<char> buffer;
  size_t pos = 0;  // the next byte
  size_t len = 0;  // bytes in the buffer
  bool ended = false;  // no more bytes to read from the file (its end or code 26)
  uint64_t maxBytes = UINT64_MAX;  // what a reader may take in
  uint64_t taken = 0;              // bytes read from the file so far

  void Open(int descriptor) {
    fd = descriptor;
    buffer.resize(kBufferSize);
    pos = len = 0;
    ended = false;
    taken = 0;
  }

  // Returns whether bytes are available; read errors are 100.
  bool Fill(const std::string& path) {
    // Bytes still buffered are served even when ended is set, because code 26 may have been found
    // behind them.
    if (pos < len) return true;
    if (ended) return false;
    ssize_t n;
    do n = read(fd, buffer.data(), buffer.size());
    while (n < 0 && errno == EINTR);
    if (n < 0) Fail(kReadError, "Read", path);
    taken += static_cast<uint64_t>(n);
    // Catches a file that grew after TryReset measured it. Whole blocks count, including what
    // follows a code 26; exactly maxBytes is still allowed.
    if (taken > maxBytes) Fail(kFileTooLarge, "Read", path);
    pos = 0;
    len = static_cast<size_t>(n);
    if (n == 0) ended = true;
    // Cutting len at code 26 hides it and all after it from every reader. If it comes first in the
    // block, len is 0 and the text ends here.
    if (const void* z = std::memchr(buffer.data(), kCtrlZ, len)) {
      len = static_cast<size_t>(static_cast<const char*>(z) - buffer.data());
      ended = true;
    }
    return len > 0;
  }
  int Peek(const std::string& path) {
    // Through unsigned char, so that byte 255 is not mistaken for the -1 that marks the end.
    return Fill(path) ? static_cast<unsigned char>(buffer[pos]) : -1;
  }
  void SkipLine(const std::string& path) {
    while (Fill(path)) {
      const char* begin = buffer.data() + pos;
      const char* end = buffer.data() + len;
      const char* eol = std::find_if(begin, end, IsLineEnd);
      pos = static_cast<size_t>(eol - buffer.data());
      if (eol == end) continue;
      ++pos;
      // pos is already past the CR, so when that was the last byte of the block, Peek loads the
      // next one and an LF at its start is still taken as part of this line end.
      if (*eol == '\r' && Peek(path) == '\n') ++pos;
      return;
    }
  }
  // The gap that ends the token stays unread, so Eoln after a number at the end of a line is true
  // and ReadLn passes over that line end, not the next line.
  std::string Token(const std::string& path) {
    int c = Peek(path);
    while (IsTokenGap(c)) {
      ++pos;
      c = Peek(path);
    }
    std::string token;
    while (c >= 0 && !IsTokenGap(c)) {
      token += static_cast<char>(c);
      ++pos;
      c = Peek(path);
    }
    return token;
  }

  void CloseFile() {
    if (fd < 0) return;
    close(fd);
    fd = -1;
    buffer.clear();
    buffer.shrink_to_fit();
  }
};

TextFile::TextFile(std::string dosPath) : path_(std::move(dosPath)), impl_(std::make_unique<Impl>()) {}

TextFile::~TextFile() { impl_->CloseFile(); }

bool TextFile::IsOpen() const { return impl_->fd >= 0; }

// The limit outlasts Close and applies to later opens as well; TryReset checks the file's size
// against it and Fill the bytes read.
void TextFile::LimitSize(uint64_t maxBytes) { impl_->maxBytes = maxBytes; }

int TextFile::TryReset() {
  impl_->CloseFile();
  // The descriptor stays local until the size is accepted, so a file that is too large leaves this
  // object closed.
  int fd;
  if (const int code = OpenLocked(HostPath(path_), O_RDONLY | (refuseLinks_ ? O_NOFOLLOW : 0), false, fd))
    return code;
  struct stat st;
  if (fstat(fd, &st) == 0 && static_cast<uint64_t>(st.st_size) > impl_->maxBytes) {
    close(fd);
    return kFileTooLarge;
  }
  impl_->Open(fd);
  return 0;
}

void TextFile::Reset() { Check(TryReset(), "Reset", path_); }

void TextFile::Close() {
  if (!IsOpen()) Fail(kFileNotOpen, "Close", path_);
  impl_->CloseFile();
}

namespace {
void NeedOpen(bool open, std::string_view op, const std::string& path) {
  if (!open) Fail(kFileNotOpen, op, path);
}
}  // namespace

bool TextFile::Eof() {
  NeedOpen(IsOpen(), "Eof", path_);
  return impl_->Peek(path_) < 0;
}

bool TextFile::Eoln() {
  NeedOpen(IsOpen(), "Eoln", path_);
  const int c = impl_->Peek(path_);
  return c < 0 || c == '\r' || c == '\n';
}

// At a line end this returns "" without moving, however often it is called; only ReadLn or
// ReadChar gets past it. Reaching maxLen leaves the rest of the line for the next Read.
std::string TextFile::Read(size_t maxLen) {
  NeedOpen(IsOpen(), "Read", path_);
  Impl& f = *impl_;
  std::string s;
  while (s.size() < maxLen && f.Fill(path_)) {
    const char* begin = f.buffer.data() + f.pos;
    const char* end = begin + std::min(f.len - f.pos, maxLen - s.size());
    const char* eol = std::find_if(begin, end, IsLineEnd);
    s.append(begin, eol);
    f.pos += static_cast<size_t>(eol - begin);
    if (eol != end) break;
  }
  return s;
}

// Characters beyond maxLen are dropped: "ABCDEF" with maxLen 4 gives "ABCD", and the next read
// starts on the following line.
std::string TextFile::ReadLn(size_t maxLen) {
  std::string s = Read(maxLen);
  impl_->SkipLine(path_);
  return s;
}

void TextFile::ReadLn() {
  NeedOpen(IsOpen(), "ReadLn", path_);
  impl_->SkipLine(path_);
}

uint8_t TextFile::ReadChar() {
  NeedOpen(IsOpen(), "Read", path_);
  const int c = impl_->Peek(path_);
  // Nothing is consumed here, so further calls return 26 again.
  if (c < 0) return kCtrlZ;
  ++impl_->pos;
  return static_cast<uint8_t>(c);
}

int64_t TextFile::ReadInt() {
  const std::string token = ReadIntText();
  int64_t value = 0;
  // The result can be ignored: ReadIntText has already thrown for a token that does not parse.
  if (!token.empty()) ParseInteger(token, value);
  return value;
}

// Checks the token but returns it unconverted, so "007" or "$1F" keeps its spelling. A bad token
// has been consumed by the time the error is raised.
std::string TextFile::ReadIntText() {
  NeedOpen(IsOpen(), "Read", path_);
  std::string token = impl_->Token(path_);
  int64_t value = 0;
  if (!token.empty() && !ParseInteger(token, value)) Fail(kInvalidNumber, "Read", path_);
  return token;
}

double TextFile::ReadReal() {
  NeedOpen(IsOpen(), "Read", path_);
  const std::string token = impl_->Token(path_);
  // An empty token means the text ended, which counts as 0; ParseReal would refuse it.
  if (token.empty()) return 0;
  double value = 0;
  if (!ParseReal(token, value)) Fail(kInvalidNumber, "Read", path_);
  return value;
}

}  // namespace platform::dos
