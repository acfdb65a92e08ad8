// A unified eraser that erases through the document's layers hands the
// erase step the coverage of every enabled stroke: with one stroke its own,
// with several the union of theirs, so that no stroke that drew is lost.
#include "_manga/manga_doc.h"
#include "brush/brush_info.h"
#include "brush/dab_renderers_ribbon.h"
#include "brush/stroke_buffers.h"
#include "brush/stroke_engine.h"
#include "brush/stroke_raster.h"

#include <gtest/gtest.h>

using namespace vemo;

namespace {

int g_erasedPixels = 0;

void countErased(CStrokeEngine&, const CBrushInfo&, const TRect& region, const CImageTile16& cov)
{
    g_erasedPixels = 0;
    for (int y = region.y; y < region.bottom(); ++y)
        for (int x = region.x; x < region.right(); ++x)
            g_erasedPixels += cov.getPixel(x, y) != 0;
}

} // namespace

TEST(UnifiedEraseThrough, ErasesByTheUnionOfTheEnabledStrokes)
{
    TPartsBundle parts;
    CMangaDoc doc{&parts};
    doc.initNew(64, 64, kLayerType32Bit);
    CStrokeBuffers buffers;
    ASSERT_TRUE(buffers.resize(64, 64));
    CImageTile32 layer(64, 64), backup(64, 64);
    CStrokeEngine engine;
    engine.setKind(kBrushKindUnified);
    engine.setTarget(&doc, &layer, &backup, nullptr, &buffers);
    CBrushInfo brush;
    brush.resetUnified();
    brush.unified.setEraser(true);
    brush.unified.setEraseThrough(true);
    TDabColor colours;
    colours.initFromBrush(brush);
    // Stroke 0 covers the left columns, stroke 1 the right ones.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            (x < 20 ? buffers.coverage16[0] : buffers.coverage16[1]).setPixel(x, y, 40000);

    // The program's own step is put back afterwards for the tests after
    // this one.
    const TEraseThroughStep programStep = eraseThroughStep();
    setEraseThroughStep(&countErased);
    const TRect all(0, 0, 64, 64);
    compositeUnified(engine, brush, colours, all, kTarget32);
    EXPECT_EQ(g_erasedPixels, 20 * 64);
    brush.unified.stroke[1].setEnabled(true);
    compositeUnified(engine, brush, colours, all, kTarget32);
    EXPECT_EQ(g_erasedPixels, 64 * 64);
    setEraseThroughStep(programStep);
}
