// DOS-style files on the Linux file system.
//
// Paths inside the programs are CP852 DOS paths: "\" separators, ".\"
// prefixes, an optional leading drive ("C:\..."), any letter case. On disk
// names are UTF-8 and are matched without regard to letter case.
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
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/errors.h"
#include "platform/unique_fd.h"

namespace platform::dos {

// The run-time error of a failed file operation ("Reset .\Pisar_A.VX2"),
// as every program reports it: another process's lock (kLockedElsewhere)
// is 5, as DOS gave it; a file too large for its format says so.
RunError FileError(int code, std::string_view operation, std::string_view dosPath);

// The host (UTF-8) path of a DOS path; existing components are matched
// case-insensitively, missing ones are kept as written.
std::string HostPath(std::string_view dosPath);

bool FileExists(std::string_view dosPath);       // a regular file (through a symlink too)
bool DirectoryExists(std::string_view dosPath);
// Whether the name itself is a symbolic link (dangling or not).
bool IsSymlink(std::string_view dosPath);
// Whether a file may not be changed here: no write permission for anyone
// (DOS's read-only attribute, which even root respects), or none for this
// process.
bool IsReadOnly(std::string_view dosPath);
// Whether dosPath, followed through every link to where it really is,
// lies in dosDir or below it. A path that does not exist is judged by the
// part of it that does. False when dosDir does not exist.
bool LiesWithin(std::string_view dosPath, std::string_view dosDir);

// Whether this process may create, rename and erase names in the
// directory of dosPath (write and search permission there).
bool MayCreateFilesBeside(std::string_view dosPath);

// Whether a file can be made here: creates dosPath exclusively (never
// through a symlink, never another run's file) and erases it again. When
// the name exists already (another workstation probing the same directory
// at this moment), the directory's write permission answers. A probe that
// cannot be erased again is RunError 5.
bool CanCreateFile(std::string_view dosPath);

// Takes the lock a tool holds on a directory for the whole of a run that
// rewrites files in it, so that a second run of a tool there meets it
// instead of working on the same files: 0 (lock now holds it),
// kLockedElsewhere, or the error of opening the directory. Released when
// lock is closed.
[[nodiscard]] int TryLockDirectory(std::string_view dosPath, UniqueFd& lock);

[[nodiscard]] int TryErase(std::string_view dosPath);
void Erase(std::string_view dosPath);
// Renames within a drive; fails (5) when the new name exists, as DOS does.
[[nodiscard]] int TryRename(std::string_view from, std::string_view to);
void Rename(std::string_view from, std::string_view to);
[[nodiscard]] int TryChDir(std::string_view dosPath);
void ChDir(std::string_view dosPath);
[[nodiscard]] int TryMkDir(std::string_view dosPath);
// The current directory in DOS form: "C:\home\user\class" (CP852; a
// character the code page lacks shows as '?', so this is for showing and
// comparing, not for going back: see SavedDirectory). A current directory
// that no longer exists is RunError 3.
std::string GetDir();
// Free bytes on the drive of the current directory; kUnknownFreeSpace
// when the system cannot tell (which is not a full disk).
inline constexpr int64_t kUnknownFreeSpace = -1;
int64_t DiskFree();

// The current directory as the machine names it, whatever its characters,
// to go back to after entering others. Taking it when the current
// directory cannot be opened is RunError 3.
class SavedDirectory {
 public:
  SavedDirectory();
  [[nodiscard]] int TryReturn() const;
  void Return() const;  // RunError 3 when it is gone

 private:
  UniqueFd fd_;
};

// Rewriting a file whole, the one way every program replaces a file:
// the bytes go into a new temporary file beside it, created exclusively
// (never through a symlink) under a name no other process uses, made from
// tempName ("vx2$$$.$$$" becomes "vx2$$$.$$$.<pid>.<n>") and locked until
// it is renamed. It takes the old file's mode, owner and group (where the
// process may set them), is flushed to disk and renamed over the old file
// while the old file's exclusive lock is held, so a crash at any moment
// leaves the old or the new file and a reader never sees a mix. A file
// whose bytes would not change is left alone (same inode, same time).
// dosPath that is a symlink, not a regular file, or read-only (no write
// permission for this process) is 5; held by another process,
// kLockedElsewhere. A missing dosPath is created with the usual mode.
// On any failure dosPath is as it was and the temporary file is gone.
[[nodiscard]] int TryReplaceFileContent(std::string_view dosPath, std::string_view tempName,
                                        std::string_view bytes);
void ReplaceFileContent(std::string_view dosPath, std::string_view tempName, std::string_view bytes);

// Removes from the directory the temporary files of replaces that a kill
// or a crash cut short ("<name>.<pid>.<n>" whose name holds "$$$"): only
// regular files whose process is gone and that nobody holds locked (a
// workstation sharing the directory over the network holds its own).
// Returns how many it removed.
int RemoveStaleTemporaries(std::string_view dosDir);

// Read, change and replace under one lock: reads dosPath (which must exist)
// under its exclusive lock, gives its bytes to change, and replaces the
// file with the result as TryReplaceFileContent does, so that nobody can
// write between the read and the replace. A file of more than maxBytes
// (what its format can hold) is kFileTooLarge and stays as it is.
// waitForLock waits for another process that holds the file (a second run
// of the same tool) instead of returning kLockedElsewhere. changed (when
// given) tells whether bytes were written.
using ContentChange = std::function<std::string(const std::string& old)>;
[[nodiscard]] int TryChangeFileContent(std::string_view dosPath, std::string_view tempName, size_t maxBytes,
                                       const ContentChange& change, bool waitForLock = false,
                                       bool* changed = nullptr);

// Creates dosPath whole with bytes, through a temporary file, only when it
// does not exist: kFileExists when it does (another process made it
// first; the caller then reads that one). Never replaces anything.
[[nodiscard]] int TryCreateFileContent(std::string_view dosPath, std::string_view tempName,
                                       std::string_view bytes);

// Directory search (FindFirst/FindNext). The pattern's last component may
// hold DOS wildcards (* and ?); "*.*" matches every name.
enum : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrAnyFile = 0x3F,
};
struct DirEntry {
  std::string name;  // CP852, as on disk
  uint32_t time = 0; // packed DOS date and time
  int64_t size = 0;
  uint8_t attr = 0;
};
// Regular files always match; directories only when attrMask has
// kAttrDirectory. Results are in directory order (sorted by name here).
std::vector<DirEntry> FindFiles(std::string_view dosPattern, uint8_t attrMask);

uint32_t PackDosTime(int year, int month, int day, int hour, int minute, int second);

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
  [[nodiscard]] int TryRewrite();  // create or empty a file for writing
  [[nodiscard]] int TryAppend();   // open an existing file for writing at its end
  void Reset();
  void Rewrite();
  void Append();
  void Close();      // flushes; a failure is RunError 101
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

  // Writing (CP852 bytes).
  void Write(std::string_view bytes);
  void WriteLn(std::string_view bytes = {});  // then CR LF

 private:
  struct Impl;
  std::string path_;
  bool refuseLinks_ = false;
  std::unique_ptr<Impl> impl_;
};

// Untyped or typed file of fixed-size records (Pascal's file / file of T).
class RecordFile {
 public:
  RecordFile(std::string dosPath, size_t recordSize);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void RefuseLinks() { refuseLinks_ = true; }  // as TextFile's
  [[nodiscard]] int TryReset();          // existing file, read and write (FileMode 2)
  [[nodiscard]] int TryResetReadOnly();  // existing file, read only (FileMode 0)
  [[nodiscard]] int TryRewrite();        // create or empty, read and write
  void Reset();
  void ResetReadOnly();
  void Rewrite();
  void Close();
  bool IsOpen() const;
  const std::string& Path() const { return path_; }

  int64_t FileSize();  // in records
  int64_t FilePos();   // in records
  bool Eof();
  void Seek(int64_t record);
  void Truncate();     // cuts the file at the current position
  // Read of count records: fewer available is RunError 100.
  void Read(void* buffer, size_t count = 1);
  // BlockRead with a result: returns the whole records read.
  size_t ReadSome(void* buffer, size_t count);
  void Write(const void* buffer, size_t count = 1);  // RunError 101 on failure

 private:
  struct Impl;
  std::string path_;
  size_t recordSize_;
  bool refuseLinks_ = false;
  std::unique_ptr<Impl> impl_;
};

// Whole-file helpers for the many small files read in one go, each
// bounded by what its format can hold: a larger file is kFileTooLarge and
// is not read. ReadWholeFile: RunError on failure; TryReadWholeFile
// returns the code.
[[nodiscard]] int TryReadWholeFile(std::string_view dosPath, std::string& out, size_t maxBytes);
std::string ReadWholeFile(std::string_view dosPath, size_t maxBytes);

}  // namespace platform::dos
