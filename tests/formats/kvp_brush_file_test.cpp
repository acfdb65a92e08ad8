// The brush file: a brush and the files it names carried into other folders,
// and what a hostile file cannot make the reader do.
#include "formats/kvp/brush_file.h"

#include "brush/brush_info.h"
#include "core/mem_buffer.h"
#include "core/pac_container.h"
#include "support/unity_id.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Every test gets a fresh temporary directory, so what one test leaves in "to" cannot change how
// another resolves a name clash. Both folder strings end in a slash because file names are
// appended to them directly.
struct BrushFile : ::testing::Test {
    QTemporaryDir dir;
    std::wstring from, to, file;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // "elsewhere" is made beforehand so that a name climbing out of "to" has a real folder to
        // land in. If it did not exist, a write there would fail by itself and the escape test
        // would prove nothing.
        for (const char* sub : {"from", "to", "elsewhere"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(sub)));
        from = dir.filePath(QStringLiteral("from")).toStdWString() + L"/";
        to = dir.filePath(QStringLiteral("to")).toStdWString() + L"/";
        file = dir.filePath(QStringLiteral("brush.kvb")).toStdWString();
    }

    // The ASSERT macros return from the enclosing function, which must therefore be void. They end
    // only this helper; the calling test goes on with the failure recorded.
    static void put(const std::wstring& path, const QByteArray& bytes)
    {
        QFile f(QString::fromStdWString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    // An unreadable file yields the text "missing", so a comparison can tell it from a file that
    // exists but is empty.
    static QByteArray get(const std::wstring& path)
    {
        QFile f(QString::fromStdWString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }

    // An image-tip brush naming a tip image and a texture.
    static CBrushInfo tipBrush()
    {
        // Only the names are set here. Whether tip.png and paper.png exist is up to each test, and
        // the export test relies on them being absent.
        CBrushInfo b;
        b.setKind(kBrushKindBitmap);
        b.name = L"Leaves";
        b.unified.stroke[0].tips[0].uFile = L"tip.png";
        b.unified.stroke[0].uTextureFile = L"paper.png";
        return b;
    }

    // A chunk file of the given property text and chunks.
    void writeRaw(const std::string& property,
                  const std::vector<std::pair<std::string, std::string>>& chunks)
    {
        // Writes the container directly instead of through exportBrushFile, so a test can store
        // names and texts of its own choosing. The property chunk goes first and the others follow
        // in the order given.
        CPacWriter w;
        ASSERT_TRUE(w.open(file));
        w.writeChunk(property.data(), property.size(), "_Property_", 0);
        for (const auto& c : chunks)
            w.writeChunk(c.second.data(), c.second.size(), c.first, 0);
        ASSERT_TRUE(w.close());
    }
};

} // namespace

TEST(BrushFileNames, ChunkNamesOfCarriedFiles)
{
    // The first tip of the first stroke has the plain name. Any other pair tested carries both
    // indices, even when one of them is 0, so (1, 0) gives "_1_0_" and (0, 3) gives "_0_3_".
    // Textures need one index only.
    EXPECT_EQ(tipImageChunkName(0, 0), "_ImageFile_");
    EXPECT_EQ(tipImageChunkName(1, 0), "_ImageFile_1_0_");
    EXPECT_EQ(tipImageChunkName(0, 3), "_ImageFile_0_3_");
    EXPECT_EQ(textureChunkName(0), "_TextureFile_");
    EXPECT_EQ(textureChunkName(2), "_TextureFile_2_");
}

TEST_F(BrushFile, CarriesTheBrushAndItsFiles)
{
    put(from + L"tip.png", "tip bytes");
    put(from + L"paper.png", "paper bytes");
    ASSERT_TRUE(exportBrushFile(file, tipBrush(), from, from));

    CBrushInfo read;
    TBrushFileImport report;
    ASSERT_TRUE(loadBrushFile(file, read, to, to, false, &report));
    EXPECT_EQ(read.kind(), kBrushKindBitmap);
    EXPECT_EQ(read.name, L"Leaves");
    EXPECT_EQ(read.unified.stroke[0].tips[0].uFile, L"tip.png");
    EXPECT_EQ(get(to + L"tip.png"), QByteArray("tip bytes"));
    EXPECT_EQ(get(to + L"paper.png"), QByteArray("paper bytes"));
    // Tip and texture each count once, since both are new to the folder.
    EXPECT_EQ(report.filesStored, 2);

    // Again: the same bytes are there already and are reused.
    CBrushInfo again;
    ASSERT_TRUE(loadBrushFile(file, again, to, to, false, &report));
    // The same report object is passed again, still holding filesStored 2 from the first load.
    // Reading 0 below shows that a load starts the counts over and does not add to them.
    EXPECT_EQ(report.filesReused, 2);
    EXPECT_EQ(report.filesStored, 0);
    EXPECT_EQ(again.unified.stroke[0].tips[0].uFile, L"tip.png");

    // A different file of the same name is kept; the carried one takes a
    // free name and the brush follows it.
    put(to + L"tip.png", "someone else's tip");
    CBrushInfo other;
    ASSERT_TRUE(loadBrushFile(file, other, to, to, false, &report));
    EXPECT_EQ(get(to + L"tip.png"), QByteArray("someone else's tip"));
    // The number goes before the extension, tip.png becoming tip_2.png, and the brush must name
    // the new file or it would draw with the other person's tip.
    EXPECT_EQ(other.unified.stroke[0].tips[0].uFile, L"tip_2.png");
    EXPECT_EQ(get(to + L"tip_2.png"), QByteArray("tip bytes"));
}

TEST_F(BrushFile, ExportLeavesNoPartFileAndReplacesAWholeFile)
{
    put(file, "an older brush file");
    ASSERT_TRUE(exportBrushFile(file, tipBrush(), from, from)); // named files missing: fine
    CBrushInfo read;
    ASSERT_TRUE(loadBrushFile(file, read, to, to, false));
    EXPECT_EQ(read.name, L"Leaves");
    // The listing is compared as a whole, so a temporary file left beside brush.kvb by the export
    // would fail here. The subfolders do not appear, because QDir::Files lists files only.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("brush.kvb")});
    // Into a folder that does not exist: refused, nothing made.
    const std::wstring nowhere = dir.filePath(QStringLiteral("none/brush.kvb")).toStdWString();
    EXPECT_FALSE(exportBrushFile(nowhere, tipBrush(), from, from));
}

TEST_F(BrushFile, NamesInTheFileNeverReachOutsideTheFolders)
{
    // One name climbs with forward slashes and the other with backslashes, so both separators have
    // to be handled.
    const std::string property =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Brush type=\"bitmap\" name=\"x\" "
        "file=\"../elsewhere/evil.png\" texFile=\"..\\\\..\\\\paper.png\"/>";
    writeRaw(property, {{"_ImageFile_", "evil"}, {"_TextureFile_", "paper"}});
    CBrushInfo read;
    // The load still succeeds: such names are cut down, not a reason to refuse the file.
    ASSERT_TRUE(loadBrushFile(file, read, to, to, true));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    EXPECT_TRUE(QDir(elsewhere).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("paper.png"))));
    for (const QString& name : QDir(QString::fromStdWString(to)).entryList(QDir::Files))
        EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
            << name.toStdString();
    // The name kept in the brush matters as much as the file written, because it is joined to a
    // folder whenever the tip is looked up later.
    EXPECT_EQ(read.unified.stroke[0].tips[0].uFile.find(L'/'), std::wstring::npos);
}

TEST_F(BrushFile, DamagedFilesAreRefusedOrReadAsFarAsTheyGo)
{
    struct TCase {
        const char* what;
        QByteArray bytes;
        bool opens;
    };
    // The last row gives its length of 7 because the bytes contain zeros. Without it QByteArray
    // would stop at the first zero and hold only 5 bytes.
    const TCase cases[] = {
        {"empty", QByteArray(), false},
        {"not a chunk file", QByteArray("PNG? no, just text"), false},
        {"cut inside a header", QByteArray("PAC \x10\x00\x00", 7), false},
    };
    for (const TCase& c : cases) {
        put(file, c.bytes);
        CBrushInfo read;
        // The marker name shows that a refused load leaves the caller's brush as it was.
        read.name = L"untouched";
        EXPECT_EQ(loadBrushFile(file, read, to, to, false), c.opens) << c.what;
        EXPECT_EQ(read.name, L"untouched") << c.what;
    }

    // Another format mark: refused, the brush untouched.
    {
        CPacWriter w;
        ASSERT_TRUE(w.open(file));
        // The property text that follows is well formed, so the mark alone can be the cause of the
        // refusal.
        const uint8_t mark[4] = {1, 2, 3, 4};
        w.writeChunk(mark, 4, "_BrushFormat_", 0);
        const std::string p = "<Brush name=\"wrong mark\"/>";
        w.writeChunk(p.data(), p.size(), "_Property_", 0);
        ASSERT_TRUE(w.close());
        CBrushInfo read;
        EXPECT_FALSE(loadBrushFile(file, read, to, to, false));
        EXPECT_NE(read.name, L"wrong mark");
    }
    // A property text that does not parse: the file opens, the brush stays.
    writeRaw("<Brush name=\"half", {});
    CBrushInfo read;
    read.name = L"kept";
    // Success means that the container could be read, not that a brush was found in it. A caller
    // has to expect an unchanged brush after true.
    EXPECT_TRUE(loadBrushFile(file, read, to, to, false));
    EXPECT_EQ(read.name, L"kept");
}

TEST_F(BrushFile, ACarriedScriptIsInstalledOnlyWhenAskedFor)
{
    writeRaw("<Brush type=\"program\" name=\"s\" file=\"draw.bs\"/>",
             {{"_BrushScript_", "function main(x, y, p) end"}});
    CBrushInfo read;
    TBrushFileImport report;
    ASSERT_TRUE(loadBrushFile(file, read, to, to, false, &report));
    EXPECT_TRUE(read.isScript());
    EXPECT_TRUE(report.scriptCarried);
    EXPECT_FALSE(report.scriptInstalled);
    // The brush names its script even though the script was not installed, so the named file may
    // be absent from the folder.
    EXPECT_EQ(read.options.scriptFile, L"draw.bs");
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
