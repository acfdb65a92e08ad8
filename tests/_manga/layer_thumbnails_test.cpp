#include "_manga/layer_thumbnails.h"

#include "_manga/doc_builder.h"

#include <gtest/gtest.h>

namespace vemo::test {
namespace {

// The layer's pixels and levels change without its thumbnail, as a stroke
// or an undo leaves them, and the change is counted.
void paintWithoutThumbnail(CMangaLayer& layer, uint32_t colour)
{
    layer.grid32.fill(colour);
    layer.updateCache(false);
    layer.markChanged();
}

TEST(ThumbnailWatch, RedrawsOnlyWhatChanged)
{
    CTestDoc doc({{k32, kTopLevel, 0}, {k32, kTopLevel, 0}, {k32, kTopLevel, kCurrent}});
    CThumbnailWatch watch;
    EXPECT_EQ(watch.refresh(*doc), 3) << "every layer once";
    EXPECT_EQ(watch.refresh(*doc), 0) << "nothing changed";

    paintWithoutThumbnail(doc.layer(1), 0xFF112233u);
    EXPECT_NE(doc.layer(1).thumb32.getPixel(2, 2), 0xFF112233u);
    EXPECT_EQ(watch.refresh(*doc), 1);
    EXPECT_EQ(doc.layer(1).thumb32.getPixel(2, 2), 0xFF112233u);
    EXPECT_EQ(watch.refresh(*doc), 0);

    CTestDoc other({{k32, kTopLevel, kCurrent}});
    EXPECT_EQ(watch.refresh(*other), 1) << "a new document is drawn whole";
    watch.forget();
    EXPECT_EQ(watch.refresh(*other), 1);
}

} // namespace
} // namespace vemo::test
