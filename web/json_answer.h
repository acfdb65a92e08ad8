// JSON answers of the web services, read with PicoJSON. Its parser recurses
// once per level, and the depth it bounds counts arrays only, not objects:
// a reply of "{\"a\":" repeated sixty thousand times overflows the stack,
// in the parser or in freeing the tree. Every answer's nesting is measured
// on its bytes first, without recursion, and a deeper one is refused.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <picojson.h>

namespace vemo {

// Deeper than any answer of the services needs.
constexpr int kMaxJsonDepth = 64;

// Whether no object or array of bytes lies inside more than limit others
// (the outermost counts as one); brackets inside strings do not count.
bool jsonDepthWithin(const QByteArray& bytes, int limit);

// bytes as one JSON object followed by nothing but blanks; false with the
// reason in error for anything else.
bool parseJsonObject(const QByteArray& bytes, picojson::value& out, QString& error);

} // namespace vemo
