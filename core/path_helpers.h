// Splitting paths into folder, name and extension. Wide strings in and out;
// results use "/" as the separator. On these systems a backslash is an
// ordinary character in a file name.
#pragma once

#include <string>
#include <vector>

namespace vemo {

// The last component of the path, extension included.
std::wstring GetFileName(const std::wstring& path);

// In GetFileName(path), everything from the last "." on, dot included and
// case kept (".PnG"); empty when the name has no dot.
std::wstring GetFileExt(const std::wstring& path);

// The absolute folder of the path with a trailing "/".
std::wstring GetFileFolder(const std::wstring& path);

// A copy with A-Z lowered; every other character (non-ASCII letters
// included) is unchanged.
std::wstring GetLower(const std::wstring& text);

// The path up to the last "." of its file name, followed by extension
// (normally starting with "."; empty strips the extension). A path whose
// file name is empty or has no "." comes back unchanged.
std::wstring replaceFileExt(const std::wstring& path, const std::wstring& extension);

// The path itself when nothing exists there, else the first free
// folder + stem + "_" + n + extension for n = 2, 3, ... (folder made
// absolute). Empty only if every number is taken.
std::wstring uniqueFilePath(const std::wstring& path);

// Sample paths run through the helpers, one text line each, for looking at.
std::vector<std::wstring> pathHelperSelfTest();

} // namespace vemo

// These names are used without a namespace across the program.
using vemo::GetFileExt;
using vemo::GetFileFolder;
using vemo::GetFileName;
using vemo::GetLower;
