/*
 * Converts between the program's tile images and the QImage and QMimeData objects that Qt's
 * clipboard works with. The copy functions build a QImage pixel by pixel, add the raw mask bytes
 * for 8-bit and 1-bit images, and hand the result to put, which sets the clipboard. Pasting goes
 * the other way: pasteClipboardImage fills one of three images and sets depth to say which,
 * pasteClipboardImage32 turns the mask cases into white with alpha, and clipboardImageArgb wraps
 * that as a QImage. No state is kept between calls; the clipboard is fetched anew each time.
 */
#include "formats/clipboard_image.h"

#include "formats/qimage_convert.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"

#include <QtCore/QByteArray>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <cstring>
#include <functional>

namespace vemo {

namespace {

// The cast gives null both when there is no application object and when it is a plain
// QCoreApplication without a GUI, so callers must test the result before using it.
QClipboard* clipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

// The private mask form: width and height as little-endian 32-bit numbers,
// then one byte a pixel, rows top to bottom.
QByteArray maskBytes(int w, int h, const std::function<uint8_t(int, int)>& value)
{
    // A 3 x 2 mask takes 8 + 6 = 14 bytes, with its first pixel at offset 8.
    QByteArray bytes(8 + w * h, '\0');
    auto* p = reinterpret_cast<uint8_t*>(bytes.data());
    for (int i = 0; i < 4; ++i) {
        // Shifting out one byte at a time gives the same order on any machine: a width of 300
        // (0x12C) is stored as 2C 01 00 00.
        p[i] = uint8_t(uint32_t(w) >> (8 * i));
        p[4 + i] = uint8_t(uint32_t(h) >> (8 * i));
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[8 + size_t(y) * size_t(w) + size_t(x)] = value(x, y);
    return bytes;
}

// The size of a private mask, false when the fields and the length disagree.
bool maskSize(const QByteArray& bytes, int& w, int& h)
{
    if (bytes.size() < 8)
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    uint32_t uw = 0, uh = 0;
    for (int i = 0; i < 4; ++i) {
        uw |= uint32_t(p[i]) << (8 * i);
        uh |= uint32_t(p[4 + i]) << (8 * i);
    }
    // The product is taken in 64 bits because 65536 x 65536 would wrap to 0 in 32 bits and so
    // agree with a mask of eight header bytes and no pixels. The length test at the top keeps the
    // subtraction of 8 from wrapping.
    if (uw == 0 || uh == 0 || uw > 65536 || uh > 65536
        || uint64_t(uw) * uh != uint64_t(bytes.size()) - 8)
        return false;
    w = int(uw);
    h = int(uh);
    return true;
}

// Replaces the clipboard's content with the image and, unless maskType is null, the mask bytes
// under that type. Both sit in one QMimeData, so a receiver can choose the form it understands.
bool put(const QImage& image, const char* maskType, const QByteArray& mask)
{
    QClipboard* board = clipboard();
    if (!board)
        return false;
    // Created only once the clipboard is known to exist: setMimeData takes ownership of it, and on
    // an earlier return nothing would free it.
    auto* data = new QMimeData;
    data->setImageData(image);
    if (maskType)
        data->setData(QString::fromLatin1(maskType), mask);
    board->setMimeData(data, QClipboard::Clipboard);
    return true;
}

// Reads what maskBytes wrote. A false result, for a bad header or a failed resize, lets
// pasteClipboardImage go on to the next form the clipboard offers.
template <class Tile>
bool readMask(const QByteArray& bytes, Tile& image, int scale)
{
    int w = 0, h = 0;
    if (!maskSize(bytes, w, h) || !image.resize(w, h))
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + 8;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t v = p[size_t(y) * size_t(w) + size_t(x)];
            // scale multiplies nothing; it only selects the depth. With 1, any nonzero byte
            // becomes 1, so a foreign value such as 200 cannot reach a 1-bit image; otherwise the
            // byte is stored as it is.
            image.setPixel(x, y, scale == 1 ? (v ? 1 : 0) : v);
        }
    return true;
}

// A plain image into a tile image of its size.
template <class Plain, class Tile>
bool copyToTiles(const Plain& image, Tile& tiles)
{
    if (!tiles.resize(image.width, image.height))
        return false;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            tiles.setPixel(x, y, image.getPixel(x, y));
    return true;
}

} // namespace

bool copyTileImageToClipboard(const CImageTile32& image)
{
    QImage q(image.width, image.height, QImage::Format_ARGB32);
    // QImage is null for a zero or negative side as well as for lack of memory, so an empty image
    // is refused here.
    if (q.isNull())
        return false;
    for (int y = 0; y < image.height; ++y) {
        // Format_ARGB32 holds each pixel as a native 32-bit number, 0xAARRGGBB, so whole values
        // can be stored without splitting them into bytes.
        auto* row = reinterpret_cast<uint32_t*>(q.scanLine(y));
        for (int x = 0; x < image.width; ++x)
            row[x] = image.getPixel(x, y);
    }
    return put(q, nullptr, QByteArray());
}

bool copyTileImage8ToClipboard(const CImageTile8& image)
{
    QImage q(image.width, image.height, QImage::Format_Indexed8);
    if (q.isNull())
        return false;
    // A grey ramp whose entry i is the opaque grey i, for example 128 gives 0xFF808080. It makes
    // the index of a pixel equal to its brightness.
    QVector<QRgb> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = 0xFF000000u + uint32_t(i) * 0x010101u;
    q.setColorTable(table);
    for (int y = 0; y < image.height; ++y) {
        uchar* row = q.scanLine(y);
        // Inverted for other programs: full cover, 255, becomes index 0, black. The private mask
        // built below keeps the values as they are, so pasting it needs no inversion.
        for (int x = 0; x < image.width; ++x)
            row[x] = uchar(255 - image.getPixel(x, y));
    }
    return put(q, kClipboardMask8Type,
               maskBytes(image.width, image.height, [&](int x, int y) { return uint8_t(image.getPixel(x, y)); }));
}

bool copyTileImage1ToClipboard(const CImageTile1& image)
{
    QImage q(image.width, image.height, QImage::Format_Mono);
    if (q.isNull())
        return false;
    // A set pixel gets index 0 and an unset one index 1; the 1-bit branch of pasteClipboardImage
    // reads the indexes back the same way round.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            q.setPixel(x, y, image.getPixel(x, y) ? 0u : 1u);
    return put(q, kClipboardMask1Type, maskBytes(image.width, image.height, [&](int x, int y) {
                   return uint8_t(image.getPixel(x, y) ? 1 : 0);
               }));
}

bool copyImageToClipboard(const CImage32* image)
{
    CImageTile32 tiles;
    // The order of the tests matters: a null pointer stops the chain before it is dereferenced,
    // and a failed resize leaves the clipboard as it was.
    return image && copyToTiles(*image, tiles) && copyTileImageToClipboard(tiles);
}

bool copyImage8ToClipboard(const CImage8* image)
{
    CImageTile8 tiles;
    return image && copyToTiles(*image, tiles) && copyTileImage8ToClipboard(tiles);
}

// Looks only at which formats are offered, not at their content, so a paste can still fail after
// this returned true, for instance on a mask whose size fields do not match its length.
bool clipboardHasImage()
{
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData(QClipboard::Clipboard) : nullptr;
    return data && (data->hasImage() || data->hasFormat(QString::fromLatin1(kClipboardMask8Type))
                    || data->hasFormat(QString::fromLatin1(kClipboardMask1Type)));
}

bool clipboardHasText()
{
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData(QClipboard::Clipboard) : nullptr;
    return data && data->hasText();
}

bool pasteClipboardImage(CImageTile32& image32, CImageTile8& image8, CImageTile1& image1,
                         int& depth)
{
    QClipboard* board = clipboard();
    const QMimeData* data = board ? board->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data)
        return false;
    const QString mask8 = QString::fromLatin1(kClipboardMask8Type);
    const QString mask1 = QString::fromLatin1(kClipboardMask1Type);
    // The masks come first because the copies made here also carry an ordinary image, which would
    // match the later branches. A malformed mask is not the end: the next form is tried.
    if (data->hasFormat(mask8) && readMask(data->data(mask8), image8, 8)) {
        depth = 8;
        return true;
    }
    if (data->hasFormat(mask1) && readMask(data->data(mask1), image1, 1)) {
        depth = 1;
        return true;
    }
    if (!data->hasImage())
        return false;
    // The format may be announced and still yield no picture, hence the null test that follows.
    const QImage source = qvariant_cast<QImage>(data->imageData());
    if (source.isNull())
        return false;
    if (source.depth() == 32) {
        // Premultiplied and byte-ordered formats become straight ARGB, so
        // soft edges keep their colour and alpha.
        const QImage q = source.convertToFormat(QImage::Format_ARGB32);
        // depth is set before the resize can fail, so callers should read it only after a true
        // result.
        depth = 32;
        if (q.isNull() || !image32.resize(q.width(), q.height()))
            return false;
        for (int y = 0; y < q.height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(q.constScanLine(y));
            for (int x = 0; x < q.width(); ++x)
                image32.setPixel(x, y, row[x]);
        }
        return true;
    }
    if (source.depth() == 1) {
        const QImage q = source.convertToFormat(QImage::Format_Mono);
        depth = 1;
        if (q.isNull() || !image1.resize(q.width(), q.height()))
            return false;
        for (int y = 0; y < q.height(); ++y)
            for (int x = 0; x < q.width(); ++x)
                image1.setPixel(x, y, q.pixelIndex(x, y) == 0 ? 1 : 0);
        return true;
    }
    // Every depth other than 32 and 1 ends here, 24-bit images included, and becomes an 8-bit mask
    // by way of a palette.
    const QImage q = source.convertToFormat(QImage::Format_Indexed8);
    depth = 8;
    if (q.isNull() || !image8.resize(q.width(), q.height()))
        return false;
    const QVector<QRgb> table = q.colorTable();
    for (int y = 0; y < q.height(); ++y) {
        const uchar* row = q.constScanLine(y);
        for (int x = 0; x < q.width(); ++x) {
            // An index beyond the colour table counts as opaque black, which gives 255, full
            // cover. Pure red has a qGray of 87 and so gives 168.
            const QRgb c = row[x] < table.size() ? table[row[x]] : 0xFF000000u;
            image8.setPixel(x, y, uint8_t(255 - qGray(c)));
        }
    }
    return true;
}

bool pasteClipboardImage32(CImageTile32& image32, int& depth)
{
    CImageTile8 image8;
    CImageTile1 image1;
    if (!pasteClipboardImage(image32, image8, image1, depth))
        return false;
    // The pixels are already in image32; only the two mask depths need the conversion below.
    if (depth == 32)
        return true;
    const int w = depth == 8 ? image8.width : image1.width;
    const int h = depth == 8 ? image8.height : image1.height;
    if ((depth != 8 && depth != 1) || !image32.resize(w, h))
        return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = depth == 8 ? image8.getPixel(x, y) : (image1.getPixel(x, y) ? 255 : 0);
            // The mask value becomes the alpha of white: 128 gives 0x80FFFFFF, and an unset pixel
            // 0x00FFFFFF, fully clear.
            image32.setPixel(x, y, (uint32_t(v) << 24) | 0xFFFFFFu);
        }
    return true;
}

QImage clipboardImageArgb()
{
    CImageTile32 image;
    int depth = 0;
    // An empty picture is reported as a null QImage, just like a failed paste, so the caller has
    // one case to test.
    if (!pasteClipboardImage32(image, depth) || image.width <= 0 || image.height <= 0)
        return QImage();
    QImage q(image.width, image.height, QImage::Format_ARGB32);
    if (q.isNull())
        return QImage();
    copyTileImageToQImage(image, q, 0);
    return q;
}

} // namespace vemo
