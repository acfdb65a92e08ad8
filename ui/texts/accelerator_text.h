// Menu texts without their accelerator mark, for places that show a menu
// text as a plain name (the shortcut settings' command and category titles).
#pragma once

#include <QtCore/QString>

namespace vemo {

// Removes a trailing accelerator mark "(&X)": the last "(&" and the last ")"
// must both exist with the ")" three characters after the "(&", and those
// four characters go ("File(&F)" gives "File"). Any other text is returned as
// it stands, a lone "&" included; a blank before the mark stays.
QString stripAccelerator(const QString& text);

// stripAccelerator, then the last "...", wherever it stands, goes too
// ("New(&N)..." gives "New").
QString stripAcceleratorAndEllipsis(const QString& text);

} // namespace vemo
