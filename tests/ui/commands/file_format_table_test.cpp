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

// What each suffix must give, written out apart from the table.
struct TRowCase {
    const char* suffix;
    TFileFormatId id;
    TOpenRoad reader;
    TRasterReader raster;
    TDocumentSaveKind writer;
    TFlatFormat flat; // read for the flat writer only
    const char* openLine;
    const char* saveLine;
    bool asLayer;
};

const TRowCase kRows[] = {
    {"kvp", kFormatKvp, kOpenKvp, kRasterReaderSystem, kSaveKindKvp, kFlatPng, "Marrowlark (*.kvp)",
     "Marrowlark (*.kvp)", true},
    {"png", kFormatPng, kOpenPng, kRasterReaderPng, kSaveKindFlat, kFlatPng, "PNG (*.png)",
     "PNG (*.png)", true},
    {"apng", kFormatApng, kOpenApng, kRasterReaderPng, kSaveKindNone, kFlatPng, nullptr, nullptr,
     false},
    {"jpg", kFormatJpeg, kOpenRaster, kRasterReaderSystem, kSaveKindFlat, kFlatJpeg,
     "JPEG (*.jpg *.jpeg *.jpe)", "JPEG (*.jpg)", true},
    {"jpeg", kFormatJpeg, kOpenRaster, kRasterReaderSystem, kSaveKindFlat, kFlatJpeg,
     "JPEG (*.jpg *.jpeg *.jpe)", "JPEG (*.jpg)", true},
    {"jpe", kFormatJpeg, kOpenRaster, kRasterReaderSystem, kSaveKindFlat, kFlatJpeg,
     "JPEG (*.jpg *.jpeg *.jpe)", "JPEG (*.jpg)", true},
    {"bmp", kFormatBmp, kOpenRaster, kRasterReaderSystem, kSaveKindFlat, kFlatBmp, "Bitmap (*.bmp)",
     "Bitmap (*.bmp)", true},
    {"gif", kFormatGif, kOpenRaster, kRasterReaderSystem, kSaveKindAskAgain, kFlatPng,
     "GIF (*.gif)", nullptr, true},
    {"psd", kFormatPsd, kOpenPsd, kRasterReaderSystem, kSaveKindPsd, kFlatPng, "PSD (*.psd)",
     "PSD (*.psd)", false},
    {"tif", kFormatTiff, kOpenTiff, kRasterReaderTiff, kSaveKindNone, kFlatPng,
     "TIFF (*.tif *.tiff)", nullptr, true},
    {"tiff", kFormatTiff, kOpenTiff, kRasterReaderTiff, kSaveKindNone, kFlatPng,
     "TIFF (*.tif *.tiff)", nullptr, true},
};

std::string text(const char* line) { return line ? std::string(line) : std::string("(none)"); }

TEST(FileFormatTable, EverySuffixFindsItsRowAndTheRowsColumnsInAnyCase)
{
    std::set<int> covered;
    for (const TRowCase& c : kRows) {
        const QString lower = QString::fromLatin1(c.suffix);
        for (const QString& suffix : {lower, lower.toUpper()}) {
            SCOPED_TRACE(suffix.toStdString());
            const TFileFormat* format = fileFormatForSuffix(suffix.toStdWString());
            ASSERT_NE(format, nullptr);
            covered.insert(format->id);
            EXPECT_EQ(format->id, c.id);
            EXPECT_EQ(format->reader, c.reader);
            EXPECT_EQ(format->writer, c.writer);
            if (c.writer == kSaveKindFlat) {
                EXPECT_EQ(format->flat, c.flat);
            }
            EXPECT_EQ(text(format->openFilter), text(c.openLine));
            EXPECT_EQ(text(format->saveFilter), text(c.saveLine));
            EXPECT_EQ(format->asLayer, c.asLayer);
            // The roads that ask the table give the row's answer.
            const QString path = QStringLiteral("/home/jane.doe/picture.") + suffix;
            EXPECT_EQ(fileFormatForPath(path.toStdWString()), format);
            EXPECT_EQ(openRoadForPath(path), c.reader);
            EXPECT_EQ(documentSaveKindForSuffix(suffix.toStdWString()), c.writer);
            EXPECT_EQ(rasterReaderForSuffix(suffix.toStdWString()), c.raster);
        }
        // The save line completes a typed name with the row's first suffix.
        const TFileFormat& row = fileFormat(c.id);
        if (c.saveLine) {
            EXPECT_EQ(firstFilterSuffix(QString::fromLatin1(c.saveLine)).toStdString(),
                      std::string(".") + row.suffixes[0])
                << c.suffix;
        }
    }
    EXPECT_EQ(covered.size(), size_t(kFileFormatCount));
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
