// DOS paths on the Linux file system: which file a path names, what it
// is, erasing and renaming it.
//
// Paths inside the programs are CP852 DOS paths: "\" separators, ".\"
// prefixes, an optional leading drive ("C:\..."), any letter case. On disk
// names are UTF-8 and are matched without regard to letter case.
//
// Every operation that can fail has a Try form returning the DOS error
// number (platform/dos_errors.h; 0 = success, Pascal's IOResult) and a
// plain form that throws RunError with that number.
#pragma once
#include <string>
#include <string_view>

namespace platform::dos {

// The host (UTF-8) path of a DOS path; existing components are matched
// case-insensitively, missing ones are kept as written.
std::string HostPath(std::string_view dosPath);

bool FileExists(std::string_view dosPath);       // a regular file (through a symlink too)
bool DirectoryExists(std::string_view dosPath);
// Whether the name itself is a symbolic link (dangling or not).
bool IsSymlink(std::string_view dosPath);
// Whether anything goes by the name, whatever it is, for a program that
// only looks (a report telling a free slot from a taken one): links
// followed, or the name itself, a link that leads nowhere included.
bool NameLeadsSomewhere(std::string_view dosPath);
bool NameTaken(std::string_view dosPath);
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

// A file that another process holds open (its share lock) cannot be
// erased or renamed: kLockedElsewhere.
[[nodiscard]] int TryErase(std::string_view dosPath);
void Erase(std::string_view dosPath);
// Renames within a drive; fails (5) when the new name exists, as DOS does.
[[nodiscard]] int TryRename(std::string_view from, std::string_view to);
void Rename(std::string_view from, std::string_view to);

}  // namespace platform::dos
