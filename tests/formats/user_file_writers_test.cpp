// Every writer of a user's file replaces it the same way: through a link to
// the file it names (the link stays), keeping the permission bits, and
// refusing a read-only file, which stays exactly as it was.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "formats/kvp/autosave.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/vector_records.h"
#include "formats/png/apng_writer.h"
#include "formats/png/ico_writer.h"
#include "formats/psd/psd_writer.h"
#include "image/image32.h"
#include "kvp_test_files.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace vemo;
using namespace vemo::test;

namespace {

// A 16 x 16 document with one colour layer.
struct TSmallDoc : TOwnDoc {
    // Inserts one named layer of the document's own size, so that the writers that walk layers
    // have something to save. The pixel at (3, 4) is opaque; no other is set here.
    TSmallDoc()
    {
        doc->resetWithSize(16, 16);
        auto* layer = new CMangaLayer();
        layer->initAs(kLayerType32Bit, 16, 16, doc.get());
        layer->setId(1);
        layer->setName(L"ink");
        layer->grid32.setPixel(3, 4, 0xFF102030u);
        // A constructor cannot return early, so this is an EXPECT and not an ASSERT, which needs a
        // return.
        EXPECT_TRUE(doc->layers().insert(layer, 0));
    }
};

// Turns the wide path into the bytes that stat, chmod, symlink and readlink take.
QByteArray encodedPath(const std::wstring& p)
{
    return QFile::encodeName(QString::fromStdWString(p));
}

// The inode tells a file that was replaced by another from one rewritten in place; the mode alone
// would not show it.
struct TFileId {
    ino_t inode = 0;
    mode_t mode = 0;
    bool operator==(const TFileId& o) const { return inode == o.inode && mode == o.mode; }
};

TFileId idOf(const std::wstring& p)
{
    struct stat st;
    // stat follows links, so a link would give the identity of its target. A missing file gives
    // inode 0 and mode 0.
    if (::stat(encodedPath(p).constData(), &st) != 0)
        return {};
    // The mask drops the file type bits, which lets the test compare the mode with a plain 0640.
    return {st.st_ino, mode_t(st.st_mode & 07777)};
}

class UserFileWriters : public KvpFileTest {
protected:
    void SetUp() override
    {
        KvpFileTest::SetUp();
        for (const char* folder : {"real", "links", "parts"})
            ASSERT_TRUE(QDir(m_dir.path()).mkdir(folder));
        // Input for the autosave pack writer. It lies in a folder of its own, because "real" and
        // "links" must hold nothing but "doc" when the test lists them.
        writeAll(path("parts/doc.kvi"), "<Kviapp/>");
    }

    QStringList entries(const char* folder) const
    {
        // Hidden brings in dot files and System broken links, so a leftover temporary file shows
        // up under such a name too.
        return QDir(m_dir.filePath(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    struct TWriter {
        const char* name;
        std::function<bool(const std::wstring&)> write;
    };

    std::vector<TWriter> writers()
    {
        // The lambdas outlive this call, so they hold copies of both paths; the fixture they reach
        // through "this" outlives them.
        const std::wstring xml = path("parts/doc.kvi"), bin = path("parts/doc.kvibin");
        return {
            {"kvp full save",
             [this](const std::wstring& p) {
                 TKvpSaveParam param;
                 return saveKvpFile(*m_doc, p, param);
             }},
            {"kvp fast save",
             [this](const std::wstring& p) {
                 // Marks every layer as changed on each call, since the same document is saved
                 // again and again.
                 m_doc->markAllLayersChanged();
                 TKvpFastSaveInfo info;
                 TKvpSaveParam param;
                 return saveKvpDocument(*m_doc, p, true, info, param);
             }},
            {"autosave pack",
             [xml, bin](const std::wstring& p) { return packAutoSaveFiles(xml, bin, p); }},
            {"autosave index",
             [](const std::wstring& p) { return writeAutoSaveIndex(p, L"/pictures/page.kvp"); }},
            {"png", [this](const std::wstring& p) { return savePng(p, m_image); }},
            {"ico", [this](const std::wstring& p) { return saveIco(p, m_image); }},
            {"psd",
             [this](const std::wstring& p) {
                 return writePsd(p, *m_doc, TPsdWriteOption(), nullptr, nullptr, nullptr);
             }},
            {"vector objects",
             [this](const std::wstring& p) {
                 return saveVectorObjectsFile(16, 16, *m_doc->layerAt(0), p);
             }},
        };
    }

    TSmallDoc m_doc;
    CImage32 m_image {8, 8};
};

TEST_F(UserFileWriters, ReplaceThroughALinkKeepingTheBitsAndRefuseAReadOnlyFile)
{
    const std::wstring file = path("real/doc"), link = path("links/doc");
    // The target is relative to the folder of the link, so "../real/doc" leads from "links" to
    // "real/doc".
    ASSERT_EQ(::symlink("../real/doc", encodedPath(link).constData()), 0);
    for (const TWriter& w : writers()) {
        // Creates the file under its real name first, as the link points at nothing until then.
        ASSERT_TRUE(w.write(file)) << w.name;
        ASSERT_EQ(::chmod(encodedPath(file).constData(), 0640), 0);

        const TFileId before = idOf(file);
        EXPECT_TRUE(w.write(link)) << w.name;
        const TFileId after = idOf(file);
        // A new inode shows that the file was replaced as a whole, not overwritten in place.
        EXPECT_NE(after.inode, before.inode) << w.name;
        EXPECT_EQ(after.mode, mode_t(0640)) << w.name;
        // readlink adds no terminator; the zeroed array, read one short of its size, supplies it.
        // The 11 is the length of "../real/doc".
        char text[64] = {};
        EXPECT_EQ(::readlink(encodedPath(link).constData(), text, sizeof(text) - 1), 11) << w.name;
        EXPECT_STREQ(text, "../real/doc") << w.name;

        // Renaming over a file needs write permission on its folder, not on the file, so a writer
        // that replaces files must check the read-only bits itself.
        ASSERT_EQ(::chmod(encodedPath(file).constData(), 0444), 0);
        const QByteArray bytes = readAll(file);
        const TFileId locked = idOf(file);
        EXPECT_FALSE(w.write(file)) << w.name;
        EXPECT_FALSE(w.write(link)) << w.name;
        EXPECT_TRUE(idOf(file) == locked) << w.name;
        EXPECT_EQ(readAll(file), bytes) << w.name;

        // After two writes and two refusals nothing but the file itself may be left, so neither
        // path leaves a temporary file behind.
        EXPECT_EQ(entries("real"), QStringList{"doc"}) << w.name;
        EXPECT_EQ(entries("links"), QStringList{"doc"}) << w.name;
        // The next writer has to start without a file: the read-only one left here would make its
        // first write fail.
        ASSERT_TRUE(QFile::remove(QString::fromStdWString(file)));
    }
}

} // namespace
