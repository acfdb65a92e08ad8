// The whole of a small resource file (palette, swatch or gradient file) read
// at once, with a ceiling on its size: such files come from anywhere.
#pragma once

#include <string>

namespace vemo {

enum TResourceRead : int {
    kResourceReadOk = 0,
    kResourceMissing,  // nothing at the path
    kResourceUnreadable, // cannot be opened or read, or larger than maxBytes
};

TResourceRead readResourceFile(const std::wstring& path, long long maxBytes, std::string& bytes);

// A copy of a file that did not read, beside it as path + ".damaged"
// (replacing an older copy), so that writing the file afresh later does not
// lose what the user had. False when no copy could be made.
bool keepDamagedFile(const std::wstring& path);

// TinyXML takes a document cut short as if its open elements ended there;
// a resource file counts as whole only when its text ends by closing the
// root element called name (white space after it allowed).
bool endsByClosingRoot(const char* data, size_t n, const char* name, bool rootIsEmpty);

} // namespace vemo
