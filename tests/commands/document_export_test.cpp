// The one-picture exports, read back by ImageMagick (and Qt for the pixels):
// each format's layout and background, the size limit, the icon's size rule,
// the Base64 text, and failed writes that keep the previous file.
#include "commands/document_export.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_select.h"
#include "core/base64.h"
#include "_manga/layer_property.h"
#include "_manga/manga_layer.h"

#include "support/file_size_limit.h"
#include "support/outside_tool.h"
#include "support/temp_folder.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace vemo;

namespace {

// Alpha, red, green and blue are four different bytes here (FF, 20, 40, C0), so an export that
// swaps two channels can't pass the ink checks by chance.
constexpr uint32_t kInk = 0xFF2040C0u;
constexpr uint32_t kRed = 0xFFFF0000u;

// Each test gets a fresh document, but a test may call makeDoc again for each row of its table, so
// the helper sets the size, the paper and the ink anew each time.
class DocumentExport : public TempFolderTest {
protected:
    // A width by height document inked at (0, 0) to (3, 3); background
    // transparent, or the opaque colour given.
    void makeDoc(int width, int height, uint32_t background)
    {
        doc.initNew(width, height, kLayerType32Bit);
        // Zero stands for transparent paper, so black paper has to be passed as 0xFF000000. The
        // checkerboard flag is set both ways, which keeps the paper of one table row from carrying
        // over into the next.
        doc.setCheckerBackground(background == 0);
        if (background != 0)
            doc.setBackgroundColor(background);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                doc.layerAt(0)->grid32.setPixel(x, y, kInk);
    }

    // ImageMagick's "format width height" of the file, empty when it fails.
    QString identify(const std::wstring& file)
    {
        // A tool that can't be found, a run longer than two minutes or a non-zero exit code all
        // give an empty string. The callers compare with a full text such as "BMP3 16 12", so each
        // of these shows up as a failed expectation.
        const QString program = test::requireOutsideTool(test::kImIdentify);
        if (program.isEmpty())
            return QString();
        QProcess process;
        process.start(program, {QStringLiteral("-format"), QStringLiteral("%m %w %h"),
                                QString::fromStdWString(file)});
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return QString();
        return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
    }

    QStringList folderEntries() const { return QDir(m_dir.path()).entryList(QDir::Files); }

    // The document is built with the address of the bundle, and members are destroyed in reverse
    // order, so parts has to stay declared before doc to outlive it.
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

// Compares the four 8-bit channels one by one, alpha included, with the tolerance itself still
// accepted: at 12, FF against F3 passes and FF against F2 fails. A tolerance of 0 asks for equal
// pixels.
bool near(uint32_t a, uint32_t b, int tolerance)
{
    // Each channel becomes an int before the subtraction; an unsigned difference would wrap round
    // when b's channel is the larger one.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

struct TFlatCase {
    const char* name;
    int format;
    uint32_t background; // 0: transparent
    const char* magick;  // what ImageMagick calls the file
    uint32_t empty;      // the pixel where no layer paints
    int tolerance;       // JPEG is lossy
};

// The file's name always ends in ".png": the chosen format decides the data.
TEST_F(DocumentExport, EachFormatWritesItsLayoutAndBackground)
{
    const TFlatCase cases[] = {
        {"24-bit PNG, transparent paper", kExportPng24, 0, "PNG", 0xFFFFFFFFu, 0},
        {"transparent PNG, transparent paper", kExportPngTransparent, 0, "PNG", 0x00000000u, 0},
        {"transparent PNG, red paper", kExportPngTransparent, kRed, "PNG", kRed, 0},
        {"24-bit PNG, red paper", kExportPng24, kRed, "PNG", kRed, 0},
        {"JPEG, transparent paper", kExportJpeg, 0, "JPEG", 0xFFFFFFFFu, 12},
        {"BMP, transparent paper", kExportBmp, 0, "BMP3", 0xFFFFFFFFu, 0},
    };
    for (const TFlatCase& c : cases) {
        SCOPED_TRACE(c.name);
        makeDoc(16, 12, c.background);
        TExportOptions options;
        options.format = c.format;
        options.jpegQuality = 100;
        const std::wstring file = path("picture.png");
        ASSERT_EQ(exportFlatImage(doc, file, options), kExportWritten);
        EXPECT_EQ(identify(file), QStringLiteral("%1 16 12").arg(QLatin1String(c.magick)));
        // QImage recognises the data by its content, so the JPEG and BMP rows load in spite of the
        // ".png" in the name.
        QImage back(QString::fromStdWString(file));
        ASSERT_FALSE(back.isNull());
        // ARGB32 gives unpremultiplied 0xAARRGGBB, the layout of the constants above, and a file
        // without alpha reads as FF there.
        back = back.convertToFormat(QImage::Format_ARGB32);
        // (8, 8) lies clear of the 4 by 4 ink and shows the paper, while (1, 1) lies inside it.
        // The ink gets twice the tolerance, 24 for JPEG, and the lossless rows stay exact because
        // twice 0 is 0.
        EXPECT_TRUE(near(back.pixel(8, 8), c.empty, c.tolerance)) << std::hex << back.pixel(8, 8);
        EXPECT_TRUE(near(back.pixel(1, 1), kInk, c.tolerance * 2)) << std::hex << back.pixel(1, 1);
    }
}

struct TLimitCase {
    const char* name;
    int docW, docH;
    bool limit;
    int limitW, limitH;
    int wantW, wantH;
};

TEST_F(DocumentExport, ALimitScalesDownKeepingTheAspectAndNeverEnlarges)
{
    // The tighter side sets the scale for both: 300 by 200 into 80 by 80 scales by 80/300, and 200
    // * 80 / 300 = 53.3 gives 53. A limit side of 0 counts as no limit at all, so that picture
    // keeps its 160 by 120.
    const TLimitCase cases[] = {
        {"wider than the box", 160, 120, true, 80, 80, 80, 60},
        {"aspect 3:2 into a square", 300, 200, true, 80, 80, 80, 53},
        {"taller than the box", 60, 120, true, 80, 80, 40, 80},
        {"already fits", 64, 48, true, 80, 80, 64, 48},
        {"limit off", 160, 120, false, 80, 80, 160, 120},
        {"limit below one", 160, 120, true, 0, 80, 160, 120},
    };
    for (const TLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        makeDoc(c.docW, c.docH, 0);
        TExportOptions options;
        options.limit = c.limit;
        options.limitWidth = c.limitW;
        options.limitHeight = c.limitH;
        const std::wstring file = path("fit.png");
        ASSERT_EQ(exportFlatImage(doc, file, options), kExportWritten);
        EXPECT_EQ(identify(file), QStringLiteral("PNG %1 %2").arg(c.wantW).arg(c.wantH));
    }
}

TEST_F(DocumentExport, AnIconHoldsTheDocumentsSizeUpTo256)
{
    makeDoc(256, 256, 0);
    ASSERT_EQ(exportIcoImage(doc, path("icon.ico")), kExportWritten);
    // ImageMagick names the PNG inside; the directory stores 256 as 0.
    EXPECT_EQ(identify(path("icon.ico")), QStringLiteral("PNG 256 256"));
    // The length 8 has to be given, since the bytes contain zeros and a plain C string would end
    // at the first one. The last two bytes are the width and the height.
    EXPECT_TRUE(readAll(path("icon.ico")).startsWith(QByteArray("\0\0\1\0\1\0\0\0", 8)));

    // One side over 256 is enough for a refusal, however small the other is, and the refused
    // export leaves no file behind.
    makeDoc(257, 10, 0);
    EXPECT_EQ(exportIcoImage(doc, path("wide.ico")), kExportTooLarge);
    EXPECT_EQ(folderEntries(), QStringList{"icon.ico"});
}

TEST_F(DocumentExport, TheBase64TextDecodesToThePng)
{
    makeDoc(20, 10, 0);
    const std::wstring text = path("picture.txt");
    ASSERT_EQ(exportBase64Png(doc, text), kExportWritten);
    const QByteArray bytes = readAll(text);
    // This has to stop the test when the text is empty, because back() below needs at least one
    // byte.
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_NE(bytes.back(), '\n');
    EXPECT_FALSE(bytes.contains('\n'));
    std::vector<uint8_t> png;
    ASSERT_TRUE(base64DecodeChecked(bytes.constData(), size_t(bytes.size()), png));
    const QByteArray decoded(reinterpret_cast<const char*>(png.data()), int(png.size()));
    EXPECT_TRUE(decoded.startsWith("\x89PNG\r\n\x1a\n"));
    writeAll(path("decoded.png"), decoded);
    EXPECT_EQ(identify(path("decoded.png")), QStringLiteral("PNG 20 10"));
    const QImage back = QImage::fromData(decoded).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(back.pixel(1, 1), kInk);
    // The paper stays transparent inside the Base64 text: (5, 5) is just outside the ink.
    EXPECT_EQ(qAlpha(back.pixel(5, 5)), 0);
}

// A full disk half way through any export leaves the earlier file as it was
// and no partial file beside it; a folder that does not exist is reported.
TEST_F(DocumentExport, AFailedWriteIsReportedAndKeepsThePreviousFile)
{
    makeDoc(200, 200, 0);
    // Varied pixels are there to keep the encoded files above the 1024 bytes allowed below, where
    // a nearly blank picture could compress to less. The sum can pass 24 bits (199 * 7919 + 199 *
    // 104729 = 22416952), but the excess falls into the alpha byte, which is already all ones.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            doc.layerAt(0)->grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 7919 + y * 104729));
    const QByteArray before("the previous file");
    using TExport = int (*)(CMangaDoc&, const std::wstring&);
    // The lambdas capture nothing, so they convert to the same plain function pointer as the two
    // exports listed by address. A new export with that signature can simply be added to the list.
    const TExport exports[] = {
        [](CMangaDoc& d, const std::wstring& p) { return exportFlatImage(d, p, TExportOptions()); },
        [](CMangaDoc& d, const std::wstring& p) {
            TExportOptions options;
            options.format = kExportBmp;
            return exportFlatImage(d, p, options);
        },
        [](CMangaDoc& d, const std::wstring& p) {
            TExportOptions options;
            options.format = kExportJpeg;
            return exportFlatImage(d, p, options);
        },
        [](CMangaDoc& d, const std::wstring& p) {
            TExportOptions options;
            options.format = kExportPngTransparent;
            return exportFlatImage(d, p, options);
        },
        &exportIcoImage,
        &exportBase64Png,
    };
    for (const TExport run : exports) {
        const std::wstring file = path("kept.out");
        writeAll(file, before);
        // Declared outside the block so that the limit object is gone before the checks run. It
        // starts as the success code, which the check below would reject.
        int result = kExportWritten;
        {
            CFileSizeLimit limit(1024);
            ASSERT_TRUE(limit.ok());
            result = run(doc, file);
        }
        EXPECT_EQ(result, kExportWriteFailed);
        EXPECT_EQ(readAll(file), before);
        EXPECT_EQ(folderEntries(), QStringList{"kept.out"});
        // The size limit no longer applies here, so this failure comes from the folder alone.
        EXPECT_EQ(run(doc, path("missing/x.out")), kExportWriteFailed);
    }
}


// The posted snapshot is the same picture, in memory only: nothing is
// written beside the document.
TEST_F(DocumentExport, ThePostedSnapshotIsEncodedInMemory)
{
    // In the limited row 40 by 30 has to fit 8 by 8, so the scale is 8/40 and 30 becomes 6.
    const struct {
        const char* what;
        uint32_t background;
        int format;
        bool limit;
        int width, height; // expected
        uint32_t corner;   // the pixel far from the ink
    } cases[] = {
        {"opaque, transparent background", 0, kExportPng24, false, 40, 30, 0xFFFFFFFFu},
        {"transparent", 0, kExportPngTransparent, false, 40, 30, 0x00000000u},
        {"coloured background", kRed, kExportPngTransparent, false, 40, 30, kRed},
        {"limited", 0, kExportPng24, true, 8, 6, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeDoc(40, 30, c.background);
        TExportOptions options;
        options.format = c.format;
        options.limit = c.limit;
        options.limitWidth = 8;
        options.limitHeight = 8;
        QByteArray png;
        ASSERT_EQ(encodeFlatImage(doc, options, png), kExportWritten);
        QImage image;
        ASSERT_TRUE(image.loadFromData(png, "PNG"));
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
        const QRgb corner = image.convertToFormat(QImage::Format_ARGB32).pixel(c.width - 1, c.height - 1);
        // A fully transparent pixel is judged by its alpha alone, as its colour bytes show
        // nothing.
        if (c.corner >> 24 == 0) {
            EXPECT_EQ(qAlpha(corner), 0);
        } else {
            EXPECT_EQ(corner, c.corner);
        }
        // Scaled by 0.2, the ink shrinks to less than one pixel and (1, 1) falls on bare paper, so
        // the limited row skips this check.
        if (!c.limit) {
            EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32).pixel(1, 1), kInk);
        }
    }
    EXPECT_TRUE(folderEntries().isEmpty());
}

// A post's snapshot takes the bounding box of what is selected; without a
// selection, or without the option, the whole picture.
TEST_F(DocumentExport, ThePostedSnapshotIsCutToTheSelection)
{
    makeDoc(40, 30, 0);
    TExportOptions options;
    options.format = kExportPngTransparent;
    options.cropToSelection = true;
    // Captures by reference, so each call sees the options and the selection as they are at that
    // moment. The checks inside are EXPECT because an ASSERT can't be used in a function that
    // returns a value.
    auto encoded = [&] {
        QByteArray png;
        EXPECT_EQ(encodeFlatImage(doc, options, png), kExportWritten);
        QImage image;
        EXPECT_TRUE(image.loadFromData(png, "PNG"));
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    EXPECT_EQ(encoded().size(), QSize(40, 30)) << "nothing selected";

    CMangaSelect& selection = *doc.currentSelection();
    // Columns 3 to 8 and rows 2 to 11 are selected, a box of 6 by 10. In the cut picture (0, 0) is
    // therefore (3, 2) of the document, still ink, and (5, 9) is (8, 11), which is empty.
    for (int y = 2; y < 12; ++y)
        for (int x = 3; x < 9; ++x)
            selection.mask.setPixel(x, y, 255);
    const QImage cut = encoded();
    EXPECT_EQ(cut.size(), QSize(6, 10));
    EXPECT_EQ(cut.pixel(0, 0), kInk) << "the ink at (3, 2)";
    EXPECT_EQ(qAlpha(cut.pixel(5, 9)), 0);

    // The mask stays selected here, so only the option can bring back the full size.
    options.cropToSelection = false;
    EXPECT_EQ(encoded().size(), QSize(40, 30)) << "the whole picture asked for";
}

} // namespace
