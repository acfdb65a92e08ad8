/*
 * Takes the size the reader reports and, for a GIF, raises it to the screen size peeked from the
 * device.
 */
#include "core/qt_picture_size.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtGui/QImageReader>

namespace vemo {

QSize decodedPictureSize(QImageReader& reader)
{
    QSize size = reader.size();
    if (!size.isValid())
        return size;
    QIODevice* device = reader.device();
    if (!device || (!device->isOpen() && !device->open(QIODevice::ReadOnly)))
        return size;
    // "GIF87a" or "GIF89a", then the screen's width and height, low byte
    // first.
    const QByteArray head = device->peek(10);
    if (head.size() == 10 && head.startsWith("GIF8")) {
        const auto byte = [&](int i) { return int(uint8_t(head[i])); };
        // Bytes 0x40, 0x01 read as 64 | 1 << 8 = 320; each side keeps the larger value.
        size = size.expandedTo(QSize(byte(6) | byte(7) << 8, byte(8) | byte(9) << 8));
    }
    return size;
}

} // namespace vemo
