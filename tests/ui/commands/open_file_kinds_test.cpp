// Every kind of file the Open dialog offers opens into a document window
// with its picture, each through its own reader; a photograph opens turned
// as its camera says. The fixtures are made here: kvp, PNG and PSD by the
// program's own writers, JPEG and BMP by Qt's (the ones the program saves
// them with), GIF and TIFF by ImageMagick (Debian's imagemagick).
#include "ui/commands/document_windows.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "formats/png/apng_writer.h"
#include "formats/psd/psd_writer.h"
#include "image/image32.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/file_commands.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/save_message_texts.h"
#include "ui/document_file_fixtures.h"
#include "ui/ui_test_app.h"

#include "support/outside_tool.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <functional>

#include <sys/stat.h>

namespace {

using uitest::MessageRecorder;

constexpr int kWidth = 32;
constexpr int kHeight = 16;

// Four quadrants of 16 by 8: wide enough for JPEG's blocks to keep them.
struct TQuadrants {
    QRgb topLeft, topRight, bottomLeft, bottomRight;
};
constexpr TQuadrants kColours{0xFFE01010u, 0xFF10C020u, 0xFF2020E0u, 0xFFFFFFFFu};
constexpr TQuadrants kGreys{0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u};

QImage quadrantPicture(const TQuadrants& q)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool right = x >= kWidth / 2, bottom = y >= kHeight / 2;
            image.setPixel(x, y, bottom ? (right ? q.bottomRight : q.bottomLeft) : (right ? q.topRight : q.topLeft));
        }
    return image;
}

// What JPEG's loss moves a channel of these flat quadrants by at most;
// every other kind here is lossless and must give its pixels exactly.
constexpr int kJpegLoss = 48;

// Opaque, and each channel within tolerance of the expected one.
bool near(uint32_t pixel, QRgb expected, int tolerance = 0)
{
    const auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return (pixel >> 24) == 0xFF && close(int(pixel >> 16 & 0xFF), qRed(expected))
           && close(int(pixel >> 8 & 0xFF), qGreen(expected)) && close(int(pixel & 0xFF), qBlue(expected));
}

class OpenFileKinds : public ::testing::Test, public uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_area = new QMdiArea(&m_parent);
        m_windows = std::make_unique<DocumentWindows>(&m_parent, m_area, nullptr);
    }

    QString file(const QString& name) const { return m_dir.filePath(name); }

    bool convert(const QStringList& args)
    {
        const QString program = vemo::test::requireOutsideTool(vemo::test::kImConvert);
        if (program.isEmpty())
            return false;
        QProcess process;
        process.start(program, args);
        const bool finished = process.waitForFinished(60000);
        EXPECT_TRUE(finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            << args.join(' ').toStdString() << ": " << process.readAllStandardError().toStdString();
        return finished && process.exitCode() == 0;
    }

    // The picture as a PNG for ImageMagick, converted to target with options.
    bool convertPicture(const TQuadrants& q, const QString& target, const QStringList& options)
    {
        const QString source = file(QStringLiteral("source.png"));
        return quadrantPicture(q).save(source) && convert(QStringList{source} + options + QStringList{target});
    }

    // The window's one layer compared quadrant by quadrant.
    static void expectQuadrants(WidgetCanvas* canvas, const TQuadrants& q, int tolerance)
    {
        const auto near = [tolerance](uint32_t pixel, QRgb expected) { return ::near(pixel, expected, tolerance); };
        const vemo::CMangaDoc* doc = canvas->document();
        ASSERT_EQ(doc->width(), kWidth);
        ASSERT_EQ(doc->height(), kHeight);
        ASSERT_EQ(doc->layerCount(), 1);
        const vemo::CImageTile32& pixels = doc->currentLayer()->grid32;
        EXPECT_TRUE(near(pixels.getPixel(4, 3), q.topLeft)) << std::hex << pixels.getPixel(4, 3);
        EXPECT_TRUE(near(pixels.getPixel(27, 3), q.topRight)) << std::hex << pixels.getPixel(27, 3);
        EXPECT_TRUE(near(pixels.getPixel(4, 12), q.bottomLeft)) << std::hex << pixels.getPixel(4, 12);
        EXPECT_TRUE(near(pixels.getPixel(27, 12), q.bottomRight)) << std::hex << pixels.getPixel(27, 12);
        // The layer list's thumbnail shows the picture from the start: an
        // opened file is not a change, so nothing else would draw it.
        const vemo::CImage32& thumb = doc->currentLayer()->thumb32;
        ASSERT_GT(thumb.width, 4);
        ASSERT_GT(thumb.height, 4);
        const int tx = thumb.width / 8, ty = thumb.height / 4;
        EXPECT_TRUE(near(thumb.getPixel(tx, ty), q.topLeft)) << "thumbnail " << std::hex << thumb.getPixel(tx, ty);
        EXPECT_TRUE(near(thumb.getPixel(thumb.width - 1 - tx, thumb.height - 1 - ty), q.bottomRight))
            << "thumbnail " << std::hex << thumb.getPixel(thumb.width - 1 - tx, thumb.height - 1 - ty);
    }

    QTemporaryDir m_dir;
    QWidget m_parent;
    QMdiArea* m_area = nullptr;
    std::unique_ptr<DocumentWindows> m_windows;
};

// The picture's pixels as the one layer of a document of its own, for the
// layered writers.
struct TPictureDoc {
    vemo::TPartsBundle parts;
    std::unique_ptr<vemo::CMangaDoc> doc = std::make_unique<vemo::CMangaDoc>(&parts);
    TPictureDoc()
    {
        doc->resetWithSize(kWidth, kHeight);
        int pos = 0;
        vemo::CMangaLayer* layer = doc->addLayer32(pos, false, false);
        const QImage picture = quadrantPicture(kColours);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                layer->grid32.setPixel(x, y, picture.pixel(x, y));
        layer->updateLevelsXYWH(0, 0, kWidth, kHeight);
    }
};

TEST_F(OpenFileKinds, EverySuffixTheOpenDialogOffersOpensItsPicture)
{
    const QString first = vemo::openFileFilters().split(QStringLiteral(";;")).first();
    QSet<QString> offered;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).globalMatch(first);
    while (it.hasNext())
        offered.insert(it.next().captured(1));

    struct Case {
        const char* name;
        std::function<bool(const QString&)> make;
        TQuadrants expected;
        int tolerance = 0; // lossless kinds give their pixels exactly
    };
    const auto qtWriter = [](const char* format) {
        return [format](const QString& path) { return quadrantPicture(kColours).save(path, format, 95); };
    };
    const auto magick = [this](const TQuadrants& q, QStringList options) {
        return [this, q, options](const QString& path) { return convertPicture(q, path, options); };
    };
    const Case cases[] = {
        {"picture.kvp",
         [](const QString& path) {
             TPictureDoc sample;
             vemo::TKvpSaveParam param;
             return vemo::saveKvpFile(*sample.doc, path.toStdWString(), param);
         },
         kColours},
        {"picture.psd",
         [](const QString& path) {
             TPictureDoc sample;
             vemo::TPsdWriteOption options;
             return vemo::writePsd(path.toStdWString(), *sample.doc, options, nullptr, nullptr, nullptr);
         },
         kColours},
        {"picture.png",
         [](const QString& path) {
             vemo::CImage32 image(kWidth, kHeight);
             const QImage picture = quadrantPicture(kColours);
             for (int y = 0; y < kHeight; ++y)
                 for (int x = 0; x < kWidth; ++x)
                     image.setPixel(x, y, picture.pixel(x, y));
             return vemo::savePng(path.toStdWString(), image, nullptr);
         },
         kColours},
        {"picture.jpg", qtWriter("JPG"), kColours, kJpegLoss},
        {"picture.jpeg", qtWriter("JPG"), kColours, kJpegLoss},
        {"picture.jpe", qtWriter("JPG"), kColours, kJpegLoss},
        {"picture.bmp", qtWriter("BMP"), kColours},
        {"picture.gif", magick(kColours, {}), kColours},
        {"picture.tif", magick(kColours, {"-compress", "none"}), kColours},
        {"picture.tiff", magick(kColours, {"-alpha", "on", "-compress", "lzw"}), kColours},
        // The TIFF kinds without colour open as grey.
        {"grey.tif", magick(kGreys, {"-colorspace", "Gray", "-depth", "8", "-compress", "zip"}), kGreys},
        {"bilevel.tif", magick(kGreys, {"-monochrome", "-compress", "none"}), kGreys},
    };
    QSet<QString> covered;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        covered.insert(name.section(QLatin1Char('.'), -1));
        ASSERT_TRUE(c.make(file(name)));
        MessageRecorder messages;
        WidgetCanvas* canvas = m_windows->openFile(file(name), true);
        ASSERT_TRUE(canvas) << messages.joined().toStdString();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.joined().toStdString();
        expectQuadrants(canvas, c.expected, c.tolerance);
    }
    // Nothing offered goes without its case, and every kind read is offered.
    EXPECT_EQ(offered, covered);
}

TEST_F(OpenFileKinds, OpenAsLayerTakesATiffThroughTheSameReader)
{
    ASSERT_TRUE(quadrantPicture(kColours).save(file(QStringLiteral("base.png"))));
    ASSERT_TRUE(convertPicture(kGreys, file(QStringLiteral("layer.tif")), {"-compress", "lzw"}));
    WidgetCanvas* canvas = m_windows->openFile(file(QStringLiteral("base.png")), false);
    ASSERT_TRUE(canvas);
    MessageRecorder messages;
    EXPECT_EQ(canvas->openFilesAsLayers({file(QStringLiteral("layer.tif"))}), 1);
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.joined().toStdString();
    const vemo::CMangaDoc* doc = canvas->document();
    ASSERT_EQ(doc->layerCount(), 2);
    EXPECT_EQ(doc->currentLayer()->name(), L"layer.tif");
    const vemo::CImageTile32& pixels = doc->currentLayer()->grid32;
    EXPECT_TRUE(near(pixels.getPixel(4, 3), kGreys.topLeft));
    EXPECT_TRUE(near(pixels.getPixel(27, 3), kGreys.topRight));
}

// A cut bitmap opens, as a document and as a layer, with the rows it lacks
// clear and the user told the file was damaged; a cut JPEG, whose missing
// part the system's reader would make up, does not open and says why.
TEST_F(OpenFileKinds, ACutPictureIsNeverShownAsIfWhole)
{
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(quadrantPicture(kColours).save(&buffer, "BMP"));
    }
    bmp.chop(bmp.size() / 4); // rows are stored bottom first: the top quarter is gone
    ASSERT_TRUE(uitest::writeFile(file(QStringLiteral("cut.bmp")), bmp));
    QByteArray jpg;
    {
        QBuffer buffer(&jpg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(quadrantPicture(kColours).save(&buffer, "JPG", 95));
    }
    jpg.chop(jpg.size() / 4);
    ASSERT_TRUE(uitest::writeFile(file(QStringLiteral("cut.jpg")), jpg));
    const QString damaged = vemo::saveMessageTexts(vemo::kSaveMessageDamagedFile);

    auto expectCutRows = [](const vemo::CImageTile32& pixels) {
        EXPECT_EQ(pixels.getPixel(4, 0) >> 24, 0u) << "a missing row is clear";
        EXPECT_EQ(pixels.getPixel(27, 3) >> 24, 0u) << "a missing row is clear";
        EXPECT_TRUE(near(pixels.getPixel(4, 12), kColours.bottomLeft)) << std::hex << pixels.getPixel(4, 12);
        EXPECT_TRUE(near(pixels.getPixel(27, 12), kColours.bottomRight)) << std::hex << pixels.getPixel(27, 12);
    };
    MessageRecorder messages;
    WidgetCanvas* canvas = m_windows->openFile(file(QStringLiteral("cut.bmp")), false);
    ASSERT_TRUE(canvas) << messages.joined().toStdString();
    ASSERT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
    EXPECT_TRUE(messages.texts[0].contains(damaged)) << messages.joined().toStdString();
    expectCutRows(canvas->document()->currentLayer()->grid32);

    messages.texts.clear();
    EXPECT_EQ(canvas->openFilesAsLayers({file(QStringLiteral("cut.bmp"))}), 1);
    ASSERT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
    EXPECT_TRUE(messages.texts[0].contains(damaged)) << messages.joined().toStdString();
    ASSERT_EQ(canvas->document()->layerCount(), 2);
    expectCutRows(canvas->document()->currentLayer()->grid32);

    messages.texts.clear();
    EXPECT_FALSE(m_windows->openFile(file(QStringLiteral("cut.jpg")), false));
    ASSERT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
    EXPECT_TRUE(messages.texts[0].contains(damaged)) << messages.joined().toStdString();
}

// Nothing but a regular file is read: a pipe would keep the reader
// waiting for a writer that never comes.
TEST_F(OpenFileKinds, OpenAsLayerPassesOverPipesAndFoldersNamedLikePictures)
{
    ASSERT_TRUE(quadrantPicture(kColours).save(file(QStringLiteral("base.png"))));
    WidgetCanvas* canvas = m_windows->openFile(file(QStringLiteral("base.png")), false);
    ASSERT_TRUE(canvas);
    ASSERT_EQ(::mkfifo(QFile::encodeName(file(QStringLiteral("pipe.png"))).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(file(QStringLiteral("pipe.tif"))).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("folder.jpg"))));
    for (const char* name : {"pipe.png", "pipe.tif", "folder.jpg"}) {
        SCOPED_TRACE(name);
        MessageRecorder messages;
        EXPECT_EQ(canvas->openFilesAsLayers({file(QString::fromLatin1(name))}), 0);
        EXPECT_EQ(canvas->document()->layerCount(), 1);
    }
}

// Qt's JPEG of the picture with an EXIF block naming the orientation put
// right after the start of image: "Exif", a little-endian TIFF header and
// one directory with the one orientation entry.
QByteArray jpegWithOrientation(int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!quadrantPicture(kColours).save(&buffer, "JPG", 95))
        return QByteArray();
    QByteArray exif("Exif\0\0", 6);
    exif += QByteArray("II\x2A\x00\x08\x00\x00\x00", 8);
    exif += QByteArray("\x01\x00", 2);                                  // one entry
    exif += QByteArray("\x12\x01\x03\x00\x01\x00\x00\x00", 8);          // orientation, SHORT, 1
    exif += char(orientation) + QByteArray(3, '\0');                    // its value
    exif += QByteArray(4, '\0');                                        // no next directory
    const int length = exif.size() + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

TEST_F(OpenFileKinds, AJpegOpensTurnedAsItsExifOrientationSays)
{
    // Where each shown quadrant's pixel comes from in the stored picture,
    // for shown (x, y) in a picture of the shown width w and height h.
    const auto stored = [](int o, int x, int y, int w, int h) -> QPoint {
        switch (o) {
        case 2: return {w - 1 - x, y};
        case 3: return {w - 1 - x, h - 1 - y};
        case 4: return {x, h - 1 - y};
        case 5: return {y, x};
        case 6: return {y, w - 1 - x};
        case 7: return {h - 1 - y, w - 1 - x};
        case 8: return {h - 1 - y, x};
        default: return {x, y};
        }
    };
    const QImage picture = quadrantPicture(kColours);
    for (int o = 1; o <= 8; ++o) {
        SCOPED_TRACE(o);
        const QString path = file(QStringLiteral("turned%1.jpg").arg(o));
        ASSERT_TRUE(uitest::writeFile(path, jpegWithOrientation(o)));
        MessageRecorder messages;
        WidgetCanvas* canvas = m_windows->openFile(path, false);
        ASSERT_TRUE(canvas) << messages.joined().toStdString();
        const vemo::CMangaDoc* doc = canvas->document();
        const bool across = o >= 5;
        const int w = across ? kHeight : kWidth, h = across ? kWidth : kHeight;
        ASSERT_EQ(doc->width(), w);
        ASSERT_EQ(doc->height(), h);
        const vemo::CImageTile32& pixels = doc->currentLayer()->grid32;
        for (const QPoint shown : {QPoint(w / 4, h / 4), QPoint(3 * w / 4, h / 4), QPoint(w / 4, 3 * h / 4),
                                   QPoint(3 * w / 4, 3 * h / 4)}) {
            const QPoint from = stored(o, shown.x(), shown.y(), w, h);
            const uint32_t pixel = pixels.getPixel(shown.x(), shown.y());
            EXPECT_TRUE(near(pixel, picture.pixel(from), kJpegLoss)) << shown.x() << "," << shown.y() << " " << std::hex << pixel;
        }
    }
}

// A suffix no row of the format table has is refused on open and on save
// with the messages it has always had, and nothing is written for it.
TEST_F(OpenFileKinds, ASuffixWithoutAFormatIsRefusedOnOpenAndOnSave)
{
    // A good picture under a name no row has: the name decides, not the bytes.
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(0xFF3060A0u);
    const QString stray = file(QStringLiteral("picture.tga"));
    ASSERT_TRUE(picture.save(stray, "PNG"));
    {
        MessageRecorder messages;
        EXPECT_EQ(m_windows->openFile(stray, true), nullptr);
        ASSERT_EQ(messages.texts.size(), 1);
        const QString native = QDir::toNativeSeparators(stray);
        const QString refusal = vemo::generalTextWithPath(vemo::kGeneralTextOpenFailed, native)
                                + QStringLiteral("\n\n")
                                + vemo::saveMessageTexts(vemo::kSaveMessageUnsupportedKind);
        EXPECT_EQ(messages.texts.first().toStdString(), refusal.toStdString());
        EXPECT_TRUE(m_windows->canvasWindows().isEmpty());
    }

    const QString source = file(QStringLiteral("picture.png"));
    ASSERT_TRUE(picture.save(source));
    WidgetCanvas* canvas = m_windows->openFile(source, false);
    ASSERT_NE(canvas, nullptr);
    const std::wstring name = canvas->document()->name();
    const QString target = file(QStringLiteral("copy.tga"));
    MessageRecorder messages;
    EXPECT_FALSE(canvas->saveDocument(target, false, true));
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts.first().toStdString(), vemo::failedSaveText(target).toStdString());
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(canvas->document()->name(), name);
}

// Every row of the format table names an open step the interface has: a
// row added with a step name of its own fails here before any file of it
// is tried.
TEST(OpenSteps, EveryFormatRowsStepNameHasAnOpenStep)
{
    for (int i = 0; i < vemo::kFileFormatCount; ++i) {
        const vemo::TFileFormat& row = vemo::fileFormatTable()[i];
        EXPECT_NE(DocumentWindows::openStepFor(row.reader), nullptr) << row.suffixes[0];
    }
    EXPECT_EQ(DocumentWindows::openStepFor(vemo::kOpenUnknown), nullptr);
}

} // namespace
