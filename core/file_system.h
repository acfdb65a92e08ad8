// File and folder operations on wide paths (through Qt). Paths starting with
// ":/" reach the embedded resources where Qt reads them (fileExists,
// fileSize, the source of replaceFile).
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

// The separator the path helpers write.
constexpr wchar_t pathSeparator[] = L"/";

// True when anything exists at the path, a folder included.
bool fileExists(const std::wstring& path);

// Size in bytes (64-bit); 0 when the file does not exist.
int64_t fileSize(const std::wstring& path);

// Deletes the file; nothing when it does not exist.
void removeFile(const std::wstring& path);

// Copies source over target without ever leaving the target missing or half
// written (through CReplacingFile, core/replacing_file.h: links followed, a
// read-only target refused, the target's permission bits kept, a new
// target's from the umask). False (target untouched) when the source cannot
// be read or any step fails.
[[nodiscard]] bool replaceFile(const std::wstring& source, const std::wstring& target);

// True when both files have the same size, both open, and their bytes are
// equal; sizes are compared first, so files of different sizes are not read.
// Two empty files are equal.
[[nodiscard]] bool filesEqual(const std::wstring& a, const std::wstring& b);

// Plain copy (create or truncate the target) in 4096-byte blocks. True when
// every block was read and written whole and the target closed cleanly; an
// empty source gives an empty target and true.
[[nodiscard]] bool copyFile(const std::wstring& source, const std::wstring& target);

// True when the path names an existing folder (false for an empty path).
bool dirExists(const std::wstring& path);

// Creates the folder and any missing parents.
void makePath(const std::wstring& path);

// Removes an empty folder.
void removeDir(const std::wstring& path);

// The system temporary folder followed by "/".
std::wstring tempFolder();

// n bytes of the open file fd at offset, however many reads it takes; false
// when the file ends first or a read fails.
[[nodiscard]] bool preadAll(int fd, void* buffer, size_t n, int64_t offset);

} // namespace vemo
