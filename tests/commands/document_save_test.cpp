// Saving a document by the suffix of its file: which writer each suffix
// takes, the file each writes, a failed save that keeps the previous file,
// and the document taking the saved file as its own.
#include "commands/document_save.h"

#include "commands/document_image_files.h"
#include "commands/file_formats.h"
#include "formats/png/png_chunks.h"
#include "formats/png/png_image_loader.h"
#include "image/image32.h"

#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "history/undo_history.h"
#include "image/image_base.h"

#include "support/outside_tool.h"
#include "support/temp_folder.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <cmath>

#include <sys/stat.h>

using namespace vemo;

namespace {

TEST(DocumentSave, EachSuffixItsWriter)
{
    // Letter case doesn't matter, as JPG and Psd show, and the whole suffix has to match: "kvpx"
    // isn't taken for "kvp". A gif gets an answer of its own, different from that of a suffix
    // without a writer.
    const struct {
        const wchar_t* suffix;
        TDocumentSaveKind kind;
    } cases[] = {
        {L"png", kSaveKindFlat}, {L"JPG", kSaveKindFlat}, {L"jpeg", kSaveKindFlat}, {L"jpe", kSaveKindFlat},
        {L"bmp", kSaveKindFlat}, {L"kvp", kSaveKindKvp},  {L"Psd", kSaveKindPsd},   {L"gif", kSaveKindAskAgain},
        {L"tif", kSaveKindNone}, {L"", kSaveKindNone},     {L"kvpx", kSaveKindNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documentSaveKindForSuffix(c.suffix), c.kind) << QString::fromWCharArray(c.suffix).toStdString();

    // Only a dot after the last separator counts, so "jane.doe" as a folder gives no suffix, and
    // the backslash separates as well as the slash. Of several dots the last one decides, a name
    // that ends in a dot has an empty suffix, and the letter case is handed back unchanged.
    const struct {
        const wchar_t* path;
        const wchar_t* suffix;
    } paths[] = {
        {L"/a/b/page.kvp", L"kvp"},    {L"page.tar.PNG", L"PNG"}, {L"/home/jane.doe/Desktop", L""},
        {L"/home/jane.doe/page", L""}, {L"C:\\x.y\\page", L""},   {L"/a/.hidden", L"hidden"},
        {L"ends.", L""},
    };
    for (const auto& p : paths)
        EXPECT_EQ(fileSuffixOf(p.path), std::wstring(p.suffix)) << QString::fromWCharArray(p.path).toStdString();
}

// A row the interface prepares a save for (its questions, its options)
// names the step that writes it, and a row that writes nothing names none.
TEST(DocumentSave, EveryWritingRowNamesItsSaveStep)
{
    for (int i = 0; i < kFileFormatCount; ++i) {
        const TFileFormat& row = fileFormatTable()[i];
        // The three kinds that write a file are listed by hand, so a new writing kind has to be
        // added here too, or its rows fail the check below.
        const bool writes = row.writer == kSaveKindFlat || row.writer == kSaveKindKvp || row.writer == kSaveKindPsd;
        EXPECT_EQ(row.save != nullptr, writes) << row.suffixes[0];
        // The table stands in the order of the TFileFormatId values, so a new format needs the
        // same position in both.
        EXPECT_EQ(row.id, TFileFormatId(i)) << row.suffixes[0];
    }
}

class DocumentSaveFiles : public TempFolderTest {
protected:
    void SetUp() override
    {
        // An override replaces the base's SetUp and gtest calls only the override, so the base has
        // to be called from here.
        TempFolderTest::SetUp();
        doc.initNew(40, 30, kLayerType32Bit);
        // The one opaque pixel on an otherwise empty layer; the 24-bit PNG test looks for it again
        // at (3, 4).
        doc.layerAt(0)->grid32.setPixel(3, 4, 0xFF204080u);
    }

    // Has to stay above doc, which holds on to its address from construction and is destroyed
    // first.
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

TEST_F(DocumentSaveFiles, EachWriterWritesItsKindOfFile)
{
    // Each row has a file name of its own, so the bytes checked can't be left over from an earlier
    // row. The two jpeg spellings and jpe have to give the same start as jpg.
    const struct {
        const char* name;
        TDocumentSaveKind kind;
        QByteArray magic;
    } cases[] = {
        {"page.kvp", kSaveKindKvp, QByteArray("kvipack", 7)},
        {"page.png", kSaveKindFlat, QByteArray("\x89PNG", 4)},
        {"page.jpg", kSaveKindFlat, QByteArray("\xFF\xD8", 2)},
        {"page.JPEG", kSaveKindFlat, QByteArray("\xFF\xD8", 2)},
        {"page.jpe", kSaveKindFlat, QByteArray("\xFF\xD8", 2)},
        {"page.bmp", kSaveKindFlat, QByteArray("BM", 2)},
        {"page.psd", kSaveKindPsd, QByteArray("8BPS", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TDocumentSaveResult r = saveDocumentBySuffix(doc, path(c.name), TDocumentSaveChoices());
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_TRUE(r.written);
        EXPECT_EQ(r.errorCode, 0u);
        EXPECT_TRUE(readAll(path(c.name)).startsWith(c.magic));
    }
    // No writer: nothing written, no file made.
    for (const char* name : {"page.gif", "page.txt"}) {
        const TDocumentSaveResult r = saveDocumentBySuffix(doc, path(name), TDocumentSaveChoices());
        EXPECT_FALSE(r.written) << name;
        EXPECT_FALSE(QFile::exists(QString::fromStdWString(path(name)))) << name;
    }
}

TEST_F(DocumentSaveFiles, AFailedSaveKeepsThePreviousFileAndNamesItsCode)
{
    const QByteArray previous("the previous good file");
    // One name for each of the three writers: the document's own format, a flat picture and a PSD.
    for (const char* name : {"kept.kvp", "kept.png", "kept.psd"}) {
        SCOPED_TRACE(name);
        // The content has to go in before the write bits are taken away. The mode 0444 keeps the
        // read bits, so the comparison at the end can still read the file.
        writeAll(path(name), previous);
        // A file without write bits is one the user keeps as it is.
        ASSERT_EQ(::chmod(QFile::encodeName(QString::fromStdWString(path(name))).constData(), 0444), 0);
        const TDocumentSaveResult r = saveDocumentBySuffix(doc, path(name), TDocumentSaveChoices());
        EXPECT_FALSE(r.written);
        EXPECT_NE(r.errorCode, 0u);
        EXPECT_EQ(readAll(path(name)), previous);
    }
}

TEST_F(DocumentSaveFiles, ASaveThatMemoryCannotHoldSaysSoAndKeepsThePreviousFile)
{
    const QByteArray previous("the previous good file");
    for (const char* name : {"kept.kvp", "kept.png", "kept.psd"}) {
        SCOPED_TRACE(name);
        writeAll(path(name), previous);
        // Lives outside the block, so the result can be checked once allocations work again.
        TDocumentSaveResult r;
        {
            const CImageAllocFailScope failing(0);
            r = saveDocumentBySuffix(doc, path(name), TDocumentSaveChoices());
        }
        EXPECT_FALSE(r.written);
        // A lack of memory has its own flag, so it can be told apart from a write that the system
        // refused.
        EXPECT_TRUE(r.noMemory);
        // Has to be read before the second save below, which replaces the content.
        EXPECT_EQ(readAll(path(name)), previous);
        // With memory the same save goes through.
        EXPECT_TRUE(saveDocumentBySuffix(doc, path(name), TDocumentSaveChoices()).written);
    }
}

// The resolution a flat file carries, as ImageMagick reads it, and the
// resolution the file opens at. A PNG without pHYs, or with one of no unit,
// names none and opens at the document default.
TEST_F(DocumentSaveFiles, AFlatFileCarriesTheDocumentsResolutionAndOpensAtIt)
{
    const QString identify = test::requireOutsideTool(test::kImIdentify);
    const QString convert = test::requireOutsideTool(test::kImConvert);
    ASSERT_FALSE(identify.isEmpty() || convert.isEmpty());
    // For 350 dpi a file with whole dots per metre holds 13780 in place of 13779.53, which comes
    // back as 350.01; rounding makes it 350 again.
    auto outsideDpi = [&](const std::wstring& file) {
        QProcess p;
        p.start(identify, {"-units", "PixelsPerInch", "-format", "%x", QString::fromStdWString(file)});
        EXPECT_TRUE(p.waitForFinished(60000));
        // Dots per metre are whole: 350 dpi reads back as 350.01.
        return int(std::lround(QString::fromLatin1(p.readAllStandardOutput()).trimmed().toDouble()));
    };
    // The resolution arrives through the callback together with the decoded picture. Starting at
    // -1 keeps a callback that never ran apart from 0, the answer for a file that names no
    // resolution.
    auto openedDpi = [&](const std::wstring& file, const wchar_t* suffix) {
        int dpi = -1;
        EXPECT_EQ(loadRasterImage(file, rasterReaderForSuffix(suffix),
                                  [&](const CImage32&, int d) {
                                      dpi = d;
                                      return true;
                                  }),
                  kRasterOpened);
        return dpi;
    };
    doc.setDpi(350);
    for (const wchar_t* suffix : {L"png", L"jpg", L"bmp"}) {
        const std::wstring file = path("page.") + suffix;
        SCOPED_TRACE(QString::fromStdWString(file).toStdString());
        ASSERT_TRUE(saveDocumentBySuffix(doc, file, TDocumentSaveChoices()).written);
        EXPECT_EQ(outsideDpi(file), 350);
        EXPECT_EQ(openedDpi(file, suffix), 350);
    }

    // 28 dots per centimetre are 28 * 2.54 = 71.12 per inch, which opens as 71. The last two rows
    // expect 0: a pHYs without a unit gives only the shape of a pixel, and that counts the same as
    // having none.
    const struct {
        const char* name;
        QStringList density; // ImageMagick's arguments for the file's pHYs
        int opened;
    } made[] = {
        {"d300.png", {"-units", "PixelsPerInch", "-density", "300"}, 300},
        {"dpcm.png", {"-units", "PixelsPerCentimeter", "-density", "28"}, 71},
        {"aspect.png", {"-units", "Undefined", "-density", "72"}, 0},
        {"none.png", {"-define", "png:exclude-chunks=pHYs"}, 0},
    };
    for (const auto& m : made) {
        SCOPED_TRACE(m.name);
        const QString file = QString::fromStdWString(path(m.name));
        QProcess p;
        p.start(convert, QStringList{"-size", "4x3", "xc:red"} + m.density + QStringList{file});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(openedDpi(file.toStdWString(), L"png"), m.opened);
    }
}

// The PNG question's two answers: 24-bit is the picture over the paper (its
// colour, or white when the paper is the checkerboard) without an alpha
// channel, as Pillow reads it too; transparent keeps the alpha.
TEST_F(DocumentSaveFiles, A24BitPngIsThePictureOverItsPaperWithoutAlpha)
{
    const QString python = test::requireOutsideTool(test::kPython3);
    ASSERT_FALSE(python.isEmpty());
    // Alpha 80 is 128 of 255, so 127 parts of the paper show through. Over red that gives 7F 00 80
    // and over white 7F 7F FF, the values in the at56 column.
    doc.layerAt(0)->grid32.setPixel(5, 6, 0x800000FFu); // half-covering blue
    const struct {
        const char* name;
        bool checker;
        bool transparent;
        uint8_t colorType;
        uint32_t at00, at34, at56; // 0xAARRGGBB, blends within one step
    } cases[] = {
        {"red.png", false, false, kPngRgb, 0xFFFF0000u, 0xFF204080u, 0xFF7F0080u},
        {"white.png", true, false, kPngRgb, 0xFFFFFFFFu, 0xFF204080u, 0xFF7F7FFFu},
        {"clear.png", false, true, kPngRgba, 0x00000000u, 0xFF204080u, 0x800000FFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc.setCheckerBackground(c.checker);
        // Red is set in every row, yet it shows only in red.png: the checkerboard flag turns the
        // paper white in the second row, and the transparent choice leaves the paper out in the
        // third.
        doc.setBackgroundColor(0xFFFF0000u);
        TDocumentSaveChoices choices;
        choices.flat.transparent = c.transparent;
        ASSERT_TRUE(saveDocumentBySuffix(doc, path(c.name), choices).written);
        CImage32 back;
        TPngLoadInfo info;
        ASSERT_TRUE(loadPngImage(path(c.name), back, &info));
        EXPECT_EQ(info.header.colorType, c.colorType);
        // Allows one step in each channel, because a blend of 127 or 128 parts may round either
        // way.
        const auto near = [](uint32_t a, uint32_t b) {
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1)
                    return false;
            return true;
        };
        const uint32_t at00 = back.getPixel(0, 0), at34 = back.getPixel(3, 4), at56 = back.getPixel(5, 6);
        // Bare paper involves no blending, so it has to match exactly; in the transparent file
        // only the alpha of that pixel counts.
        EXPECT_TRUE(c.transparent ? (at00 >> 24) == 0 : at00 == c.at00) << std::hex << at00;
        EXPECT_TRUE(near(at34, c.at34)) << std::hex << at34;
        EXPECT_TRUE(near(at56, c.at56)) << std::hex << at56;
        // The script's answer is split into seven words below, the mode and two pixels of three
        // channels. A picture with alpha would print nine, so the transparent row ends here.
        if (c.transparent)
            continue;

        QProcess pillow;
        pillow.start(python, {"-c",
                              "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                              "print(im.mode, *im.getpixel((0, 0)), *im.getpixel((5, 6)))",
                              QString::fromStdWString(path(c.name))});
        ASSERT_TRUE(pillow.waitForFinished(60000));
        ASSERT_EQ(pillow.exitCode(), 0) << pillow.readAllStandardError().toStdString();
        const QStringList said = QString::fromLatin1(pillow.readAllStandardOutput()).trimmed().split(' ');
        ASSERT_EQ(said.size(), 7) << said.join(' ').toStdString();
        EXPECT_EQ(said[0], QStringLiteral("RGB"));
        // k runs over red, green and blue, with shifts of 16, 8 and 0. Words 1 to 3 are the pixel
        // at (0, 0) and words 4 to 6 the one at (5, 6), so for red.png the second group is 127, 0,
        // 128 within one step.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(said[1 + k].toInt(), int((c.at00 >> (16 - 8 * k)) & 0xFF)) << k;
            EXPECT_NEAR(said[4 + k].toInt(), int((c.at56 >> (16 - 8 * k)) & 0xFF), 1) << k;
        }
    }
}

TEST_F(DocumentSaveFiles, TheSavedFileBecomesTheDocumentsOwn)
{
    CMangaUndo history(&doc);
    // The history and the document are both put into the unsaved state first; otherwise the checks
    // after adoptSavedPath could pass without it having done anything.
    history.forgetSavedPosition();
    doc.setModified();
    adoptSavedPath(doc, &history, path("mine.kvp"));
    EXPECT_EQ(doc.name(), path("mine.kvp"));
    EXPECT_FALSE(doc.isModified());
    EXPECT_TRUE(history.isAtSavedPosition());
    // The history may be null, and the document takes the new name all the same.
    adoptSavedPath(doc, nullptr, path("other.kvp")); // a document without history
    EXPECT_EQ(doc.name(), path("other.kvp"));
}

} // namespace
