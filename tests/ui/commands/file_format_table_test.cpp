// The one table of file kinds: every suffix finds its row in any case, and
// the row's reader, writer and dialog lines are what opening, saving, the
// layer import and the file dialogs use; the dialogs list exactly these
// lines, and a suffix no row has finds neither reader nor writer (what the
// user is told then: open_file_kinds_test.cpp).
#include "commands/document_image_files.h"
#include "commands/document_save.h"
#include "commands/file_formats.h"
#include "support/unity_id.h"
#include "ui/canvas/save_file_dialog.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/file_commands.h"
#include "ui/texts/general_texts.h"

#include <gtest/gtest.h>

#include <set>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

// What a file of each suffix does, as the user meets it: the road it opens
// by, the reader that takes its pixels in as a picture, what a save under
// that name writes and how File > Open as Layer takes it.
struct TSuffixCase {
    const char* suffix;
    TOpenRoad opens;
    TRasterReader picture;
    TDocumentSaveKind saves;
    TLayerRoad asLayer;
};

const TSuffixCase kSuffixes[] = {
    // The program's own document, layers and all.
    {"kvp", kOpenKvp, kRasterReaderSystem, kSaveKindKvp, kLayerDocument},
    // Pictures through the engine's PNG reader; a save flattens.
    {"png", kOpenPng, kRasterReaderPng, kSaveKindFlat, kLayerPicture},
    // An animation opens by its own question and is never a save's target.
    {"apng", kOpenApng, kRasterReaderPng, kSaveKindNone, kLayerNone},
    // The system's readers; a save flattens.
    {"jpg", kOpenRaster, kRasterReaderSystem, kSaveKindFlat, kLayerPicture},
    {"jpeg", kOpenRaster, kRasterReaderSystem, kSaveKindFlat, kLayerPicture},
    {"jpe", kOpenRaster, kRasterReaderSystem, kSaveKindFlat, kLayerPicture},
    {"bmp", kOpenRaster, kRasterReaderSystem, kSaveKindFlat, kLayerPicture},
    // Read, but a save asks for another name.
    {"gif", kOpenRaster, kRasterReaderSystem, kSaveKindAskAgain, kLayerPicture},
    // Layered both ways, but no layer import.
    {"psd", kOpenPsd, kRasterReaderSystem, kSaveKindPsd, kLayerNone},
    // Read through the engine's TIFF reader, never written.
    {"tif", kOpenTiff, kRasterReaderTiff, kSaveKindNone, kLayerPicture},
    {"tiff", kOpenTiff, kRasterReaderTiff, kSaveKindNone, kLayerPicture},
};

TEST(FileFormatTable, EverySuffixInAnyCaseOpensReadsAndSavesAsItsKindMust)
{
    std::set<int> covered;
    for (const TSuffixCase& c : kSuffixes) {
        const QString lower = QString::fromLatin1(c.suffix);
        for (const QString& suffix : {lower, lower.toUpper()}) {
            SCOPED_TRACE(suffix.toStdString());
            const TFileFormat* format = fileFormatForSuffix(suffix.toStdWString());
            ASSERT_NE(format, nullptr);
            covered.insert(format->id);
            const QString path = QStringLiteral("/home/jane.doe/picture.") + suffix;
            EXPECT_EQ(fileFormatForPath(path.toStdWString()), format);
            EXPECT_EQ(openRoadForPath(path), c.opens);
            EXPECT_EQ(rasterReaderForSuffix(suffix.toStdWString()), c.picture);
            EXPECT_EQ(documentSaveKindForSuffix(suffix.toStdWString()), c.saves);
            EXPECT_EQ(format->layerRoad, c.asLayer);
        }
    }
    // Every kind the program knows is among the cases.
    EXPECT_EQ(covered.size(), size_t(kFileFormatCount));
    // A name typed without a suffix under a line of the Save dialog is
    // completed with the line's own first suffix, one that a save writes.
    for (const QString& line : WidgetCanvas::saveFilters().split(QStringLiteral(";;"))) {
        SCOPED_TRACE(line.toStdString());
        const QString completed = firstFilterSuffix(line);
        ASSERT_TRUE(completed.startsWith(QLatin1Char('.')));
        EXPECT_TRUE(line.contains(QStringLiteral("(*") + completed + QLatin1Char(')'))
                    || line.contains(QStringLiteral("(*") + completed + QLatin1Char(' ')));
        const TDocumentSaveKind kind = documentSaveKindForSuffix(completed.mid(1).toStdWString());
        EXPECT_NE(kind, kSaveKindNone);
        EXPECT_NE(kind, kSaveKindAskAgain);
    }
}

TEST(FileFormatTable, TheDialogsListTheRowsLines)
{
    const std::string images = generalTexts(56).toStdString();
    EXPECT_EQ(openFileFilters().toStdString(),
              images
                  + " (*.kvp *.png *.jpg *.jpeg *.jpe *.bmp *.gif *.psd *.tif *.tiff);;Marrowlark "
                    "(*.kvp);;PNG (*.png)"
                    ";;JPEG (*.jpg *.jpeg *.jpe);;Bitmap (*.bmp);;GIF (*.gif);;PSD (*.psd);;TIFF "
                    "(*.tif *.tiff)");
    EXPECT_EQ(WidgetCanvas::saveFilters().toStdString(),
              "Marrowlark (*.kvp);;PNG (*.png);;JPEG (*.jpg);;Bitmap (*.bmp);;PSD (*.psd)");
    EXPECT_EQ(
        formatDialogFilters(kListLayer).toStdString(),
        images
            + " (*.kvp *.png *.jpg *.jpeg *.jpe *.bmp *.gif *.tif *.tiff);;Marrowlark (*.kvp);;PNG "
              "(*.png)"
              ";;JPEG (*.jpg *.jpeg *.jpe);;Bitmap (*.bmp);;GIF (*.gif);;TIFF (*.tif *.tiff)");
}

TEST(FileFormatTable, ASuffixWithoutARowHasNoReaderAndNoWriter)
{
    for (const wchar_t* suffix : {L"tga", L"kv", L"kvpx", L"jp", L"", L"png.txt"}) {
        SCOPED_TRACE(QString::fromWCharArray(suffix).toStdString());
        EXPECT_EQ(fileFormatForSuffix(suffix), nullptr);
        EXPECT_EQ(documentSaveKindForSuffix(suffix), kSaveKindNone);
    }
    for (const wchar_t* path :
         {L"/a/picture.tga", L"/a/picture", L"/a.png/picture", L"/a/picture.png.txt"})
        EXPECT_EQ(fileFormatForPath(path), nullptr) << QString::fromWCharArray(path).toStdString();
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
