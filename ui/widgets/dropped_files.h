// The files a drag and drop names. The URL list is another program's bytes
// (any client of the desktop may offer a drag): only its local files count,
// in the list's order; a remote or empty address names no file.
#pragma once

#include <QtCore/QStringList>

class QMimeData;
class QUrl;

namespace vemo {

// The absolute local path of every file: URL of data's URL list that names
// a file of this machine (no host, no NUL); empty for no data or a list
// without one.
QStringList droppedLocalFiles(const QMimeData* data);
// The absolute local path url names on this machine; empty when it names none.
QString droppedLocalFile(const QUrl& url);

} // namespace vemo
