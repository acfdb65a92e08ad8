// Names from users and from files made fit to be one file name inside a
// folder that the program chose: a brush or document name proposed as the
// name of an exported file, for instance.
//
// Such a name is never a path: it may hold "/", "../" or a leading dot (a
// hidden file), and a proposed file name built from it must stay inside the
// proposed folder.
#pragma once

#include <QtCore/QString>

#include <string>

namespace vemo {

// The longest name, in UTF-8 bytes, that safeFileNameComponent gives. It
// leaves room below the usual 255-byte limit for an extension and a "_2"
// counter that callers add.
constexpr int kMaxFileNameComponentBytes = 200;

// name reduced to one file-name component: "/", "\", control characters and
// characters that have no UTF-8 form become "_"; leading dots and blanks and
// trailing blanks are dropped; the result is cut at a whole character so that
// it takes at most kMaxFileNameComponentBytes in UTF-8. Never ".", ".." or
// empty: a name with nothing left gives fallback, reduced the same way
// ("_" if that too is empty).
std::wstring safeFileNameComponent(const std::wstring& name, const std::wstring& fallback);
QString safeFileNameComponent(const QString& name, const QString& fallback);

// Whether a stored name is one file name inside a folder, never a way out
// of it: not empty, ".", "..", and without "/" or "\".
bool isPlainFileName(const std::wstring& name);
bool isPlainFileName(const QString& name);

} // namespace vemo
