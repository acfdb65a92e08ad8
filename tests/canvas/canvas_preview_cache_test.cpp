// The time-lapse recorder: frames only when the picture changed and time
// passed, the picture fitted and centred on dark grey, the closing frame,
// and a recording whose file cannot be made refused at its start.
#include "canvas/canvas_preview_cache.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "formats/png/png_reader.h"

#include "support/canvas_app_services.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>

namespace vemo {
namespace {

// Drives the recorder against a real canvas core with a clock the tests move by hand, so frame
// timing doesn't depend on the machine's speed. A test calls makeCore first, starts a recording
// with save, then alternates paint, steps of now and refresh. Where a finished file is needed,
// flush or a second save closes it and readApngInfo reads it back.
class PreviewRecorder : public TempFolderTest {
protected:
    void makeCore(int w, int h)
    {
        core = std::make_unique<CCanvasCore>(&app);
        ASSERT_TRUE(core->isValid());
        ASSERT_TRUE(core->initDocument32(w, h, 0));
        core->setViewSize(400, 300);
        // The lambda reads the member on each call, so adding to now in a test is all it takes for
        // time to pass.
        recorder.setClock([this] { return now; });
    }
    // A block large enough to show at every preview scale.
    void paint(int x, int y, uint32_t colour)
    {
        for (int dy = 0; dy < 32; ++dy)
            for (int dx = 0; dx < 32; ++dx)
                core->document()->layerAt(0)->grid32.setPixel(x + dx, y + dy, colour);
        // The pixels went straight into the grid, so the reduced levels are rebuilt from it and
        // the change is counted by hand.
        core->document()->layerAt(0)->mip32.rebuildFull();
        core->document()->incChangeCount();
    }

    // The core is built on the address of app, so app is declared first and destroyed after it.
    test::CCanvasServices app;
    std::unique_ptr<CCanvasCore> core;
    CCanvasPreviewCache recorder;
    int64_t now = 100000;
};

TEST_F(PreviewRecorder, FramesComeOnlyForChangesAndNotTooSoon)
{
    makeCore(300, 100);
    const std::wstring file = path("lapse.png");
    ASSERT_TRUE(recorder.save(file, 72, 72, 15, false));
    EXPECT_TRUE(recorder.refresh(*core));
    paint(10, 10, 0xFFFF0000u);
    now += 50;
    EXPECT_FALSE(recorder.refresh(*core)) << "50 ms after the last is too soon at 15 per second";
    // 15 frames per second leave about 66.7 ms between frames. The refused call at 50 ms neither
    // restarts that wait nor loses the change: at 70 ms the painted block is captured.
    now += 20;
    EXPECT_TRUE(recorder.refresh(*core));
    now += 100;
    EXPECT_FALSE(recorder.refresh(*core)) << "nothing changed";
    // The 300 x 100 picture is 72 x 24, centred on dark grey.
    EXPECT_EQ(recorder.frame().getPixel(36, 0), 0xFF202020u);
    // The scale is 72 / 300 = 0.24, so the picture is 24 rows high with (72 - 24) / 2 = 24 grey
    // rows above it. It fills rows 24 to 47, which makes 23 and 48 the grey rows that touch it.
    EXPECT_EQ(recorder.frame().getPixel(36, 23), 0xFF202020u);
    EXPECT_NE(recorder.frame().getPixel(36, 36), 0xFF202020u);
    EXPECT_EQ(recorder.frame().getPixel(36, 48), 0xFF202020u);
    ASSERT_TRUE(recorder.flush());
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.flush()) << "nothing to end";

    // plays starts at -1 so that the 0 expected below, endless looping in an APNG, must come from
    // the file.
    int w = 0, h = 0, frames = 0, plays = -1;
    ASSERT_TRUE(readApngInfo(file, w, h, frames, plays));
    EXPECT_EQ(w, 72);
    EXPECT_EQ(h, 72);
    EXPECT_EQ(frames, 3) << "two captures and the closing second";
    EXPECT_EQ(plays, 0);
    // Two captures of 1/15 s each and a closing frame of one second.
    EXPECT_NEAR(apngDuration(file), 2.0 / 15 + 1.0, 1e-9);
}

TEST_F(PreviewRecorder, AnUnchangedDocumentRecordsItsFrameAndTheClosingOne)
{
    makeCore(64, 64);
    const std::wstring file = path("still.png");
    ASSERT_TRUE(recorder.save(file, 0, 5000, 15, false));
    // The requested 0 by 5000 is brought into range on each side separately, without keeping
    // proportions.
    EXPECT_EQ(recorder.frame().width, 1);
    EXPECT_EQ(recorder.frame().height, 2048);
    for (int i = 0; i < 5; ++i) {
        (void)recorder.refresh(*core);
        // 100 ms is longer than the frame interval, so only the lack of changes can hold back the
        // later four frames.
        now += 100;
    }
    ASSERT_TRUE(recorder.flush());
    int w = 0, h = 0, frames = 0, plays = 0;
    ASSERT_TRUE(readApngInfo(file, w, h, frames, plays));
    EXPECT_EQ(frames, 2);
}

TEST_F(PreviewRecorder, ARecordingWhoseFileCannotBeMadeDoesNotStart)
{
    makeCore(64, 64);
    EXPECT_FALSE(recorder.save(path("missing/lapse.png"), 72, 72, 15, false));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.refresh(*core));

    // A second start ends the first recording complete.
    ASSERT_TRUE(recorder.save(path("first.png"), 8, 8, 15, false));
    EXPECT_TRUE(recorder.refresh(*core));
    // No flush comes before this save, so the closing frame in first.png has to come from save
    // itself: one capture and the closing one make 2.
    ASSERT_TRUE(recorder.save(path("second.png"), 8, 8, 15, false));
    int w = 0, h = 0, frames = 0, plays = 0;
    EXPECT_TRUE(readApngInfo(path("first.png"), w, h, frames, plays));
    EXPECT_EQ(frames, 2);
}

TEST(AreaResample, AveragesDownAndRepeatsUp)
{
    CImage32 source(4, 2);
    source.fill(0xFF000000u);
    source.setPixel(0, 0, 0xFFFFFFFFu);
    source.setPixel(1, 0, 0xFFFFFFFFu);
    CImage32 half;
    ASSERT_TRUE(areaResample32(source, 2, 1, half));
    // This pixel averages a 2 by 2 block of two white and two black pixels: 510 / 4 = 127.5,
    // rounded up to 0x80.
    EXPECT_EQ(half.getPixel(0, 0), 0xFF808080u);
    EXPECT_EQ(half.getPixel(1, 0), 0xFF000000u);
    CImage32 doubled;
    ASSERT_TRUE(areaResample32(source, 8, 4, doubled));
    // At double size, columns 2 and 3 repeat source column 1 and column 4 starts source column 2,
    // so the edge stays sharp with no blended pixel.
    EXPECT_EQ(doubled.getPixel(3, 1), 0xFFFFFFFFu);
    EXPECT_EQ(doubled.getPixel(4, 1), 0xFF000000u);
}

} // namespace
} // namespace vemo
