// Saving a document by the suffix of its file: which writer each suffix
// takes, the file each writes, a failed save that keeps the previous file,
// and the document taking the saved file as its own.
#include "commands/document_save.h"

#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "history/undo_history.h"

#include "support/temp_folder.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vemo;

namespace {

TEST(DocumentSave, EachSuffixItsWriter)
{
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

class DocumentSaveFiles : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        doc.initNew(40, 30, kLayerType32Bit);
        doc.layerAt(0)->grid32.setPixel(3, 4, 0xFF204080u);
    }

    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

TEST_F(DocumentSaveFiles, EachWriterWritesItsKindOfFile)
{
    const struct {
        const char* name;
        TDocumentSaveKind kind;
        QByteArray magic;
    } cases[] = {
        {"page.kvp", kSaveKindKvp, QByteArray("kvipack", 7)},
        {"page.png", kSaveKindFlat, QByteArray("\x89PNG", 4)},
        {"page.jpg", kSaveKindFlat, QByteArray("\xFF\xD8", 2)},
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
    for (const char* name : {"kept.kvp", "kept.png", "kept.psd"}) {
        SCOPED_TRACE(name);
        writeAll(path(name), previous);
        // A file without write bits is one the user keeps as it is.
        ASSERT_EQ(::chmod(QFile::encodeName(QString::fromStdWString(path(name))).constData(), 0444), 0);
        const TDocumentSaveResult r = saveDocumentBySuffix(doc, path(name), TDocumentSaveChoices());
        EXPECT_FALSE(r.written);
        EXPECT_NE(r.errorCode, 0u);
        EXPECT_EQ(readAll(path(name)), previous);
    }
}

TEST_F(DocumentSaveFiles, TheSavedFileBecomesTheDocumentsOwn)
{
    CMangaUndo history(&doc);
    history.forgetSavedPosition();
    doc.setModified();
    adoptSavedPath(doc, &history, path("mine.kvp"));
    EXPECT_EQ(doc.name(), path("mine.kvp"));
    EXPECT_FALSE(doc.isModified());
    EXPECT_TRUE(history.isAtSavedPosition());
    adoptSavedPath(doc, nullptr, path("other.kvp")); // a document without history
    EXPECT_EQ(doc.name(), path("other.kvp"));
}

} // namespace
