// Native documents as brush textures: the shipped presets are written once
// and never over a user's file, read back as the ink they were drawn with,
// and bound to the strokes that name them; a damaged document is skipped.
#include "formats/kvp/brush_documents.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/parts_bundle.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "formats/kvp/kvp_summary.h"
#include "image/image8.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <string>

using namespace vemo;

namespace {

std::wstring folderOf(const QTemporaryDir& dir) { return (dir.path() + QLatin1Char('/')).toStdWString(); }

void writeBytes(const std::wstring& path, const QByteArray& bytes)
{
    QFile f(QString::fromStdWString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readBytes(const std::wstring& path)
{
    QFile f(QString::fromStdWString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(KvpBrushDocuments, PresetsAreWrittenOnceAndAUsersFileStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring folder = folderOf(dir);
    const QByteArray mine("the user's own canvas");
    writeBytes(folder + L"preset_canvas.kvp", mine);
    EXPECT_EQ(installTexturePresets(folder), kTexturePresetCount - 1);
    EXPECT_EQ(readBytes(folder + L"preset_canvas.kvp"), mine);
    EXPECT_EQ(installTexturePresets(folder), 0);
    EXPECT_EQ(texturePresetName(kTexturePresetCount), nullptr);
}

// Each preset reads back as the picture it was drawn from, at its side, and
// no two presets are the same picture. Each names itself in its layer, in
// English for every language.
TEST(KvpBrushDocuments, PresetsReadBackAsTheirInkAndName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring folder = folderOf(dir);
    ASSERT_EQ(installTexturePresets(folder), kTexturePresetCount);
    long long sums[kTexturePresetCount] = {};
    const wchar_t* const titles[kTexturePresetCount] = {L"Canvas", L"Cloth", L"Noise", L"Noise 2", L"Sketch"};
    for (int p = 0; p < kTexturePresetCount; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(readKvpTitle(folder + texturePresetName(p), L"ja:", L"en:"), titles[p]);
        CImage8 drawn;
        CImage8 read;
        ASSERT_TRUE(drawTexturePreset(p, drawn));
        ASSERT_TRUE(readKvpTexture(folder + texturePresetName(p), read));
        ASSERT_EQ(read.width, drawn.width);
        ASSERT_EQ(read.height, drawn.height);
        EXPECT_EQ(drawn.width, std::wstring(texturePresetName(p)) == L"preset_cloth.kvp" ? 746 : 512);
        int worst = 0;
        for (int y = 0; y < drawn.height; ++y)
            for (int x = 0; x < drawn.width; ++x) {
                worst = std::max(worst, std::abs(read.getPixel(x, y) - drawn.getPixel(x, y)));
                sums[p] += drawn.getPixel(x, y);
            }
        EXPECT_LE(worst, 1);
        EXPECT_GT(sums[p], 0);
        for (int q = 0; q < p; ++q)
            EXPECT_NE(sums[p], sums[q]) << q;
    }
}

TEST(KvpBrushDocuments, StrokesGetTheirDocumentTextureAndADamagedOneIsSkipped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring folder = folderOf(dir);
    ASSERT_EQ(installTexturePresets(folder), kTexturePresetCount);
    writeBytes(folder + L"torn.kvp", QByteArray(2000, '\x7f'));
    CImage8 untouched;
    EXPECT_FALSE(readKvpTexture(folder + L"torn.kvp", untouched));

    CBrushInfo brush;
    brush.unified.stroke[0].setTextureFile(L"preset_noise.kvp");
    brush.unified.stroke[1].setTextureFile(L"torn.kvp");
    brush.unified.stroke[2].setTextureFile(L"missing.kvp");
    TBrushImageSet set;
    EXPECT_EQ(loadBrushTexturesWithDocuments(brush, set, folder), 2);
    EXPECT_EQ(brush.unified.stroke[0].textureSource(), &set.textures[0]);
    EXPECT_EQ(set.textures[0].width, 512);
    EXPECT_EQ(brush.unified.stroke[1].textureSource(), nullptr);
    EXPECT_EQ(brush.unified.stroke[2].textureSource(), nullptr);
}

namespace {

// A 64 by 32 document whose first layer is of the kind, a second 8-bit
// layer above it holding 200 everywhere.
void writeTwoLayers(const std::wstring& path, int firstKind)
{
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    doc.initNew(64, 32, firstKind);
    int pos = 0;
    CMangaLayer* second = doc.addLayer8(pos, false, 0);
    ASSERT_NE(second, nullptr);
    second->grid8.setPixel(3, 4, 200);
    if (firstKind == kLayerType8Bit)
        doc.layerAt(0)->grid8.setPixel(5, 6, 77);
    TKvpSaveParam param;
    ASSERT_TRUE(saveKvpFile(doc, path, param));
}

} // namespace

TEST(KvpBrushDocuments, OnlyAnEightBitFirstLayerIsATexture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring folder = folderOf(dir);
    writeTwoLayers(folder + L"grey.kvp", kLayerType8Bit);
    writeTwoLayers(folder + L"bits.kvp", kLayerType1Bit);
    CImage8 image;
    ASSERT_TRUE(loadKvpFirstLayer8(folder + L"grey.kvp", image));
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 32);
    EXPECT_EQ(image.getPixel(5, 6), 77);
    EXPECT_EQ(image.getPixel(3, 4), 0) << "the second layer is not the texture";
    CImage8 untouched;
    const int widthBefore = untouched.width;
    EXPECT_FALSE(loadKvpFirstLayer8(folder + L"bits.kvp", untouched)) << "the 8-bit layer is second";
    EXPECT_EQ(untouched.width, widthBefore);

    // The stroke loses a texture it had whenever it is loaded again, and
    // takes one only when its kind takes textures.
    const struct {
        int kind;
        const wchar_t* file;
        bool textured;
    } rows[] = {
        {kBrushKindPen, L"grey.kvp", true},
        {kBrushKindPen, L"bits.kvp", false},
        {kBrushKindPen, L"", false},
        {kBrushKindBlur, L"grey.kvp", false},
    };
    for (const auto& row : rows) {
        CBrushInfo brush;
        brush.type = row.kind;
        CImage8 texture, work, old, oldWork;
        brush.unified.stroke[1].setTexture(&old, &oldWork);
        brush.unified.stroke[1].setTextureFile(row.file);
        loadStrokeTexture(brush, 1, texture, work, folder);
        EXPECT_EQ(brush.unified.stroke[1].textureSource(), row.textured ? &texture : nullptr)
            << row.kind << " " << QString::fromWCharArray(row.file).toStdString();
    }
}

TEST(KvpBrushDocuments, AnEarlierBuildsPresetIsWrittenAgainAsATexture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring folder = folderOf(dir);
    // Earlier builds wrote one 32-bit layer under the preset's title; a
    // user's document of a preset's name has its own layer name.
    const auto write32 = [&](const wchar_t* file, int side, const wchar_t* layerName) {
        TPartsBundle parts;
        CMangaDoc doc(&parts);
        doc.initNew(side, side, kLayerType32Bit);
        doc.layerAt(0)->setName(layerName);
        TKvpSaveParam param;
        ASSERT_TRUE(saveKvpFile(doc, folder + file, param));
    };
    write32(L"preset_noise.kvp", 512, L"en:Noise");
    write32(L"preset_canvas.kvp", 512, L"mine");
    const QByteArray users = readBytes(folder + L"preset_canvas.kvp");
    EXPECT_EQ(installTexturePresets(folder), kTexturePresetCount - 1);
    CImage8 texture;
    EXPECT_TRUE(loadKvpFirstLayer8(folder + L"preset_noise.kvp", texture));
    EXPECT_EQ(readBytes(folder + L"preset_canvas.kvp"), users);
}
