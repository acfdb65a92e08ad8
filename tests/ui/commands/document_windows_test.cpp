// Opening files into document windows and saving them: what a damaged or
// unknown file does to the open documents, what an open file asks, and how
// a failed save reports itself.
#include "ui/commands/document_windows.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "formats/kvp/kvp_document.h"
#include "formats/psd/psd_writer.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/document_file_fixtures.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QWidget>

#include <cstring>

namespace {

using uitest::MessageRecorder;

class DocumentFiles : public ::testing::Test, public uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_area = new QMdiArea(&m_parent);
        m_windows = std::make_unique<DocumentWindows>(&m_parent, m_area, nullptr);
        ASSERT_TRUE(uitest::writeSampleKvp(file("good.kvp")));
    }

    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // A copy of the bytes of `from` cut to `keep` of its length.
    QString truncated(const QString& from, const char* name, double keep)
    {
        const QByteArray bytes = uitest::readFile(from);
        const QString path = file(name);
        EXPECT_TRUE(uitest::writeFile(path, bytes.left(int(bytes.size() * keep))));
        return path;
    }

    WidgetCanvas* openGood()
    {
        MessageRecorder messages;
        WidgetCanvas* canvas = m_windows->openFile(file("good.kvp"), false);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.joined().toStdString();
        return canvas;
    }

    QTemporaryDir m_dir;
    QWidget m_parent;
    QMdiArea* m_area = nullptr;
    std::unique_ptr<DocumentWindows> m_windows;
};

TEST_F(DocumentFiles, ADamagedOrUnknownFileShowsItsMessageAndTouchesNoOpenDocument)
{
    WidgetCanvas* open = openGood();
    ASSERT_TRUE(open);
    ASSERT_EQ(open->document()->layerCount(), 1);
    const std::wstring openName = open->document()->name();

    {
        uitest::TSampleDoc sample;
        vemo::TPsdWriteOption options;
        ASSERT_TRUE(vemo::writePsd(file("whole.psd").toStdWString(), *sample.doc, options, nullptr, nullptr, nullptr));
    }
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(small.save(file("whole.png")));
    ASSERT_TRUE(small.save(file("huge.bmp")));
    {
        // A header announcing an image far over the limit a side.
        QByteArray bmp = uitest::readFile(file("huge.bmp"));
        const int32_t width = 30000;
        std::memcpy(bmp.data() + 18, &width, 4);
        ASSERT_TRUE(uitest::writeFile(file("huge.bmp"), bmp));
    }
    {
        // The right length, but an XML part that is not a document.
        QByteArray kvp = uitest::readFile(file("good.kvp"));
        std::memset(kvp.data() + vemo::kKvpHeaderSize, 'x', 16);
        ASSERT_TRUE(uitest::writeFile(file("scrambled.kvp"), kvp));
    }
    ASSERT_TRUE(uitest::writeFile(file("picture.tif"), "II*\0"));
    ASSERT_TRUE(QFile::copy(file("whole.png"), file("still.apng")));

    struct Case {
        QString path;
        const char* message;
    };
    const Case cases[] = {
        {truncated(file("good.kvp"), "short.kvp", 0.5), "Invalid KVP file"},
        {truncated(file("good.kvp"), "tiny.kvp", 0.0), "Invalid KVP file"},
        {file("scrambled.kvp"), "Invalid KVP file"},
        {truncated(file("whole.psd"), "short.psd", 0.05), "Not a valid PSD file"},
        {truncated(file("whole.png"), "short.png", 0.5), "Failed to open"},
        {file("huge.bmp"), "Failed to open"},
        {file("picture.tif"), "Failed to open"},
        {file("still.apng"), "Failed to open"},
        {file("missing.kvp"), "File does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        MessageRecorder messages;
        EXPECT_EQ(m_windows->openFile(c.path, true), nullptr);
        ASSERT_EQ(messages.texts.size(), 1) << messages.joined().toStdString();
        EXPECT_TRUE(messages.texts.first().startsWith(QString::fromUtf8(c.message)))
            << messages.joined().toStdString();
        ASSERT_EQ(m_windows->canvasWindows().size(), 1);
        EXPECT_EQ(m_windows->canvasWindows().first(), open);
        EXPECT_EQ(open->document()->name(), openName);
        EXPECT_EQ(open->document()->layerCount(), 1);
        EXPECT_FALSE(open->document()->isModified());
    }
}

TEST_F(DocumentFiles, AFlatPictureOpensAsOneLayerWithItsPixels)
{
    QImage picture(20, 12, QImage::Format_ARGB32);
    picture.fill(QColor(0x20, 0x40, 0xC0));
    picture.setPixel(3, 4, qRgba(0xFF, 0x00, 0x00, 0xFF));
    picture.setPixel(19, 11, qRgba(0x00, 0x00, 0x00, 0x00));
    ASSERT_TRUE(picture.save(file("flat.png")));
    ASSERT_TRUE(picture.save(file("flat.bmp")));
    for (const char* name : {"flat.png", "flat.bmp"}) {
        SCOPED_TRACE(name);
        MessageRecorder messages;
        WidgetCanvas* canvas = m_windows->openFile(file(name), true);
        ASSERT_TRUE(canvas) << messages.joined().toStdString();
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.joined().toStdString();
        vemo::CMangaDoc* doc = canvas->document();
        ASSERT_EQ(doc->width(), 20);
        ASSERT_EQ(doc->height(), 12);
        ASSERT_EQ(doc->layerCount(), 1);
        const vemo::CImageTile32& pixels = doc->currentLayer()->grid32;
        EXPECT_EQ(pixels.getPixel(0, 0), 0xFF2040C0u);
        EXPECT_EQ(pixels.getPixel(3, 4), 0xFFFF0000u);
        // BMP keeps no alpha.
        EXPECT_EQ(pixels.getPixel(19, 11) >> 24, std::strcmp(name, "flat.png") == 0 ? 0u : 0xFFu);
        EXPECT_FALSE(canvas->core()->canUndo());
    }
}

TEST_F(DocumentFiles, AFileOpenAlreadyAsksAndCancelKeepsTheOneWindow)
{
    WidgetCanvas* open = openGood();
    ASSERT_TRUE(open);
    {
        MessageRecorder messages(QMessageBox::Cancel);
        EXPECT_EQ(m_windows->openFile(file("good.kvp"), false), nullptr);
        ASSERT_EQ(messages.texts.size(), 1);
        EXPECT_TRUE(messages.texts.first().startsWith(QStringLiteral("good.kvp is already opened")))
            << messages.joined().toStdString();
        EXPECT_EQ(m_windows->canvasWindows().size(), 1);
    }
    MessageRecorder messages(QMessageBox::Ok);
    WidgetCanvas* second = m_windows->openFile(file("good.kvp"), false);
    ASSERT_TRUE(second);
    EXPECT_NE(second->document(), open->document());
    EXPECT_EQ(m_windows->canvasWindows().size(), 2);
    EXPECT_NE(second->autosaveIdText(), open->autosaveIdText());
}

TEST_F(DocumentFiles, AFailedSaveSaysSoAndTheDocumentStaysModified)
{
    WidgetCanvas* canvas = openGood();
    ASSERT_TRUE(canvas);
    vemo::CMangaDoc* doc = canvas->document();
    doc->setModified();
    const std::wstring name = doc->name();
    const QString locked = file("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    struct Case {
        const char* target;
        const char* code; // the first message, before the failure
    };
    const Case cases[] = {
        {"locked/a.kvp", "Error Code = 100"}, {"locked/a.png", "Error Code = 100"},
        {"locked/a.bmp", "Error Code = 100"}, {"locked/a.jpg", "Error Code = 100"},
        {"locked/a.psd", "Error Code = 100"}, {"missing/a.kvp", "Error Code = 100"},
        {"locked/a.tif", nullptr},
    };
    for (const Case& c : cases) {
        const char* target = c.target;
        SCOPED_TRACE(target);
        MessageRecorder messages;
        EXPECT_FALSE(canvas->saveDocument(file(target), true, true));
        ASSERT_EQ(messages.texts.size(), c.code ? 2 : 1) << messages.joined().toStdString();
        if (c.code) {
            EXPECT_EQ(messages.texts.first(), QString::fromLatin1(c.code));
        }
        EXPECT_TRUE(messages.texts.last().startsWith(QStringLiteral("Failed to save"))) << messages.joined().toStdString();
        EXPECT_TRUE(messages.texts.last().endsWith(file(target)));
        EXPECT_TRUE(doc->isModified());
        EXPECT_EQ(doc->name(), name);
        EXPECT_FALSE(QFile::exists(file(target)));
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DocumentFiles, ASaveWithItsPathAdoptedNamesTheDocumentAndClearsModified)
{
    WidgetCanvas* canvas = openGood();
    ASSERT_TRUE(canvas);
    vemo::CMangaDoc* doc = canvas->document();
    struct Case {
        const char* name;
        bool adopt;
    };
    for (const Case& c : {Case{"copy.kvp", false}, Case{"saved.kvp", true}, Case{"saved.png", true},
                          Case{"saved.psd", true}}) {
        SCOPED_TRACE(c.name);
        doc->setModified();
        const std::wstring before = doc->name();
        MessageRecorder messages;
        ASSERT_TRUE(canvas->saveDocument(file(c.name), true, c.adopt)) << messages.joined().toStdString();
        EXPECT_TRUE(QFile::exists(file(c.name)));
        EXPECT_EQ(doc->name(), c.adopt ? file(c.name).toStdWString() : before);
        EXPECT_EQ(doc->isModified(), !c.adopt);
    }
    EXPECT_TRUE(vemo::verifyKvpLayers(file("saved.kvp").toStdWString(), 1));
    EXPECT_EQ(QImage(file("saved.png")).size(), QSize(64, 48));
}

TEST_F(DocumentFiles, OnlyAKvpSaveTakesTheLayersChangedMarks)
{
    // The fast kvp save copies the chunks of unmarked layers from the file
    // it replaces; a flat or PSD save that cleared the marks would make it
    // keep stale pixels.
    WidgetCanvas* canvas = openGood();
    ASSERT_TRUE(canvas);
    vemo::CMangaDoc* doc = canvas->document();
    for (const char* flat : {"copy.png", "copy.psd", "copy.bmp"}) {
        SCOPED_TRACE(flat);
        doc->markAllLayersChanged();
        MessageRecorder messages;
        ASSERT_TRUE(canvas->saveDocument(file(flat), true, false)) << messages.joined().toStdString();
        EXPECT_TRUE(doc->layerAt(0)->isChanged());
    }
    MessageRecorder messages;
    ASSERT_TRUE(canvas->saveDocument(file("good.kvp"), false, true)) << messages.joined().toStdString();
    EXPECT_FALSE(doc->layerAt(0)->isChanged());
}

} // namespace
