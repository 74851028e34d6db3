// Files of fixed-size records (Pascal's file / file of T) of DOS paths
// (platform/dos_path.h), opened and locked as text files are
// (platform/dos_text_file.h), for reading: a program writes a file whole,
// never in place (platform/dos_whole_file.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform::dos {

// Untyped or typed file of fixed-size records (Pascal's file / file of T).
class RecordFile {
 public:
  RecordFile(std::string dosPath, size_t recordSize);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  void RefuseLinks() { refuseLinks_ = true; }  // as TextFile's
  // An existing file, read under the exclusive lock that a writer takes
  // (FileMode 2), so no other program opens it meanwhile.
  [[nodiscard]] int TryReset();
  [[nodiscard]] int TryResetReadOnly();  // existing file, read only (FileMode 0)
  void Reset();
  void ResetReadOnly();
  void Close();
  bool IsOpen() const;
  const std::string& Path() const { return path_; }

  int64_t FileSize();  // in records
  int64_t FilePos();   // in records
  bool Eof();
  void Seek(int64_t record);
  // Read of count records: fewer available is RunError 100.
  void Read(void* buffer, size_t count = 1);
  // BlockRead with a result: returns the whole records read.
  size_t ReadSome(void* buffer, size_t count);

 private:
  struct Impl;
  std::string path_;
  size_t recordSize_;
  bool refuseLinks_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::dos
