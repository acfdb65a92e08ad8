// The whole document through a kvp file: the full save, the open, the fast
// save and the guarantees around failures.
#include "formats/kvp/kvp_document.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "color/color_manager.h"
#include "core/pac_container.h"
#include "formats/kvp/document_xml.h"
#include "formats/kvp/layer_chunks.h"
#include "image/image_base.h"
#include "history/doc_compare.h"
#include "support/address_space_limit.h"
#include "support/call_watchdog.h"
#include "core/parallel_for.h"
#include "core/thread_start.h"
#include "kvp_chunk_test_support.h"
#include "kvp_sample_doc.h"
#include "kvp_test_files.h"
#include "support/file_size_limit.h"
#include "support/process_memory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

using namespace vemo;
using namespace vemo::test;

namespace {

// Every level of the layer's pyramid: sizes, fill values and tile bytes.
std::string layerLevelsState(CMangaLayer& layer)
{
    std::string s;
    visitGrid(layer.kindGrid(), [&](auto& grid) {
        auto& levels = layer.levelsLike(grid);
        for (unsigned k = 1; k <= 10; ++k) {
            const auto* level = levels.level(k);
            if (!level)
                continue;
            s += std::to_string(level->width) + "x" + std::to_string(level->height) + ":";
            for (int r = 0; r < level->rows; ++r)
                for (int c = 0; c < level->cols; ++c) {
                    const auto fill = level->fillValue(c, r);
                    s.append(reinterpret_cast<const char*>(&fill), sizeof(fill));
                    if (const auto* t = level->tile(c, r))
                        s.append(reinterpret_cast<const char*>(t->data), t->byteCount());
                    else
                        s.push_back('-');
                }
        }
    });
    return s;
}

class KvpDocument : public KvpFileTest {
protected:
    // Opens and saves run on the parallel-for, some under limits that refuse
    // threads: a road that waits for ever is named by its case, not found
    // by CTest's limit.
    void SetUp() override
    {
        m_watch = std::make_unique<CCallWatchdog>(std::chrono::seconds(300), "the case");
        KvpFileTest::SetUp();
    }
    void TearDown() override
    {
        KvpFileTest::TearDown();
        m_watch.reset();
    }
    std::unique_ptr<CCallWatchdog> m_watch;

    // Saves the document with the full save; fails the test otherwise.
    void save(CMangaDoc& doc, const std::wstring& target)
    {
        TKvpSaveParam param;
        ASSERT_TRUE(saveKvpFile(doc, target, param)) << "error code " << param.errorCode;
        EXPECT_EQ(param.errorCode, 0u);
    }

    // Opens the file into a new document and lets its pen layers draw
    // their strokes, so that their pixels can be compared.
    std::unique_ptr<TOwnDoc> open(const std::wstring& file, TKvpLoadParam* param = nullptr)
    {
        auto doc = std::make_unique<TOwnDoc>();
        TKvpLoadParam local;
        EXPECT_TRUE(openKvp(**doc, file, param ? *param : local, nullptr));
        finishPenRenders(**doc);
        return doc;
    }
};

// The stored bytes of one chunk of a kvp file.
QByteArray storedChunk(const std::wstring& file, const std::string& name)
{
    TKvpPieces pieces;
    QFile f(QString::fromStdWString(file));
    if (!f.open(QIODevice::ReadOnly) || !splitKvp(f.readAll(), pieces))
        return {};
    int pos = 0;
    const QByteArray& bin = pieces.bin;
    while (pos + kPacHeaderSize <= bin.size()) {
        TPacHeader h;
        std::memcpy(&h, bin.constData() + pos, kPacHeaderSize);
        if (pacHeaderName(h) == name)
            return bin.mid(pos + kPacHeaderSize, int(h.storedSize));
        pos += kPacHeaderSize + int(h.storedSize);
    }
    return {};
}

constexpr int kVectorLayer = 7;
constexpr int kPenLayer = 9;
constexpr int kScreenLayer = 12;
constexpr int kImageObject = 2;

bool hasTiles(const CImageTile32& grid)
{
    for (int r = 0; r < grid.rows; ++r)
        for (int c = 0; c < grid.cols; ++c)
            if (grid.tile(c, r))
                return true;
    return false;
}

TEST_F(KvpDocument, EverythingRoundTripsBitForBit)
{
    CSampleDoc original;
    // The pen layer's strokes are drawn, so its pixels mean something.
    ASSERT_EQ(original.layer(kPenLayer).penStrokes().strokeCount(), 2);
    ASSERT_FALSE(original.layer(kPenLayer).isPenRendering());
    ASSERT_TRUE(hasTiles(original.layer(kPenLayer).grid32));
    for (const TPenLayerStroke& s : original.layer(kPenLayer).penStrokes().strokes)
        EXPECT_FALSE(s.dabs.empty() || s.bounds.isNull());
    ASSERT_EQ(original.layer(kVectorLayer).vectorObjects().objects().count(), 7);
    // What the plain records leave out is there to be compared.
    ASSERT_EQ(original.layer(0).editTarget(), 1);
    ASSERT_EQ(original.layer(kScreenLayer).property().halftoneDensityFixed, 0);
    ASSERT_EQ(original.layer(kScreenLayer).property().halftoneDensityValue, 25);
    const CVectorObject& image =
        *original.layer(kVectorLayer).vectorObjects().objects().at(kImageObject);
    ASSERT_FALSE(image.sourceData.empty());
    ASSERT_EQ(image.content32.tile(0, 0), nullptr); // one colour, on the picture's edge

    const std::wstring first = path("first.kvp");
    save(*original, first);
    for (int i = 0; i < original->layerCount(); ++i)
        EXPECT_FALSE(original.layer(i).isChanged() || original.layer(i).isStored()) << i;

    TKvpLoadParam loadParam;
    auto back = open(first, &loadParam);
    CMangaDoc& b = **back;
    EXPECT_TRUE(loadParam.missingLayers.empty());
    EXPECT_EQ(int(loadParam.layerTimes.size()), CSampleDoc::kLayers);
    TDocCompareOptions options;
    options.currentLayer = true;
    EXPECT_EQ(compareDocuments(*original, b, options), "");
    // The comparison saw the pen pixels and the stroke bounds.
    ASSERT_FALSE(b.layerAt(kPenLayer)->isPenRendering());
    for (const TPenLayerStroke& s : b.layerAt(kPenLayer)->penStrokes().strokes)
        EXPECT_EQ(s.rebuild, 0);

    // What the comparison leaves out.
    EXPECT_EQ(b.isCheckerDark(), true);
    EXPECT_EQ(b.createTime(), 1600000000);
    EXPECT_EQ(b.saveRevision(), 5);
    EXPECT_EQ(b.currentSelectionIndex(), 1);
    ASSERT_EQ(b.snaps().size(), 4u);
    EXPECT_EQ(b.snaps()[0].name, L"lines");
    EXPECT_EQ(b.snaps()[1].centre.y, -20);
    EXPECT_TRUE(b.snaps()[2].closed);
    EXPECT_EQ(b.snaps()[2].points.size(), 3u);
    EXPECT_EQ(b.snaps()[3].fourPointCount, 4);
    EXPECT_EQ(b.snaps()[3].fourPoints[3].x, 200);
    ASSERT_EQ(b.guides().size(), 2u);
    EXPECT_EQ(b.guides()[1].dir, 1);
    EXPECT_EQ(b.guides()[1].pos, 100);
    const TComicGuide& g = b.comicGuide();
    EXPECT_TRUE(g.defined && g.visible && g.spread);
    EXPECT_EQ(g.spineWidth, 1.25);
    EXPECT_EQ(g.outerWidthUnit, kGuideUnitInch);
    EXPECT_EQ(g.innerHeightUnit, kGuideUnitPixel);
    EXPECT_EQ(g.innerWidthUnit, kGuideUnitCm);
    ASSERT_NE(b.anime(), nullptr);
    EXPECT_EQ(b.anime()->enabled, 1);
    EXPECT_EQ(b.anime()->showNextPrev, 0);
    EXPECT_EQ(b.anime()->baseLayer, 1);
    EXPECT_EQ(b.anime()->fps(), 12);
    ASSERT_NE(b.colorManager(), nullptr);
    EXPECT_TRUE(b.colorManager()->isEnabled());
    EXPECT_EQ(b.colorManager()->intent(), 2);
    EXPECT_FALSE(b.colorManager()->blackPointCompensation());
    EXPECT_EQ(b.colorManager()->rgbProfileData(), original->colorManager()->rgbProfileData());
    EXPECT_EQ(b.layerAt(kVectorLayer)->vectorObjects().objectCounter(), 7);
    EXPECT_EQ(b.layerAt(5)->materials().items.at(1)->kind, kMaterialFrameRect);
    for (int i = 0; i < b.layerCount(); ++i)
        EXPECT_FALSE(b.layerAt(i)->isStored()) << i;

    // The reopened document saved again gives the same file, but for the
    // update time and revision; opened, that file is the document again.
    const std::wstring second = path("second.kvp");
    save(b, second);
    TKvpPieces p1, p2;
    ASSERT_TRUE(splitKvp(readAll(first), p1));
    ASSERT_TRUE(splitKvp(readAll(second), p2));
    EXPECT_EQ(stableXml(p1.xml).toStdString(), stableXml(p2.xml).toStdString());
    EXPECT_TRUE(p1.bin == p2.bin);
    EXPECT_NE(p1.xml, p2.xml); // the revision moved on
    auto again = open(second);
    EXPECT_EQ(compareDocuments(*original, **again, options), "");
}

// A file the earlier writer saved, when tiles were deflated by zlib itself
// (tests/formats/data/sample_zlib_writer.kvp, the sample document at every
// depth; MARROWLARK_WRITE_SAMPLE_KVP=PATH writes it again), opens to the
// sample's pixels and everything else it holds.
TEST_F(KvpDocument, AFileTheZlibWriterSavedOpensToTheSameDocument)
{
    CSampleDoc original;
    if (const char* out = std::getenv("MARROWLARK_WRITE_SAMPLE_KVP")) {
        save(*original, QString::fromLocal8Bit(out).toStdWString());
        return;
    }
    // A save leaves the sample's tiles compacted, as they are in the file.
    save(*original, path("today.kvp"));
    const std::wstring file =
        QStringLiteral(MARROWLARK_TEST_SOURCE "/formats/data/sample_zlib_writer.kvp").toStdWString();
    TKvpLoadParam loadParam;
    auto back = open(file, &loadParam);
    EXPECT_TRUE(loadParam.missingLayers.empty());
    TDocCompareOptions options;
    options.currentLayer = true;
    EXPECT_EQ(compareDocuments(*original, **back, options), "");
}

TEST_F(KvpDocument, WithoutTheAddedRecordsAFileOpensAsBefore)
{
    // A file as a writer of the plain records makes it: without the source
    // chunk and the attributes that carry what those records leave out.
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    save(*original, file);
    TKvpPieces pieces;
    ASSERT_TRUE(splitKvp(readAll(file), pieces));
    QString xml = QString::fromUtf8(pieces.xml);
    const QRegularExpression added(
        " (srcName|srcBin|editTarget|halftoneDensityUnfixedValue)=\"[^\"]*\"");
    ASSERT_EQ(xml.count(added), 4);
    xml.remove(added);
    pieces.xml = xml.toUtf8();
    const int src = pieces.bin.indexOf(QByteArray("layer7vector2src") + '\0');
    ASSERT_GE(src, 0);
    pieces.bin.replace(src, 3, "old"); // the chunk is there no more by its name
    const std::wstring plain = path("plain.kvp");
    writeAll(plain, joinKvp(pieces));

    CSampleDoc expected;
    expected.layer(0).setEditTarget(0);
    TLayerProperty p = expected.layer(kScreenLayer).property();
    p.halftoneDensityValue = 10;
    expected.layer(kScreenLayer).setProperty(p);
    CVectorObject& image = *expected.layer(kVectorLayer).vectorObjects().objects().at(kImageObject);
    image.sourceData.clear();
    image.sourceName.clear();
    save(*expected, path("expected.kvp")); // a save cleans tiles as it did the original's
    auto back = open(plain);
    EXPECT_EQ(compareDocuments(*expected, **back), "");
}

TEST_F(KvpDocument, ThePenLayerIsDrawnFromItsStrokesAlone)
{
    // A pen layer keeps no pixels in the file: the reopened layer starts
    // empty and its render draws the same pixels again.
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    save(*original, file);
    TOwnDoc doc;
    TKvpLoadParam param;
    ASSERT_TRUE(openKvp(*doc, file, param, nullptr));
    CMangaLayer& pen = *doc->layerAt(kPenLayer);
    EXPECT_TRUE(pen.isPenRendering());
    EXPECT_FALSE(hasTiles(pen.grid32));
    finishPenRenders(*doc);
    EXPECT_EQ(compareGrids(original.layer(kPenLayer).grid32, pen.grid32), "");
    EXPECT_EQ(storedChunk(file, "layer" + std::to_string(kPenLayer) + "img"), QByteArray());
}

TEST_F(KvpDocument, OpeningTwiceIntoTheSameDocumentReplacesItsContent)
{
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    save(*original, file);
    TOwnDoc doc;
    TKvpLoadParam param;
    ASSERT_TRUE(openKvp(*doc, file, param, nullptr));
    ASSERT_TRUE(openKvp(*doc, file, param, nullptr));
    finishPenRenders(*doc);
    EXPECT_EQ(compareDocuments(*original, *doc), "");
    EXPECT_EQ(doc->selectionCount(), 2);
}

TEST_F(KvpDocument, FullSaveLeavesNoTemporaryFilesAndKeepsPermissions)
{
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    writeAll(file, "old contents");
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdWString(file),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    save(*original, file);
    EXPECT_EQ(folderEntries(), QStringList{"doc.kvp"});
    const QFileDevice::Permissions who = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                         | QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(QString::fromStdWString(file)) & who,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(verifyKvpLayers(file, CSampleDoc::kLayers));
}

// ---- Failures leave the previous file as it was

bool g_refuseInstall = false;
bool refuseInstall(const std::wstring&, const std::wstring&)
{
    return !g_refuseInstall;
}

// The files this process holds open in folder, named or not.
int filesHeldIn(const QString& folder)
{
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (QFileInfo(fds.filePath(fd)).symLinkTarget().startsWith(folder + '/'))
            ++n;
    return n;
}

// The previous file is held open across the rename and let go of a moment
// later: every save over it, full or fast, refused or not, lets go of it.
TEST_F(KvpDocument, SavingOverAFileLetsGoOfThePreviousOne)
{
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    const QString folder =
        QFileInfo(QFileInfo(QString::fromStdWString(file)).absolutePath()).canonicalFilePath();
    save(*original, file);
    for (int i = 0; i < 3; ++i) {
        original.layer(5).grid32.setPixel(i, 1, 0xFFFFFFFFu);
        original->markLayerChanged(5);
        save(*original, file);
        TKvpFastSaveInfo info;
        TKvpSaveParam param;
        ASSERT_TRUE(saveKvpDocument(*original, file, true, info, param)) << i;
    }
    setKvpInstallHookForTest(&refuseInstall);
    g_refuseInstall = true;
    TKvpSaveParam param;
    EXPECT_FALSE(saveKvpFile(*original, file, param));
    g_refuseInstall = false;
    setKvpInstallHookForTest(nullptr);

    // The holds are closed on threads of their own: waited for, generously.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (filesHeldIn(folder) > 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(filesHeldIn(folder), 0);
    EXPECT_EQ(folderEntries(), QStringList{"doc.kvp"});
    EXPECT_TRUE(verifyKvpLayers(file, CSampleDoc::kLayers));
}

TEST_F(KvpDocument, ACrashBeforeTheRenameLeavesThePreviousFile)
{
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    save(*original, file);
    const QByteArray before = readAll(file);
    original.layer(5).grid32.setPixel(1, 1, 0xFFFFFFFFu);
    original->markLayerChanged(5);

    setKvpInstallHookForTest(&refuseInstall);
    g_refuseInstall = true;
    TKvpSaveParam param;
    EXPECT_FALSE(saveKvpFile(*original, file, param));
    EXPECT_NE(param.errorCode, 0u);
    TKvpFastSaveInfo info;
    EXPECT_FALSE(saveKvpDocument(*original, file, true, info, param));
    g_refuseInstall = false;
    setKvpInstallHookForTest(nullptr);

    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(folderEntries(), QStringList{"doc.kvp"});
    // The edit is still waiting to be saved.
    EXPECT_TRUE(original.layer(5).isChanged());
}

TEST_F(KvpDocument, AFullDiskDuringTheSaveLeavesThePreviousFile)
{
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    save(*original, file);
    const QByteArray before = readAll(file);
    original->markAllLayersChanged();
    for (const bool fast : {false, true}) {
        TKvpSaveParam param;
        TKvpFastSaveInfo info;
        bool saved = true;
        {
            CFileSizeLimit limit(4096);
            ASSERT_TRUE(limit.ok());
            saved = saveKvpDocument(*original, file, fast, info, param);
        }
        EXPECT_FALSE(saved) << fast;
        EXPECT_NE(param.errorCode, 0u) << fast;
        EXPECT_EQ(readAll(file), before) << fast;
        EXPECT_EQ(folderEntries(), QStringList{"doc.kvp"}) << fast;
        EXPECT_TRUE(original.layer(0).isChanged()) << fast;
    }
}

TEST_F(KvpDocument, TheFullSaveNeedsNoTemporaryFolder)
{
    // The spool of the full save lies hidden beside the target, where the
    // next save finds what a crash left; the system temporary folder, even
    // an unusable one, plays no part, and nothing stays beside the file.
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    const std::wstring notAFolder = path("not-a-folder");
    writeAll(notAFolder, "x");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(QString::fromStdWString(notAFolder)));
    TKvpSaveParam param;
    const bool saved = saveKvpFile(*original, file, param);
    if (oldTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    EXPECT_TRUE(saved);
    EXPECT_EQ(param.errorCode, 0u);
    EXPECT_EQ(folderEntries(), (QStringList{"doc.kvp", "not-a-folder"}));
}

// ---- Fast save

TEST_F(KvpDocument, FastSaveRewritesChangedLayersAndCopiesTheRest)
{
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    save(*original, file);
    const QByteArray deepChunk = storedChunk(file, "layer3img");
    ASSERT_FALSE(deepChunk.isEmpty());

    original.layer(0).grid1.setPixel(5, 5, 0);
    original->markLayerChanged(0);
    // An unchanged layer moved down the stack keeps its stored chunks under
    // its new index.
    ASSERT_TRUE(original->layers().move(0, 3));
    TKvpFastSaveInfo info;
    TKvpSaveParam param;
    ASSERT_TRUE(saveKvpDocument(*original, file, true, info, param));
    EXPECT_FALSE(info.stepTimes.empty());
    EXPECT_FALSE(info.loadParam.loadPixels);
    EXPECT_EQ(folderEntries(), QStringList{"doc.kvp"});
    EXPECT_EQ(storedChunk(file, "layer0img"), deepChunk);
    for (int i = 0; i < original->layerCount(); ++i)
        EXPECT_FALSE(original.layer(i).isChanged()) << i;

    auto back = open(file);
    EXPECT_EQ(compareDocuments(*original, **back), "");
}

TEST_F(KvpDocument, FastSaveCopiesByTheNamesTheOldFileUsed)
{
    // An old file in which an element the reader skips sits before other
    // layers: their chunks are not named after their index in the document
    // that was read.
    TOwnDoc doc;
    doc->resetWithSize(256, 256);
    for (int i = 0; i < 3; ++i) {
        int pos = 0;
        CMangaLayer* l = doc->addLayer32(pos, false, false);
        ASSERT_NE(l, nullptr);
        paintPattern(l->grid32, 0xFF000000u + uint32_t(i + 1) * 0x111111u, 0);
        CLayerMask* m = l->createMask(0);
        m->image.setPixel(3, 3, uint16_t(1000 * (i + 1)));
    }
    const std::wstring plain = path("plain.kvp");
    save(*doc, plain);
    TKvpPieces pieces;
    ASSERT_TRUE(splitKvp(readAll(plain), pieces));
    const int second = pieces.xml.indexOf("<Layer ", pieces.xml.indexOf("<Layer ") + 1);
    const int type = pieces.xml.indexOf("type=\"32bpp\"", second);
    pieces.xml.replace(type, 12, "type=\"later\"");
    const std::wstring old = path("old.kvp");
    writeAll(old, joinKvp(pieces));

    TOwnDoc current;
    TKvpLoadParam param;
    ASSERT_TRUE(openKvp(*current, old, param, nullptr));
    ASSERT_EQ(current->layerCount(), 2);
    TKvpFastSaveInfo info;
    TKvpSaveParam save;
    ASSERT_TRUE(saveKvpDocument(*current, old, true, info, save));
    auto back = open(old);
    EXPECT_EQ(compareDocuments(*current, **back), "");
    EXPECT_EQ((*back)->layerAt(1)->grid32.getPixel(5, 5), 0xFF333333u);
    EXPECT_EQ((*back)->layerAt(1)->mask()->image.getPixel(3, 3), 3000);
}

TEST_F(KvpDocument, FastSaveWithoutAPreviousFileWritesEverything)
{
    CSampleDoc original;
    TKvpFastSaveInfo info;
    std::wstring out;
    ASSERT_TRUE(saveKvp(*original, info, path("never.kvp"), m_dir.path().toStdWString(), out));
    auto back = open(out);
    EXPECT_EQ(compareDocuments(*original, **back), "");
}

TEST_F(KvpDocument, FastSaveRefusesToWriteOverItsSource)
{
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    save(*original, file);
    const QByteArray before = readAll(file);
    TKvpFastSaveInfo info;
    EXPECT_FALSE(saveKvpFast(*original, info, file, path("x.kvi"), path("x.kvibin"), file));
    EXPECT_EQ(readAll(file), before);
}

TEST_F(KvpDocument, FastSaveOverADamagedFileRewritesEveryLayer)
{
    CSampleDoc original;
    const std::wstring file = path("doc.kvp");
    writeAll(file, QByteArray("kvipack\0garbage garbage garbage", 31));
    TKvpFastSaveInfo info;
    TKvpSaveParam param;
    ASSERT_TRUE(saveKvpDocument(*original, file, true, info, param));
    auto back = open(file);
    EXPECT_EQ(compareDocuments(*original, **back), "");
}

// Layers of every depth, each with its own mix of painted, uniform and empty
// tiles, for an open that shares the tiles of all layers among its threads.
template <class Grid>
void paintLayerPattern(Grid& g, int seed)
{
    using Pixel = typename Grid::Pixel;
    const Pixel on = sizeof(Pixel) == 1 ? Pixel(1) : Pixel(~Pixel(0));
    for (int y = (seed * 37) % 300; y < g.height; y += 2)
        for (int x = (y * 7 + seed * 101) % 5; x < g.width - seed * 60; x += 2)
            g.setPixel(x, y, Pixel(uint64_t(x * 2654435761u ^ (y + seed) * 40503u) | (uint64_t(on) & ~uint64_t(0xFFFF))));
    g.setTileUniform(seed % g.cols, 0, on);
}

std::string layerGridState(const CMangaLayer& l)
{
    switch (l.type()) {
    case kLayerType64Bit: return gridState(l.grid64);
    case kLayerType16Bit: return gridState(l.grid16);
    case kLayerType8Bit: return gridState(l.grid8);
    case kLayerType1Bit: return gridState(l.grid1);
    default: return gridState(l.grid32);
    }
}

TEST_F(KvpDocument, LayersOpenTileForTileOnOneThreadAndOnEight)
{
    // Workers that wait on one another could hang every open below.
    const CCallWatchdog watch(std::chrono::seconds(240), "the opens of the eight-layer document");
    TOwnDoc original;
    original->resetWithSize(1000, 700);
    const int kinds[] = {kLayerType32Bit, kLayerType8Bit, kLayerType64Bit, kLayerType16Bit,
                         kLayerType1Bit,  kLayerType32Bit, kLayerType32Bit, kLayerType8Bit};
    int seed = 0;
    for (int kind : kinds) {
        auto* l = new CMangaLayer();
        l->initAs(kind, 1000, 700, original.doc.get());
        l->setId(100 + seed);
        l->setName(L"layer " + std::to_wstring(seed));
        if (seed != 6) { // one layer stays empty
            switch (kind) {
            case kLayerType64Bit: paintLayerPattern(l->grid64, seed); break;
            case kLayerType16Bit: paintLayerPattern(l->grid16, seed); break;
            case kLayerType8Bit: paintLayerPattern(l->grid8, seed); break;
            case kLayerType1Bit: paintLayerPattern(l->grid1, seed); break;
            default: paintLayerPattern(l->grid32, seed); break;
            }
        }
        ASSERT_TRUE(original->layers().insert(l, original->layerCount()));
        ++seed;
    }
    const std::wstring file = path("layers.kvp");
    save(*original, file);

    std::unique_ptr<TOwnDoc> opened[2];
    const int threads[2] = {1, 8};
    for (int k = 0; k < 2; ++k) {
        setThreadCount(threads[k]);
        opened[k] = open(file);
    }
    setThreadCount(0);
    ASSERT_EQ(opened[0]->doc->layerCount(), int(std::size(kinds)));
    ASSERT_EQ(opened[1]->doc->layerCount(), int(std::size(kinds)));
    for (int i = 0; i < int(std::size(kinds)); ++i) {
        const std::string written = layerGridState(*original->layerAt(i));
        EXPECT_TRUE(layerGridState(*opened[0]->doc->layerAt(i)) == written) << "1 thread, layer " << i;
        EXPECT_TRUE(layerGridState(*opened[1]->doc->layerAt(i)) == written) << "8 threads, layer " << i;
    }
    EXPECT_EQ(compareDocuments(*original, **opened[1]), "");
    EXPECT_EQ(compareDocuments(**opened[0], **opened[1]), "");
    // The levels built while the tiles came in are those a rebuild gives.
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < int(std::size(kinds)); ++i) {
            CMangaLayer& layer = *opened[k]->doc->layerAt(i);
            const std::string built = layerLevelsState(layer);
            EXPECT_FALSE(built.empty()) << "layer " << i;
            rebuildLayerLevels(layer);
            EXPECT_TRUE(layerLevelsState(layer) == built) << threads[k] << " threads, layer " << i;
        }

    // One layer's first tile damaged, while the other layers decode beside
    // it: the open names that layer and keeps every other one exactly, and
    // the damaged layer's levels, built as its tiles came in, are still
    // those a rebuild gives. (Chunks are named by stack index.)
    for (const int damagedLayer : {3, 0}) {
        SCOPED_TRACE(damagedLayer);
        QByteArray bytes = readAll(file);
        const QByteArray chunk = storedChunk(file, "layer" + std::to_string(damagedLayer) + "img");
        const int at = bytes.indexOf(chunk);
        ASSERT_TRUE(at > 0 && chunk.size() > 64);
        for (int k = 30; k < 40; ++k)
            bytes[at + k] = char(bytes[at + k] ^ 0x5A);
        const std::wstring damaged = path("damaged.kvp");
        writeAll(damaged, bytes);
        setThreadCount(8);
        TOwnDoc back;
        TKvpLoadParam param;
        EXPECT_TRUE(openKvp(*back, damaged, param, nullptr));
        setThreadCount(0);
        ASSERT_EQ(back->layerCount(), int(std::size(kinds)));
        EXPECT_EQ(param.missingLayers, (std::vector<std::wstring>{original->layerAt(damagedLayer)->name()}));
        for (int i = 0; i < int(std::size(kinds)); ++i)
            if (i != damagedLayer) {
                EXPECT_TRUE(layerGridState(*back->layerAt(i)) == layerGridState(*original->layerAt(i)))
                    << "layer " << i;
            }
        EXPECT_FALSE(layerGridState(*back->layerAt(damagedLayer))
                     == layerGridState(*original->layerAt(damagedLayer)));
        CMangaLayer& hurt = *back->layerAt(damagedLayer);
        const std::string built = layerLevelsState(hurt);
        rebuildLayerLevels(hurt);
        EXPECT_TRUE(layerLevelsState(hurt) == built);
    }

    // Memory running out at any point of the threaded open, from the
    // records to the last tiles of several layers at once, and not at all:
    // it ends, and the document opened into is the one it was.
    setThreadCount(8);
    for (int after : {0, 20, 150, 800, 3000, 100000}) {
        SCOPED_TRACE(after);
        TKvpLoadParam param;
        bool ok = false;
        {
            CImageAllocFailScope failing(after);
            ok = openKvp(**opened[1], file, param, nullptr);
        }
        EXPECT_EQ(compareDocuments(*original, **opened[1]), "");
        // Memory that ran out is told as memory: no layer is called
        // damaged or missing.
        EXPECT_TRUE(param.missingLayers.empty());
        EXPECT_EQ(param.noMemory, !ok);
    }
    setThreadCount(0);
}

// Four 32-bit layers of 1000 x 700 whose every tile holds something:
// 4 x 48 tiles of 64 KiB.
void paintFourLayers(TOwnDoc& doc)
{
    doc->resetWithSize(1000, 700);
    for (int k = 0; k < 4; ++k) {
        auto* l = new CMangaLayer();
        l->initAs(kLayerType32Bit, 1000, 700, doc.doc.get());
        l->setId(200 + k);
        l->setName(L"paint" + std::to_wstring(k));
        for (int y = 0; y < 700; y += 5)
            for (int x = k; x < 1000; x += 7)
                l->grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 977 + y * 131 + k));
        ASSERT_TRUE(doc->layers().insert(l, doc->layerCount()));
    }
}

TEST_F(KvpDocument, PixelsThatCannotFitAreRefusedBeforeAnyTileIsRead)
{
    // Their levels take a third more.
    TOwnDoc original;
    paintFourLayers(original);
    const std::wstring file = path("four.kvp");
    save(*original, file);
    const uint64_t pixels = uint64_t(4 * 48) * 128 * 128 * 4;

    TOwnDoc back;
    TKvpLoadParam param;
    const uint64_t failuresBefore = imageAllocFailureCount();
    bool opened = true;
    {
        // Room for the reading itself, not for the pixels and their levels.
        const test::CAddressSpaceLimit limit(pixels / 4);
        ASSERT_TRUE(limit.ok);
        opened = openKvp(*back, file, param, nullptr);
    }
    EXPECT_FALSE(opened);
    EXPECT_TRUE(param.noMemory);
    EXPECT_TRUE(param.missingLayers.empty());
    // The levels, and the room to work in beside them (64 MB at least).
    EXPECT_EQ(param.neededBytes, pixels + pixels / 3 + (uint64_t(64) << 20));
    // Refused up front: not a tile was asked for.
    EXPECT_EQ(imageAllocFailureCount(), failuresBefore);

    // Without the limit the same file opens whole.
    TKvpLoadParam again;
    EXPECT_TRUE(openKvp(*back, file, again, nullptr));
    EXPECT_FALSE(again.noMemory);
    EXPECT_EQ(compareDocuments(*original, *back), "");
}

// Layers of width x height, 32-bit: `grey` of them one colour in every
// tile, `painted` of them one pixel of their own in every tile (which packs
// as small as a one-colour tile, but is held as pixels).
void addLayers(TOwnDoc& doc, int width, int height, int grey, int painted)
{
    doc->resetWithSize(width, height);
    for (int k = 0; k < grey + painted; ++k) {
        auto* l = new CMangaLayer();
        l->initAs(kLayerType32Bit, width, height, doc.doc.get());
        l->setId(300 + k);
        l->setName(L"layer" + std::to_wstring(k));
        CImageTile32& g = l->grid32;
        for (int row = 0; row < g.rows; ++row)
            for (int col = 0; col < g.cols; ++col) {
                if (k < grey)
                    g.setTileUniform(col, row, 0xFF808080u);
                else
                    g.setPixel(col * 128 + k, row * 128,
                               0xFF000000u | uint32_t(col * 131 + row * 7 + k));
            }
        ASSERT_TRUE(doc->layers().insert(l, doc->layerCount()));
    }
}

TEST_F(KvpDocument, OneColourTilesAreCountedAsTheValueTheyAreHeldAs)
{
    // Four layers of 4096 x 4096 in one grey: 64 MB each at full size.
    TOwnDoc original;
    addLayers(original, 4096, 4096, 4, 0);
    const std::wstring file = path("grey.kvp");
    save(*original, file);
    const uint64_t fullSize = uint64_t(4) * 4096 * 4096 * 4;

    TOwnDoc back;
    TKvpLoadParam param;
    bool opened = false;
    {
        // Far less than the tiles would take as pixels.
        const test::CAddressSpaceLimit limit(fullSize / 2);
        ASSERT_TRUE(limit.ok);
        opened = openKvp(*back, file, param, nullptr);
    }
    ASSERT_TRUE(opened);
    EXPECT_FALSE(param.noMemory);
    EXPECT_LE(param.neededBytes, uint64_t(64) << 20) << "the room to work in, and no pixels";
    EXPECT_EQ(compareDocuments(*original, *back), "");
}

TEST_F(KvpDocument, LayersThatEachFitButNotTogetherAreRefusedNamingWhatTheOpenAsksFor)
{
    // Beside a large one-colour layer, six of 2048 x 2048 whose every
    // tile has a pixel of its own: 256 tiles of 64 KiB each.
    TOwnDoc original;
    addLayers(original, 2048, 2048, 1, 6);
    const std::wstring file = path("six.kvp");
    save(*original, file);
    const uint64_t layer = uint64_t(256) * 128 * 128 * 4;
    const uint64_t pixels = 6 * layer;
    const uint64_t needed = 6 * (layer + layer / 3);
    const uint64_t asked = needed + std::max<uint64_t>(uint64_t(64) << 20, needed / 4);

    TOwnDoc back;
    TKvpLoadParam param;
    const uint64_t failuresBefore = imageAllocFailureCount();
    bool opened = true;
    {
        // One layer and its room fit, all six do not.
        const test::CAddressSpaceLimit limit(asked - pixels / 2);
        ASSERT_TRUE(limit.ok);
        opened = openKvp(*back, file, param, nullptr);
    }
    EXPECT_FALSE(opened);
    EXPECT_TRUE(param.noMemory);
    EXPECT_TRUE(param.missingLayers.empty());
    EXPECT_EQ(param.neededBytes, asked) << "the number the refusal names is the one it was held to";
    EXPECT_EQ(imageAllocFailureCount(), failuresBefore);
}

// The open in a process that cannot start a thread: every start refused,
// and the workers earlier tests left running ended first, so the case holds
// in any order and beside any other case.
class KvpOpenWithoutThreads : public KvpDocument {
protected:
    void SetUp() override
    {
        KvpDocument::SetUp();
        retireParallelWorkers();
    }
    void TearDown() override
    {
        setThreadCount(0);
        KvpDocument::TearDown();
    }
};

TEST_F(KvpOpenWithoutThreads, LayersOpenWholeOnTheCallingThreadAndMemoryIsToldAsMemory)
{
    const CThreadStartFailScope refusing;
    const CCallWatchdog watch(std::chrono::seconds(120), "the opens without threads");
    TOwnDoc original;
    paintFourLayers(original);
    const std::wstring file = path("four.kvp");
    setThreadCount(8);
    const uint64_t refusedBefore = threadStartFailureCount();
    save(*original, file);
    std::unique_ptr<TOwnDoc> back = open(file);
    // No worker ever started: everything ran on this thread.
    EXPECT_GT(threadStartFailureCount(), refusedBefore);
    EXPECT_EQ(compareDocuments(*original, **back), "");
    for (int i = 0; i < original->layerCount(); ++i) {
        CMangaLayer& layer = *back->doc->layerAt(i);
        const std::string built = layerLevelsState(layer);
        rebuildLayerLevels(layer);
        EXPECT_TRUE(layerLevelsState(layer) == built) << "layer " << i;
    }
    // Memory running out part way, on the same road: the open ends, the
    // document is as it was, and nothing is called damaged.
    for (int after : {0, 30, 120}) {
        SCOPED_TRACE(after);
        TKvpLoadParam param;
        bool ok = true;
        {
            CImageAllocFailScope failing(after);
            ok = openKvp(**back, file, param, nullptr);
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(param.noMemory);
        EXPECT_TRUE(param.missingLayers.empty());
        EXPECT_EQ(compareDocuments(*original, **back), "");
    }
}

} // namespace
