/*
 * Saves small documents with the PSD writer and checks the result from two sides. Most tests build
 * a TestDoc, write it to out.psd in a temporary folder, then either list the raw records with
 * listFile() or load the file into a fresh document with the reader. Both ways start from the file
 * on disk, so a successful write has to come first. Other tests ask psdNeedsLayerData() directly
 * when layers are required, compare files byte for byte under different thread and grouping
 * settings, and check that a failed save or a full disk is reported and leaves the earlier file in
 * place.
 */
#include "formats/psd/psd_writer.h"

#include "_manga/layer_mask.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_modes.h"
#include "blend/pixel_color.h"
#include "color/color_manager.h"
#include "core/parallel_for.h"
#include "formats/psd/psd_input.h"
#include "formats/psd/psd_output.h"
#include "formats/psd/psd_packbits.h"
#include "formats/psd/psd_reader.h"
#include "image/image_base.h"
#include "psd_test_file.h"
#include "render/layer_compositor.h"
#include "support/temp_folder.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <lcms2.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace psdtest;

namespace {

// A document built layer by layer, bottom first, with a transparent paper.
struct TestDoc {
    // Declared before doc, which receives its address: members are built in this order and
    // destroyed in reverse, so the bundle outlives the document.
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc = std::make_unique<CMangaDoc>(&parts);

    TestDoc(int w, int h) { doc->resetWithSize(w, h); }
    CMangaDoc& operator*() { return *doc; }
    CMangaDoc* operator->() { return doc.get(); }

    // At the top level; tests set parents afterwards.
    CMangaLayer& add(int type, const std::wstring& name)
    {
        auto* l = new CMangaLayer();
        l->initAs(type, doc->width(), doc->height(), doc.get());
        // One above the highest id in use, so that setParentId() can tell the layers apart.
        l->setId(doc->maxLayerId() + 1);
        l->setName(name);
        if (type == kLayerTypeFolder)
            l->setBlendMode(kModeThrough);
        // Inserting at layerCount() puts the layer on top, so the index of a layer is its place in
        // the order of the add() calls.
        EXPECT_TRUE(doc->layers().insert(l, doc->layerCount()));
        return *l;
    }
};

// The right and bottom edges are excluded: TRect(5, 5, 10, 10) paints the pixels 5 to 14 both
// ways.
void fill(CImageTile32& grid, const TRect& r, uint32_t colour)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            grid.setPixel(x, y, colour);
}

// A file that cannot be opened gives an empty result. listFile() reads the header without checking
// the size, so tests assert the write before they call listing().
Bytes fileBytes(const std::wstring& path)
{
    QFile f(QString::fromStdWString(path));
    const QByteArray b = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    return Bytes(b.begin(), b.end());
}

class PsdWriter : public TempFolderTest {
protected:
    // Each call replaces the same out.psd. There is no thumbnail and no JPEG encoder here; the
    // resource test calls writePsd itself to pass them.
    bool write(CMangaDoc& doc, const TPsdWriteOption& options = TPsdWriteOption())
    {
        return writePsd(path("out.psd"), doc, options, nullptr, nullptr, nullptr);
    }
    Listing listing() { return listFile(fileBytes(path("out.psd"))); }
    // Reads the written file into a new document.
    std::unique_ptr<TestDoc> readBack()
    {
        // Starts at 1 x 1, so content found further out must come from the file. The checks are
        // EXPECT because the ASSERT macros return without a value and cannot stand in a function
        // that returns a pointer.
        auto back = std::make_unique<TestDoc>(1, 1);
        TPsdReadOption options;
        EXPECT_TRUE(readPsd(path("out.psd"), **back, options, nullptr));
        EXPECT_EQ(options.complete, 1);
        return back;
    }
};

TEST_F(PsdWriter, LayeredDocumentRoundTrips)
{
    // One document mixes the pixel kinds, a mask, a closed folder and several layer attributes, so
    // that a value landing on the wrong layer shows up as well as a lost one.
    TestDoc doc(40, 30);
    doc->setDpi(350);
    doc->guides() = {{0, 12.5}, {1, 7.0}};
    CMangaLayer& base = doc.add(kLayerType32Bit, L"base");
    fill(base.grid32, TRect(0, 0, 40, 30), 0xFF808080u);
    fill(base.grid32, TRect(5, 5, 10, 10), 0x80FF0000u);
    CMangaLayer& ink = doc.add(kLayerType8Bit, L"ink");
    ink.setColor(0xFF0000FFu);
    ink.setBlendMode(kModeScreen);
    // Coverage 200 is 0xC8. The reader is expected to return a colour layer with 0xC80000FF here,
    // the coverage as alpha over the layer's blue.
    ink.grid8.setPixel(20, 10, 200);
    CMangaLayer& tone = doc.add(kLayerType1Bit, L"tone");
    tone.setColor(0xFF00FF00u);
    tone.setVisible(false);
    tone.setProtectAlpha(true);
    tone.grid1.setPixel(1, 29, 1);
    CMangaLayer& lines = doc.add(kLayerType32Bit, L"\u7DDA\u753B");
    fill(lines.grid32, TRect(30, 20, 5, 5), 0xFF102030u);
    CLayerMask* mask = lines.createMask(0);
    ASSERT_NE(mask, nullptr);
    for (int y = 20; y < 25; ++y) {
        mask->image.setPixel(30, y, 0xFFFF);
        // The mask holds 16 bits but the file 8: 0x8000 is stored as 128 and widened again as 128
        // * 257 = 0x8080. The 0xFFFF beside it survives unchanged, as 255 * 257.
        mask->image.setPixel(31, y, 0x8000);
    }
    CMangaLayer& folder = doc.add(kLayerTypeFolder, L"folder");
    folder.setFolderOpen(false);
    // Children lie below their folder: tone and lines have the indexes 2 and 3, the folder 4.
    // folderContents() confirms this before the write, so that a failure further down points at
    // the file and not at the setup.
    tone.setParentId(folder.id());
    lines.setParentId(folder.id());
    CMangaLayer& top = doc.add(kLayerType32Bit, L"top");
    top.setBlendMode(kModeInverse);
    top.setOpacity(100);
    top.setClipping(true);
    top.grid32.setPixel(0, 0, 0xFFFFFFFFu);
    doc->setCurrentLayer(3);
    ASSERT_EQ(doc->layerAt(3)->name(), L"\u7DDA\u753B");
    ASSERT_EQ(doc->folderContents(4), (std::vector<int>{2, 3}));

    ASSERT_TRUE(write(*doc));
    auto back = readBack();
    CMangaDoc& d = **back;
    // Six layers again: the folder's divider record must be used up by the reader and not turn
    // into a layer.
    ASSERT_EQ(d.layerCount(), 6);
    EXPECT_EQ(d.dpi(), 350);
    ASSERT_EQ(d.guides().size(), 2u);
    EXPECT_DOUBLE_EQ(d.guides()[0].pos, 12.5);
    EXPECT_EQ(d.guides()[1].dir, 1);
    EXPECT_EQ(d.currentLayerIndex(), 3);

    const wchar_t* names[] = {L"base", L"ink", L"tone", L"\u7DDA\u753B", L"folder", L"top"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d.layerAt(i)->name(), names[i]) << i;
    EXPECT_EQ(d.layerAt(0)->grid32.getPixel(0, 0), 0xFF808080u);
    // The half-transparent red comes back with its full colour value, so the layer's channels are
    // stored neither blended with white nor multiplied by alpha.
    EXPECT_EQ(d.layerAt(0)->grid32.getPixel(6, 6), 0x80FF0000u);
    EXPECT_EQ(d.layerAt(1)->blendMode(), kModeScreen);
    EXPECT_EQ(d.layerAt(1)->grid32.getPixel(20, 10), 0xC80000FFu) << "coverage in the layer colour";
    EXPECT_EQ(d.layerAt(1)->grid32.getPixel(21, 10), 0u);
    EXPECT_FALSE(d.layerAt(2)->isVisible());
    EXPECT_TRUE(d.layerAt(2)->isProtectAlpha());
    EXPECT_EQ(d.layerAt(2)->grid32.getPixel(1, 29), 0xFF00FF00u);
    EXPECT_EQ(d.layerAt(2)->parentId(), d.layerAt(4)->id());
    EXPECT_EQ(d.layerAt(3)->parentId(), d.layerAt(4)->id());
    EXPECT_TRUE(d.layerAt(4)->isFolder());
    EXPECT_FALSE(d.layerAt(4)->isFolderOpen());
    EXPECT_EQ(d.layerAt(4)->blendMode(), kModeThrough);
    EXPECT_TRUE(d.layerAt(5)->isTopLevel());
    EXPECT_EQ(d.layerAt(5)->blendMode(), kModeNormal) << "inverse has no key of its own";
    EXPECT_EQ(d.layerAt(5)->opacity(), 100);
    EXPECT_TRUE(d.layerAt(5)->isClipping());

    const CLayerMask* m = d.layerAt(3)->mask();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->image.getPixel(30, 22), 0xFFFF);
    EXPECT_EQ(m->image.getPixel(31, 22), 128 * 257) << "eight bits in the file";
    EXPECT_EQ(m->image.getPixel(32, 22), 0);
    // Far outside the painted part of the mask, where the value comes from the mask's default.
    EXPECT_EQ(m->image.getPixel(0, 0), 0);
    EXPECT_EQ(d.layerAt(3)->grid32.getPixel(33, 24), 0xFF102030u);
}

TEST_F(PsdWriter, RecordsCarryDividersKeysAndFlags)
{
    TestDoc doc(16, 16);
    doc.add(kLayerType32Bit, L"a").grid32.setPixel(1, 1, 0xFF000000u);
    CMangaLayer& hidden = doc.add(kLayerType32Bit, L"hidden");
    hidden.setVisible(false);
    hidden.setProtectAlpha(true);
    // This mode is expected as "norm" in the file, as kModeInverse is in the round trip above.
    hidden.setBlendMode(kModeLDodge);
    CMangaLayer& stencil = doc.add(kLayerType8Bit, L"stencil");
    stencil.setMasking(true);
    doc.add(kLayerTypeFolder, L"empty");
    CMangaLayer& mul = doc.add(kLayerType32Bit, L"mul");
    mul.setBlendMode(kModeMul);
    ASSERT_TRUE(write(*doc));
    const Listing l = listing();
    EXPECT_EQ(l.channels, 4);
    EXPECT_EQ(l.mode, kPsdModeRgb);
    // The masking layer is left out; the empty folder's divider lies right
    // below the folder's record.
    ASSERT_EQ(l.records.size(), 5u);
    EXPECT_EQ(l.records[0].legacyName, "a");
    EXPECT_EQ(l.records[1].legacyName, "hidden");
    // 0x08 as on a plain layer, plus 0x02 for hidden and 0x01 for protected transparency.
    EXPECT_EQ(l.records[1].flags, 0x0B);
    EXPECT_EQ(l.records[1].key, "norm");
    EXPECT_EQ(l.records[2].section, kPsdSectionDivider);
    EXPECT_EQ(l.records[2].legacyName, "</Layer group>") << "readers refuse a divider without a name";
    EXPECT_EQ(l.records[3].legacyName, "empty");
    EXPECT_EQ(l.records[3].section, kPsdSectionOpenFolder);
    EXPECT_EQ(l.records[3].key, "pass");
    EXPECT_EQ(l.records[4].key, "mul ");
    EXPECT_EQ(l.records[0].flags, 0x08);
    for (const RecordInfo& r : l.records) {
        EXPECT_TRUE(r.hasUnicode);
        // Dividers and folders have the same four channels as pixel layers, with alpha, id -1, in
        // last place.
        ASSERT_EQ(r.channels.size(), 4u);
        EXPECT_EQ(r.channels[3].first, -1);
    }
    // Content bounds make the record.
    EXPECT_EQ(l.records[0].left, 1);
    EXPECT_EQ(l.records[0].right, 2);
    EXPECT_EQ(l.records[1].right, 0) << "an empty layer has an empty record";
    EXPECT_EQ(l.records[1].channels[0].second, 2u) << "just the compression field";
    EXPECT_EQ(l.layerInfoLength % 2, 0u);
}

TEST_F(PsdWriter, NestedFoldersComeBackAsTheyWere)
{
    // Bottom to top: a, x in g in f, f, b in h, h, top.
    TestDoc doc(8, 8);
    doc.add(kLayerType32Bit, L"a");
    doc.add(kLayerType32Bit, L"x");
    doc.add(kLayerTypeFolder, L"g");
    doc.add(kLayerTypeFolder, L"f");
    doc.add(kLayerType32Bit, L"b");
    doc.add(kLayerTypeFolder, L"h");
    doc.add(kLayerType32Bit, L"top");
    // Parents are set once the layers are in place, because a folder is added after its contents
    // and has no id before that.
    doc->layerAt(1)->setParentId(doc->layerAt(2)->id());
    doc->layerAt(2)->setParentId(doc->layerAt(3)->id());
    doc->layerAt(4)->setParentId(doc->layerAt(5)->id());
    ASSERT_TRUE(write(*doc));
    const Listing l = listing();
    std::string order;
    for (const RecordInfo& r : l.records)
        order += (r.section == kPsdSectionDivider ? std::string("/") : r.legacyName) + " ";
    // Seven layers and three dividers. A folder starts with its divider below its contents and
    // ends with its own record, so the first slash belongs to the outer f and the second to the
    // inner g. In the other order x would end up in the wrong folder.
    EXPECT_EQ(order, "a / / x g f / b h top ");
    auto back = readBack();
    CMangaDoc& d = **back;
    ASSERT_EQ(d.layerCount(), 7);
    auto parentName = [&](int i) {
        // A negative parent index means the top level, shown as "-".
        const int p = d.parentIndex(i);
        return p < 0 ? std::wstring(L"-") : d.layerAt(p)->name();
    };
    EXPECT_EQ(parentName(0), L"-");
    EXPECT_EQ(parentName(1), L"g");
    EXPECT_EQ(parentName(2), L"f");
    EXPECT_EQ(parentName(3), L"-");
    EXPECT_EQ(parentName(4), L"h");
    EXPECT_EQ(parentName(6), L"-");
}

TEST_F(PsdWriter, SinglePlainLayersBecomeFlatFiles)
{
    {
        // At 300 pixels a row is longer than two full PackBits packets. The odd pixel in the last
        // column of the last row shows whether the row's end is kept.
        TestDoc doc(300, 2);
        CMangaLayer& l = doc.add(kLayerType32Bit, L"opaque");
        fill(l.grid32, TRect(0, 0, 300, 2), 0xFF336699u);
        l.grid32.setPixel(299, 1, 0xFF000001u);
        ASSERT_FALSE(psdNeedsLayerData(*doc));
        ASSERT_TRUE(write(*doc));
        Listing info = listing();
        EXPECT_EQ(info.channels, 4);
        EXPECT_EQ(info.mode, kPsdModeRgb);
        // The section is there but empty; the picture is in the merged image alone.
        EXPECT_EQ(info.layerSectionLength, 0u);
        auto back = readBack();
        ASSERT_EQ((**back).layerCount(), 1);
        EXPECT_EQ((**back).layerAt(0)->grid32.getPixel(10, 0), 0xFF336699u);
        EXPECT_EQ((**back).layerAt(0)->grid32.getPixel(299, 1), 0xFF000001u);

        // The second write replaces the first file. With alpha left out the opaque pixels must
        // still come back as 0xFF, although the file no longer states it.
        TPsdWriteOption noAlpha;
        noAlpha.noAlpha = 1;
        ASSERT_TRUE(write(*doc, noAlpha));
        EXPECT_EQ(listing().channels, 3);
        auto again = readBack();
        EXPECT_EQ((**again).layerAt(0)->grid32.getPixel(299, 1), 0xFF000001u);
    }
    {
        TestDoc doc(5, 2);
        CMangaLayer& l = doc.add(kLayerType8Bit, L"grey");
        l.grid8.setPixel(3, 1, 77);
        ASSERT_TRUE(write(*doc));
        const Bytes bytes = fileBytes(path("out.psd"));
        const Listing info = listFile(bytes);
        EXPECT_EQ(info.mode, kPsdModeGrayscale);
        EXPECT_EQ(info.channels, 1);
        auto back = readBack();
        ASSERT_TRUE((**back).layerAt(0)->is8bpp());
        // In a flat grey file the layer's values are stored as they are: 77 comes back as 77 and
        // an untouched pixel as 0.
        EXPECT_EQ((**back).layerAt(0)->grid8.getPixel(3, 1), 77);
        EXPECT_EQ((**back).layerAt(0)->grid8.getPixel(0, 0), 0);
    }
    {
        TestDoc doc(11, 2);
        CMangaLayer& l = doc.add(kLayerType1Bit, L"bits");
        l.grid1.setPixel(0, 0, 1);
        l.grid1.setPixel(10, 1, 1);
        // The lambda is called on the spot to build options without compression, so that the rows
        // can be looked up by offset below.
        ASSERT_TRUE(write(*doc, [] {
            TPsdWriteOption raw;
            raw.compress = 0;
            return raw;
        }()));
        const Bytes bytes = fileBytes(path("out.psd"));
        const Listing info = listFile(bytes);
        EXPECT_EQ(info.mode, kPsdModeBitmap);
        EXPECT_EQ(info.depth, 1);
        // Raw rows of two bytes, leftmost pixel in the high bit.
        const size_t rows = info.mergedAt + 2;
        EXPECT_EQ(bytes[rows], 0x80);
        EXPECT_EQ(bytes[rows + 1], 0x00);
        EXPECT_EQ(bytes[rows + 3], 0x20);
        auto back = readBack();
        ASSERT_TRUE((**back).layerAt(0)->is1bpp());
        EXPECT_EQ((**back).layerAt(0)->grid1.getPixel(10, 1), 1);
        EXPECT_EQ((**back).layerAt(0)->grid1.getPixel(9, 1), 0);
    }
}

TEST(PsdWriterNeeds, LayerDataWheneverAFlatFileWouldLoseSomething)
{
    // One edit is made to an otherwise plain layer in each case, so a wrong answer points at a
    // single property. Cases with an empty edit depend on the layer type alone. The lambdas
    // capture nothing, which lets them convert to the plain function pointer.
    struct Case {
        const char* what;
        void (*edit)(CMangaLayer&);
        int type;
        bool needs;
    } cases[] = {
        {"opaque colour layer", [](CMangaLayer&) {}, kLayerType32Bit, false},
        {"black grey layer", [](CMangaLayer&) {}, kLayerType8Bit, false},
        {"black bitmap layer", [](CMangaLayer&) {}, kLayerType1Bit, false},
        {"transparent pixel", [](CMangaLayer& l) { l.grid32.setPixel(3, 3, 0x80000000u); }, kLayerType32Bit, true},
        {"half opacity", [](CMangaLayer& l) { l.setOpacity(128); }, kLayerType32Bit, true},
        {"hidden", [](CMangaLayer& l) { l.setVisible(false); }, kLayerType8Bit, true},
        {"multiply", [](CMangaLayer& l) { l.setBlendMode(kModeMul); }, kLayerType32Bit, true},
        {"clipping", [](CMangaLayer& l) { l.setClipping(true); }, kLayerType1Bit, true},
        {"protect alpha", [](CMangaLayer& l) { l.setProtectAlpha(true); }, kLayerType32Bit, true},
        {"red ink", [](CMangaLayer& l) { l.setColor(0xFFFF0000u); }, kLayerType8Bit, true},
        {"offset", [](CMangaLayer& l) { l.setOffset(1, 0); }, kLayerType32Bit, true},
        {"mask", [](CMangaLayer& l) { (void)l.createMask(0); }, kLayerType1Bit, true},
        {"64-bit", [](CMangaLayer&) {}, kLayerType64Bit, true},
        {"16-bit", [](CMangaLayer&) {}, kLayerType16Bit, true},
        {"folder", [](CMangaLayer&) {}, kLayerTypeFolder, true},
        {"vector", [](CMangaLayer&) {}, kLayerTypeVector, true},
    };
    for (const Case& c : cases) {
        TestDoc doc(8, 8);
        CMangaLayer& l = doc.add(c.type, L"only");
        // An unpainted colour layer is transparent and would need layer data whatever the edit
        // does. The fill also has to come before the edit, or it would paint over the transparent
        // pixel of that case.
        if (c.type == kLayerType32Bit)
            fill(l.grid32, TRect(0, 0, 8, 8), 0xFF000000u);
        c.edit(l);
        EXPECT_EQ(psdNeedsLayerData(*doc), c.needs) << c.what;
    }
    // Either of these layers alone could be a flat file; the second one makes the difference.
    TestDoc two(8, 8);
    two.add(kLayerType8Bit, L"a");
    two.add(kLayerType8Bit, L"b");
    EXPECT_TRUE(psdNeedsLayerData(*two));
}

TEST_F(PsdWriter, PaperIsWrittenAsABackgroundLayerAndTakenOutAgain)
{
    TestDoc doc(6, 4);
    // With the checkerboard off the document has a visible paper colour, which the writer turns
    // into a layer for the length of the save.
    doc->setCheckerBackground(false);
    doc->setBackgroundColor(0xFFFFFFFFu);
    CMangaLayer& a = doc.add(kLayerType8Bit, L"a");
    doc.add(kLayerType8Bit, L"b");
    a.grid8.setPixel(2, 2, 255);
    // One layer is current and the other merely selected, so the checks after the write can tell
    // both states apart.
    doc->layers().setActive(0);
    doc->layers().setSelected(1, true, false);
    ASSERT_TRUE(write(*doc));

    // The paper layer must be gone again, and with it the shift of the indexes by one. Otherwise
    // the user's document would change by being saved.
    EXPECT_EQ(doc->layerCount(), 2);
    EXPECT_EQ(doc->layerAt(0)->name(), L"a");
    EXPECT_EQ(doc->currentLayerIndex(), 0);
    EXPECT_TRUE(doc->isLayerFlagged(0));
    EXPECT_TRUE(doc->isLayerFlagged(1)) << "the selection stays as it was";

    const Listing l = listing();
    ASSERT_EQ(l.records.size(), 3u);
    EXPECT_EQ(l.records[0].legacyName, "BG");
    auto back = readBack();
    CMangaDoc& d = **back;
    // The reader keeps the paper as an ordinary layer, so a and b move up to the indexes 1 and 2.
    ASSERT_EQ(d.layerCount(), 3);
    EXPECT_EQ(d.layerAt(0)->grid32.getPixel(5, 3), 0xFFFFFFFFu);
    EXPECT_EQ(d.currentLayerIndex(), 1) << "the layer current before, not the paper";
    EXPECT_EQ(d.layerAt(1)->grid32.getPixel(2, 2), 0xFF000000u);
}

TEST_F(PsdWriter, EveryKindKeepsItsContent)
{
    TestDoc doc(20, 10);
    CMangaLayer& deep = doc.add(kLayerType64Bit, L"deep");
    // The high byte of a 16-bit part is what remains: 0x8080 gives 0x80 and 0x0101 gives 0x01, so
    // the pixel reads 0xFFFF8001.
    deep.grid64.setPixel(1, 1, makeColor64(0xFFFF, 0x8080, 0x0101, 0xFFFF));
    CMangaLayer& grey16 = doc.add(kLayerType16Bit, L"grey16");
    grey16.setColor(0xFF112233u);
    // 16-bit coverage is cut to its high byte as well: 0x8000 becomes alpha 0x80 over the layer's
    // own colour.
    grey16.grid16.setPixel(2, 2, 0x8000);
    CMangaLayer& pen = doc.add(kLayerTypePen, L"pen");
    pen.grid32.setPixel(3, 3, 0xFF445566u);
    CMangaLayer& text = doc.add(kLayerTypeText, L"text");
    text.textData().setPosition(5, 3);
    // The text's pixels count from its own position, so this one belongs at (5, 3) in the
    // document. Both the record's left and top edges and the pixel read back must include that
    // shift.
    text.grid32.setPixel(0, 0, 0xFF778899u);
    CMangaLayer& half = doc.add(kLayerType8Bit, L"halftone");
    half.setHalftone(kHalftoneCircle, 60, true);
    // The grey and the 1-bit grid are set at the same pixel; full coverage and a set bit both
    // stand for opaque ink there.
    half.grid8.setPixel(7, 7, 255);
    half.grid1.setPixel(7, 7, 1);
    ASSERT_TRUE(write(*doc));
    const Listing l = listing();
    ASSERT_EQ(l.records.size(), 5u);
    EXPECT_EQ(l.records[3].left, 5);
    EXPECT_EQ(l.records[3].top, 3);
    auto back = readBack();
    CMangaDoc& d = **back;
    EXPECT_EQ(d.layerAt(0)->grid32.getPixel(1, 1), 0xFFFF8001u);
    EXPECT_EQ(d.layerAt(1)->grid32.getPixel(2, 2), 0x80112233u);
    EXPECT_EQ(d.layerAt(2)->grid32.getPixel(3, 3), 0xFF445566u);
    EXPECT_EQ(d.layerAt(3)->grid32.getPixel(5, 3), 0xFF778899u) << "at the text's position";
    EXPECT_EQ(d.layerAt(4)->grid32.getPixel(7, 7), 0xFF000000u);
}

TEST_F(PsdWriter, ResourcesCarryThumbnailAndProfile)
{
    TestDoc doc(4, 4);
    doc.add(kLayerType32Bit, L"a").grid32.setPixel(0, 0, 0x80FF0000u);
    cmsHPROFILE profile = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    // The first call, without a buffer, just reports the size needed; the second fills the buffer.
    // The bytes are a copy, so the profile can be closed before they are used.
    ASSERT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
    Bytes srgb(size);
    ASSERT_TRUE(cmsSaveProfileToMem(profile, srgb.data(), &size));
    cmsCloseProfile(profile);
    ASSERT_TRUE(doc->colorManager()->setRgbProfileData(srgb.data(), srgb.size()));
    CImage32 thumb(3, 2);
    thumb.fill(0xFF00FF00u);
    ASSERT_TRUE(writePsd(path("out.psd"), *doc, TPsdWriteOption(), &thumb, encodeJpegInMemory, nullptr));
    const Listing l = listing();
    std::vector<int> ids;
    for (const auto& [id, data] : l.resources) {
        ids.push_back(id);
        if (id == kPsdResThumbnail) {
            // The checks below read up to data[29], so a shorter block has to end the test here.
            ASSERT_GT(data.size(), 30u);
            EXPECT_EQ(get32(data, 0), 1u);
            EXPECT_EQ(get32(data, 4), 3u);
            // Three pixels of 3 bytes are 9, rounded up to a multiple of four.
            EXPECT_EQ(get32(data, 12), 12u) << "row bytes";
            // A 28-byte header comes before the JPEG data, and this field gives the size of that
            // data alone.
            EXPECT_EQ(get32(data, 20), uint32_t(data.size() - 28));
            EXPECT_EQ(data[28], 0xFF);
            EXPECT_EQ(data[29], 0xD8) << "JPEG bytes follow";
        }
        if (id == kPsdResIccProfile) {
            EXPECT_EQ(data, srgb);
        }
    }
    // Compares the order as well as the set, so a resource that is added or moved has to be
    // entered here.
    EXPECT_EQ(ids, (std::vector<int>{kPsdResResolution, kPsdResTargetLayer, kPsdResThumbnail,
                                     kPsdResIccProfile}));
}

// 0 where the pixel's alpha is 0.
uint32_t cleared(uint32_t p)
{
    return p >> 24 ? p : 0u;
}

// The pixel's colour blended over white, its alpha kept, as the merged
// image stores it.
uint32_t overWhite(uint32_t p)
{
    const uint32_t a = p >> 24;
    uint32_t out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        // At alpha 128 a part of 255 stays 128 + 127 = 255 and a part of 0 becomes 127, so
        // 0x80FF0000 turns into 0x80FF7F7F. At alpha 0 the colour is plain white.
        const double c = double((p >> shift) & 0xFFu) * a / 255.0 + 255.0 - a;
        out |= uint32_t(std::lround(c)) << shift;
    }
    return out;
}

// Restores the thread switch and the pack group size when a test ends.
struct WriterSettingsScope {
    // The setter hands back the value it replaces, so this line sets 0 and keeps the former size
    // in one step. The object must exist before the first write, and its destructor also runs when
    // an ASSERT leaves the test early.
    int64_t groupBytes = setPsdPackGroupBytes(0);
    bool threads = isMultiThreadEnabled();
    ~WriterSettingsScope()
    {
        setPsdPackGroupBytes(groupBytes);
        setMultiThreadEnabled(threads);
    }
};

TEST_F(PsdWriter, StripsGroupsAndThreadsLeaveTheBytesAlone)
{
    // Taller than two 128-row strips and bands, with every pixel source and
    // a mask reaching past its layer's pixels.
    TestDoc doc(300, 270);
    // A fixed seed keeps the picture irregular but the same from run to run. The low bits of such
    // a generator repeat quickly, so they are shifted out.
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    CMangaLayer& paint = doc.add(kLayerType32Bit, L"paint");
    for (int y = 3; y < 265; ++y)
        for (int x = 7; x < 291; ++x)
            if ((x / 9 + y / 5) % 3 != 0) // runs, literals and gaps
                paint.grid32.setPixel(x, y, (next() % 3 ? 0xFF000000u : next() << 24) | (x / 3 + next() % 3) << 16
                                                | (y & 0xFF) << 8 | (x * y & 0xFF));
    CMangaLayer& ink = doc.add(kLayerType8Bit, L"ink");
    ink.setColor(0xFF2040C0u);
    ink.setBlendMode(kModeMul);
    for (int y = 100; y < 230; ++y)
        for (int x = 0; x < 300; x += 2)
            ink.grid8.setPixel(x, y, uint8_t(x + y));
    CMangaLayer& tone = doc.add(kLayerType1Bit, L"tone");
    for (int y = 0; y < 270; y += 3)
        for (int x = y % 7; x < 150; x += 5)
            tone.grid1.setPixel(x, y, 1);
    CMangaLayer& deep = doc.add(kLayerType64Bit, L"deep");
    for (int x = 0; x < 300; ++x)
        deep.grid64.setPixel(x, 140, makeColor64(0xFFFF, uint16_t(x * 200), 0x1234, 0x8000));
    CMangaLayer& masked = doc.add(kLayerType32Bit, L"masked");
    fill(masked.grid32, TRect(50, 20, 60, 200), 0xC0336699u);
    CLayerMask* mask = masked.createMask(0);
    ASSERT_NE(mask, nullptr);
    for (int y = 0; y < 260; ++y)
        for (int x = 40; x < 200; x += 3)
            mask->image.setPixel(x, y, uint16_t(y * 250));

    WriterSettingsScope settings;
    ASSERT_TRUE(write(*doc));
    // The file made with threads as configured and group size 0 is the measure for the variants
    // below. One setting is changed at a time and put back, so a difference names its cause.
    const Bytes reference = fileBytes(path("out.psd"));
    setPsdPackGroupBytes(1); // every record a group of its own
    ASSERT_TRUE(write(*doc));
    EXPECT_EQ(fileBytes(path("out.psd")), reference) << "one record a group";
    setPsdPackGroupBytes(settings.groupBytes);
    setMultiThreadEnabled(false);
    ASSERT_TRUE(write(*doc));
    EXPECT_EQ(fileBytes(path("out.psd")), reference) << "one thread";
    setMultiThreadEnabled(settings.threads);

    // The merged image is the composite blended over white (transparent
    // pixels white), in planes red, green, blue, alpha behind one table.
    CImageTile32 expected;
    ASSERT_TRUE(expected.resize(300, 270));
    TRenderOptions options;
    options.init();
    // The paper setting has to be taken from the document, or the composite would be made on a
    // different ground than the writer's.
    options.setBackground(*doc);
    ASSERT_TRUE(doc->compositor()->flattenToTiles(expected, options));
    const Listing l = listFile(reference);
    ASSERT_EQ(l.records.size(), 5u);
    CPsdInput in;
    // The input starts at the merged image, so its positions count from there, as the check at the
    // end of the planes expects.
    in.openMemory(reference.data() + l.mergedAt, reference.size() - l.mergedAt);
    uint8_t compression[2] = {};
    ASSERT_TRUE(in.read(compression, 2));
    // The field is big-endian, so its value, 1 for PackBits, is in the second byte.
    EXPECT_EQ(compression[1], 1);
    std::vector<uint16_t> table;
    // Four planes of 270 rows make 1080 counts, read in one go before the first packet.
    ASSERT_TRUE(psdReadByteCounts(in, table, 4 * 270));
    std::vector<uint32_t> merged(300 * 270, 0);
    static const int kShift[4] = {16, 8, 0, 24};
    for (int c = 0; c < 4; ++c)
        ASSERT_TRUE(psdDecodeRows(in, 300, 270, table, c, [&](int row, const uint8_t* b) {
            for (int x = 0; x < 300; ++x)
                merged[size_t(row) * 300 + size_t(x)] |= uint32_t(b[x]) << kShift[c];
        }));
    EXPECT_EQ(in.position(), int64_t(reference.size() - l.mergedAt)) << "the planes end the file";
    // Differences are counted and checked once, as a failing EXPECT for each of 81000 pixels would
    // bury the report.
    int wrong = 0;
    for (int y = 0; y < 270; ++y)
        for (int x = 0; x < 300; ++x)
            wrong += merged[size_t(y) * 300 + size_t(x)] != overWhite(expected.getPixel(x, y));
    EXPECT_EQ(wrong, 0);

    // Raw channels read back as the packed ones do.
    TPsdWriteOption raw;
    raw.compress = 0;
    ASSERT_TRUE(write(*doc, raw));
    auto back = readBack();
    CMangaDoc& d = **back;
    ASSERT_EQ(d.layerCount(), 5);
    wrong = 0;
    for (int y = 0; y < 270; ++y)
        for (int x = 0; x < 300; ++x) {
            wrong += cleared(paint.grid32.getPixel(x, y)) != cleared(d.layerAt(0)->grid32.getPixel(x, y));
            // Pixels without coverage are skipped, because the file need not keep a colour for
            // them.
            const int v = ink.grid8.getPixel(x, y);
            if (v)
                wrong += d.layerAt(1)->grid32.getPixel(x, y) != (uint32_t(v) << 24 | 0x2040C0u);
            wrong += (tone.grid1.getPixel(x, y) ? 0xFF000000u : 0u) != cleared(d.layerAt(2)->grid32.getPixel(x, y));
            // Cuts the 16-bit mask value to eight bits and widens it again: 64750 >> 8 is 252, and
            // 252 * 257 = 64764. The whole page is compared, including the parts outside the
            // layer's pixels.
            wrong += d.layerAt(4)->mask()->image.getPixel(x, y) != (mask->image.getPixel(x, y) >> 8) * 257;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(d.layerAt(3)->grid32.getPixel(10, 140), color64To32(deep.grid64.getPixel(10, 140)));
}

TEST_F(PsdWriter, FailedSaveLeavesThePreviousFile)
{
    TestDoc doc(64, 64);
    doc.add(kLayerType32Bit, L"a").grid32.setPixel(5, 5, 0x80123456u);
    doc.add(kLayerType32Bit, L"b");
    ASSERT_TRUE(write(*doc));
    const Bytes good = fileBytes(path("out.psd"));
    // The document now differs from the saved one, so a write that did get through would change
    // the file and be noticed.
    doc->layerAt(1)->grid32.setPixel(6, 6, 0xFF000000u);
    {
        // The merged image cannot be had: the write stops half way.
        CImageAllocFailScope fail(0);
        // The inner block ends the forced allocation failure right after this write, before the
        // checks that follow.
        EXPECT_FALSE(write(*doc));
    }
    EXPECT_EQ(fileBytes(path("out.psd")), good);
    const QStringList files = QDir(QString::fromStdWString(path(""))).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files, QStringList{QStringLiteral("out.psd")}) << "no temporary file stays behind";
    // The failed save must also leave the document with its own two layers.
    EXPECT_EQ(doc->layerCount(), 2);

    // One pixel over the 30000 that the format allows on a side. The refusal must come without
    // leaving a file of that name.
    TestDoc huge(30001, 1);
    huge.add(kLayerType32Bit, L"a");
    EXPECT_FALSE(writePsd(path("huge.psd"), *huge, TPsdWriteOption(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(QFile::exists(QString::fromStdWString(path("huge.psd"))));
    // The parent folder does not exist, so no output can be opened, and this too has to end in a
    // plain false.
    EXPECT_FALSE(writePsd(path("no/such/folder.psd"), *doc, TPsdWriteOption(), nullptr, nullptr, nullptr));
}

// A disk that takes no more: the output keeps the system's reason for the
// save's message, whether a large write or the buffer of small ones met it.
TEST(PsdOutputFull, AWriteThatFailsLeavesItsReason)
{
    // This Linux device accepts being opened but fails writes with ENOSPC; systems without it skip
    // the test.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    const struct {
        const char* name;
        bool (*write)(CPsdOutput& out);
    } cases[] = {
        {"one large write", [](CPsdOutput& out) { return out.writeZeros(size_t(1) << 20); }},
        {"small writes", [](CPsdOutput& out) {
             // Up to 400000 bytes in pieces of four. The error appears when collected bytes are
             // passed on, so an early call may succeed; the loop stops at the first one that
             // fails, and reaching the end counts as a missed error.
             for (int i = 0; i < 100000; ++i)
                 if (!out.writeU32(uint32_t(i)))
                     return false;
             return true;
         }},
    };
    for (const auto& c : cases) {
        QFile file(QStringLiteral("/dev/full"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.name;
        CPsdOutput out(&file);
        // Zero before the first write, so the code found afterwards comes from that write and is
        // not left over from the previous case.
        EXPECT_EQ(out.systemError(), 0) << c.name;
        EXPECT_FALSE(c.write(out)) << c.name;
        EXPECT_TRUE(out.failed()) << c.name;
        EXPECT_EQ(out.systemError(), ENOSPC) << c.name;
    }
}

} // namespace

} // namespace
} // namespace MARROWLARK_UNITY_ID
