// The playback preview's rules against a clock of the test's own: a frame
// edited within the last second is held, an edit of the base frame drops the
// kept frames only once it has rested a second, and a new document is never
// shown from the frames kept for one that lay at the same address.
#include "ui/dialogs/onion/dialog_onion_play.h"

#include "_manga/layer_property.h"
#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/timer.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>

#include <cstdint>
#include <memory>
#include <new>

namespace {

class OnionPlayback : public ::testing::Test, public uitest::WithApplication {
protected:
    // A document of layers frame layers, or none.
    void makeDoc(int layers)
    {
        doc = std::make_unique<vemo::CMangaDoc>(&parts);
        doc->initNew(40, 20, vemo::kLayerType32Bit);
        for (int i = 1; i < layers; ++i) {
            int pos = i - 1;
            ASSERT_TRUE(doc->addLayer32(pos, false, false));
        }
    }

    // The preview sized, its box taken as a settled resize takes it.
    void sizePreview()
    {
        preview.resize(64, 32);
        preview.markResized();
        now += 1000;
        preview.idleResize();
    }

    // The clock set to ms after the layer's last edit.
    void afterEdit(const vemo::CMangaLayer& layer, int64_t ms) { now = layer.changeTime() + ms; }

    vemo::TPartsBundle parts;
    std::unique_ptr<vemo::CMangaDoc> doc;
    int64_t now = vemo::elapsedMs() + 100000;
    TPlaybackSource source{[this] { return doc.get(); }, nullptr, [this] { return now; }};
    WidgetOnionFrame preview{source, nullptr};
};

TEST_F(OnionPlayback, AFrameEditedInTheLastSecondIsHeldUndrawn)
{
    makeDoc(2);
    sizePreview();
    ASSERT_TRUE(preview.renderNext(false));
    preview.advance();
    const QImage first = preview.frameImage();
    ASSERT_FALSE(first.isNull());

    vemo::CMangaLayer& edited = *doc->layerAt(1);
    edited.markChanged();
    for (const int64_t ms : {0, 500, 999}) {
        SCOPED_TRACE(ms);
        afterEdit(edited, ms);
        EXPECT_FALSE(preview.renderNext(false));
        EXPECT_EQ(preview.playPosition(), 1) << "the play position stays on the edited frame";
        EXPECT_EQ(preview.frameImage(), first) << "nothing drawn";
        EXPECT_EQ(preview.keptFrames(), 1);
    }
    afterEdit(edited, 1000);
    EXPECT_TRUE(preview.renderNext(false)) << "a rested edit plays on";
    EXPECT_EQ(preview.keptFrames(), 2);
}

TEST_F(OnionPlayback, AnEditOfTheBaseFrameDropsTheKeptFramesOnceItHasRested)
{
    makeDoc(3);
    doc->anime()->baseLayer = 1;
    sizePreview();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(preview.renderNext(false));
        preview.advance();
    }
    ASSERT_EQ(preview.keptFrames(), 2) << "two frames over the base";
    ASSERT_TRUE(preview.shownFromCache());

    vemo::CMangaLayer& base = *doc->layerAt(0);
    base.markChanged();
    afterEdit(base, 1000);
    ASSERT_TRUE(preview.renderNext(false));
    EXPECT_EQ(preview.keptFrames(), 2) << "the base is still being edited";
    EXPECT_TRUE(preview.shownFromCache());
    preview.advance();

    afterEdit(base, 1001);
    ASSERT_TRUE(preview.renderNext(false));
    EXPECT_FALSE(preview.shownFromCache());
    EXPECT_EQ(preview.keptFrames(), 1) << "only the frame drawn since";
    EXPECT_EQ(preview.playPosition(), 0) << "playing starts over";

    preview.advance();
    ASSERT_TRUE(preview.renderNext(false));
    preview.advance();
    ASSERT_TRUE(preview.renderNext(false));
    EXPECT_TRUE(preview.shownFromCache()) << "the settled base clears once";
}

TEST_F(OnionPlayback, ANewDocumentWhereAClosedOneLayIsNotShownFromItsFrames)
{
    // Both documents in one place, so the second has the first's address.
    alignas(vemo::CMangaDoc) unsigned char place[sizeof(vemo::CMangaDoc)];
    vemo::CMangaDoc* here = nullptr;
    TPlaybackSource fixed{[&here] { return here; }, nullptr, [this] { return now; }};
    WidgetOnionFrame frames(fixed, nullptr);
    frames.resize(64, 32);
    frames.markResized();
    now += 1000;
    frames.idleResize();

    // Colours that read the same in either channel order.
    const uint32_t colors[] = {0xFF00FF00u, 0xFFFF00FFu};
    for (const uint32_t color : colors) {
        here = new (place) vemo::CMangaDoc(&parts);
        here->initNew(40, 20, vemo::kLayerType32Bit);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                here->layerAt(0)->grid32.setPixel(x, y, color);
        ASSERT_TRUE(frames.renderNext(false));
        EXPECT_FALSE(frames.shownFromCache());
        const QImage shown = frames.frameImage();
        EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), color);
        here->~CMangaDoc();
    }
    here = nullptr;
    EXPECT_FALSE(frames.renderNext(false));
}

// The player ticks only while it shows: once hidden it must not wake the
// idle program, and showing it again plays on.
TEST_F(OnionPlayback, ThePlayerTicksOnlyWhileItShows)
{
    DialogOnionPlay player(source, nullptr);
    EXPECT_FALSE(player.timer()->isActive()) << "not yet shown";
    player.show();
    EXPECT_TRUE(player.timer()->isActive());
    player.hide();
    EXPECT_FALSE(player.timer()->isActive()) << "hidden";
    player.show();
    EXPECT_TRUE(player.timer()->isActive());
}

TEST_F(OnionPlayback, PausedThePlayerTicksOnlyUntilThePreviewHasTakenItsSize)
{
    DialogOnionPlay player(source, nullptr);
    player.show();
    player.playBox()->setChecked(false);
    ASSERT_TRUE(player.preview()->needsResize());
    EXPECT_TRUE(player.timer()->isActive()) << "a resize is still to be taken";
    now += 1000;
    player.timerAnim();
    EXPECT_FALSE(player.preview()->needsResize());
    EXPECT_FALSE(player.timer()->isActive()) << "paused with nothing left to do";
    player.resize(player.width() + 40, player.height());
    EXPECT_TRUE(player.timer()->isActive()) << "a new size to take";
    now += 1000;
    player.timerAnim();
    EXPECT_FALSE(player.timer()->isActive());
    player.playBox()->setChecked(true);
    EXPECT_TRUE(player.timer()->isActive());
}

} // namespace
