// A PSD save carries the document's thumbnail: a JPEG of the canvas's
// aspect fitted into 112 by 112, in the thumbnail resource (1036).
#include "commands/document_image_files.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "formats/psd/psd_writer.h"

#include "support/temp_folder.h"

#include <QtGui/QImage>

#include <gtest/gtest.h>

using namespace vemo;

namespace {

// Saves a one-colour document as PSD, finds the thumbnail resource in the raw bytes and decodes
// its JPEG with Qt. This helper reads the big-endian numbers of the resource header, which give
// the picture's size and the length of the JPEG data. The two cases cover a wide canvas with layer
// data and a tall one without, so both kinds of save must carry the thumbnail.
uint32_t bigEndian32(const QByteArray& bytes, int at)
{
    // QByteArray holds char, which may be signed; without the step through uint8_t a byte of 0x80
    // or more would spill ones into the higher bytes.
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16
           | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
}

class PsdThumbnail : public TempFolderTest {
protected:
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

TEST_F(PsdThumbnail, TheSavedFileCarriesAJpegOfTheCanvasFittedInto112)
{
    struct Case {
        int width, height;
        int thumbWidth, thumbHeight;
        bool layered;
    };
    // The longer side becomes 112 and the other follows: 200 * 112 / 400 = 56, and 60 * 112 / 300
    // = 22.4, which is cut to 22.
    const Case cases[] = {{400, 200, 112, 56, true}, {60, 300, 22, 112, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        doc.initNew(c.width, c.height, kLayerType32Bit);
        doc.setCheckerBackground(false);
        doc.setBackgroundColor(0xFFFFFFFFu);
        CMangaLayer* layer = doc.layerAt(0);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                layer->grid32.setPixel(x, y, 0xFF0000FFu);
        if (c.layered) {
            int pos = 0;
            ASSERT_TRUE(doc.addLayer32(pos, false, false));
        }
        // Makes sure that the case really takes the intended kind of save before the file is
        // written.
        ASSERT_EQ(psdNeedsLayerData(doc), c.layered);
        ASSERT_TRUE(savePsdDocument(doc, path("thumb.psd"), TPsdWriteOption(), nullptr));

        const QByteArray bytes = readAll(path("thumb.psd"));
        // The bytes 04 0C are 1036 in big-endian order.
        const int at = bytes.indexOf(QByteArray("8BIM\x04\x0C", 6));
        ASSERT_GE(at, 0);
        // Signature, id, a Pascal name padded to even, the length, then the
        // 28-byte thumbnail header and the JPEG.
        const int nameBytes = (1 + uint8_t(bytes[at + 6]) + 1) & ~1;
        // An empty name takes (1 + 0 + 1) & ~1 = 2 bytes, so the data then starts 12 bytes after
        // the signature's first byte.
        const int data = at + 6 + nameBytes + 4;
        EXPECT_EQ(bigEndian32(bytes, data), 1u); // JPEG
        EXPECT_EQ(int(bigEndian32(bytes, data + 4)), c.thumbWidth);
        EXPECT_EQ(int(bigEndian32(bytes, data + 8)), c.thumbHeight);
        const int jpegSize = int(bigEndian32(bytes, data + 20));
        const QImage jpeg = QImage::fromData(bytes.mid(data + 28, jpegSize), "JPG");
        ASSERT_FALSE(jpeg.isNull());
        EXPECT_EQ(jpeg.width(), c.thumbWidth);
        EXPECT_EQ(jpeg.height(), c.thumbHeight);
        // The picture shows the blue canvas.
        const QRgb centre = jpeg.pixel(c.thumbWidth / 2, c.thumbHeight / 2);
        // JPEG is lossy, so the colour is held to limits and not to exact values.
        EXPECT_GT(qBlue(centre), 200);
        EXPECT_LT(qRed(centre), 60);
    }
}

} // namespace
