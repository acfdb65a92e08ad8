// The levels dialog's histograms of the current layer: by the layer's kind,
// and of a folder from what it shows.
#include "commands/histogram_command.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "history/history_fixture.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace vemo {
// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

uint64_t total(const THistogram& h) { return std::accumulate(h, h + 256, uint64_t(0)); }

struct TDoc {
    TPartsBundle parts;
    std::unique_ptr<CMangaDoc> doc;

    TDoc()
    {
        doc = std::make_unique<CMangaDoc>(&parts);
        doc->setSize(300, 200);
    }
    CMangaLayer* add(int kind, int id)
    {
        CMangaLayer* layer = test::newLayer(*doc, kind, id);
        (void)doc->layers().insert(layer, doc->layerCount());
        return layer;
    }
};

TEST(HistogramCommand, EachKindCountsItsOwnWay)
{
    TDoc d;
    CMangaLayer* colour = d.add(kLayerType32Bit, 1);
    colour->grid32.setPixel(5, 5, 0xFFFF0000u);
    CMangaLayer* grey = d.add(kLayerType8Bit, 2);
    grey->grid8.fill(40);
    CMangaLayer* folder = d.add(kLayerTypeFolder, 3);
    folder->setBlendMode(0);
    colour->setParentId(3);
    (void)d.add(kLayerType1Bit, 4);

    TLayerHistograms h;
    d.doc->setCurrentLayer(0);
    ASSERT_TRUE(updateHistogramWidget(*d.doc, h));
    EXPECT_EQ(h.depth, 32);
    EXPECT_EQ(h.combined[255], 1u);
    EXPECT_EQ(h.combined[0], 2u);
    EXPECT_EQ(total(h.combined), 3u);
    EXPECT_EQ(h.red[255], 1u);
    EXPECT_EQ(h.green[0], 1u);
    EXPECT_EQ(h.blue[0], 1u);

    // Grey layers fill the combined array alone, every tile whole.
    d.doc->setCurrentLayer(1);
    ASSERT_TRUE(updateHistogramWidget(*d.doc, h));
    EXPECT_EQ(h.depth, 8);
    EXPECT_EQ(h.combined[40], 3u * 2u * 16384u);
    EXPECT_EQ(total(h.red) + total(h.green) + total(h.blue), 0u);

    // A folder counts what it shows: the red pixel of the layer inside it.
    d.doc->setCurrentLayer(2);
    ASSERT_TRUE(updateHistogramWidget(*d.doc, h));
    EXPECT_EQ(h.depth, 32);
    EXPECT_EQ(h.red[255], 1u);
    EXPECT_EQ(total(h.red), 1u);
    EXPECT_EQ(h.combined[0], 2u);

    // 1-bit layers have none, and nothing of the last count is left.
    d.doc->setCurrentLayer(3);
    EXPECT_FALSE(updateHistogramWidget(*d.doc, h));
    EXPECT_EQ(h.depth, 0);
    EXPECT_EQ(total(h.combined) + total(h.red), 0u);
}

TEST(HistogramCommand, PlotsByDepth)
{
    TLayerHistograms h;
    EXPECT_TRUE(renderHistogramImage(h, 64, 16, 0, 255, false).isNull());
    h.depth = 8;
    h.combined[0] = 10;
    const QImage light = renderHistogramImage(h, 256, 16, 0, 255, false);
    const QImage dark = renderHistogramImage(h, 256, 16, 0, 255, true);
    ASSERT_EQ(light.size(), QSize(256, 16));
    // Bin 0 is a full bar in column 0; the other columns show the ground.
    EXPECT_EQ(light.pixel(0, 0), 0xFFA0A0A0u);
    EXPECT_EQ(light.pixel(100, 0), 0xFFFFFFFFu);
    EXPECT_EQ(dark.pixel(100, 0), 0xFF404040u);
    // Colour histograms are drawn over dark grey, each channel added.
    h.depth = 32;
    h.red[255] = 4;
    const QImage rgb = renderHistogramImage(h, 256, 16, 0, 255, false);
    EXPECT_EQ(rgb.pixel(100, 0), 0xFF404040u);
    EXPECT_NE(rgb.pixel(255, 15), 0xFF404040u);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
} // namespace vemo
