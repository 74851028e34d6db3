// Pascal text files (Assign, Reset, Read, ReadLn, Close) of DOS paths
// (platform/dos_path.h), for reading: a program writes a file whole, never
// in place (platform/dos_whole_file.h).
//
// Share modes are emulated with advisory locks held for as long as a file
// is open: a file opened for reading takes a shared lock, one opened for
// writing an exclusive one, so opening a file that another process is
// writing (or writing one that another process has open) fails with
// error 5, as on a shared DOS network drive.
//
// Every operation that can fail has a Try form returning the DOS error
// number (platform/dos_errors.h; 0 = success, Pascal's IOResult) and a
// plain form that throws RunError with that number. Of the refusals only
// kLockedElsewhere is a collision with another workstation.
//
// Only regular files are opened as data files: a directory, FIFO or
// device where a file should be is error 5. Nothing is created, written
// or appended to through a symlink (5). Reading follows a symlink only
// when it belongs to root or to the running user (a teacher's link that
// lets one course or configuration serve several classes); a link that
// anybody else planted is refused (5), so a pupil's link never shows
// another user's file. A file opened with RefuseLinks() is never read
// through a link at all.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace platform::dos {

// Pascal text file: CR LF lines, code 26 ends the text.
class TextFile {
 public:
  explicit TextFile(std::string dosPath);  // Assign
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Later opens never go through a symlink (error 5): for the files a
  // class shares, which are nobody's to redirect.
  void RefuseLinks() { refuseLinks_ = true; }

  // Holds reading to what the file's format can hold: opening a larger
  // file for reading is kFileTooLarge, and reading on past maxBytes (a
  // file that grows meanwhile) is RunError kFileTooLarge.
  void LimitSize(uint64_t maxBytes);

  [[nodiscard]] int TryReset();    // open an existing file for reading
  void Reset();
  void Close();
  bool IsOpen() const;
  const std::string& Path() const { return path_; }

  // Reading. A line ends at CR LF (a lone CR or LF also ends it).
  bool Eof();        // at the end or at code 26
  bool Eoln();       // at a line end or at Eof
  // Read(s) for a string[maxLen]: up to maxLen characters, stops before
  // the line end.
  std::string Read(size_t maxLen = 255);
  // ReadLn(s): as Read, then passes over the rest of the line and its end.
  std::string ReadLn(size_t maxLen);
  void ReadLn();     // passes over the rest of the line
  uint8_t ReadChar();  // at a line end returns CR (then LF), at Eof 26
  // Numbers: skip blanks, tabs and line ends, read a token up to the next
  // blank or line end. Not a number: RunError 106. At Eof: 0.
  int64_t ReadInt();
  // As ReadInt, but the number as it stands in the file ("" at Eof), for a
  // writer that keeps what it does not change.
  std::string ReadIntText();
  double ReadReal();

 private:
  struct Impl;
  std::string path_;
  bool refuseLinks_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::dos
