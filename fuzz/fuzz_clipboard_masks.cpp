// Fuzz target: arbitrary bytes as the clipboard's private mask types (the
// first byte picks 8-bit or 1-bit), pasted at every depth. The size fields
// must be checked against the length before anything is allocated.
#include "formats/clipboard_image.h"

#include "fuzz_app.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vemo::fuzz::ensureApplication();
    if (size == 0)
        return 0;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return 0;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(data[0] & 1 ? vemo::kClipboardMask1Type : vemo::kClipboardMask8Type),
                  QByteArray(reinterpret_cast<const char*>(data + 1), int(size - 1)));
    clipboard->setMimeData(mime); // the clipboard owns it
    vemo::CImageTile32 image32;
    vemo::CImageTile8 image8;
    vemo::CImageTile1 image1;
    int depth = 0;
    (void)vemo::pasteClipboardImage(image32, image8, image1, depth);
    (void)vemo::pasteClipboardImage32(image32, depth);
    return 0;
}
