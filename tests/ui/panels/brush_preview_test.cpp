// The brush preview panel: how it splits its width between the size box and
// the stroke, the size box at the canvas's zoom, a click that gives the
// brush its stored size back, and the dock it follows.
#include "ui/panels/brushes/widget_brush_preview.h"

#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/builtin_brushes.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_control.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include "brush/brush_script.h"
#include "brush/paint_state.h"
#include "brush/stroke_raster.h"
#include "canvas/brush_preview.h"
#include "controls/brush_control.h"
#include "core/ui_utils.h"
#include "image/image32.h"
#include "support/unity_id.h"
#include "ui/app/first_paint.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtWidgets/QScrollBar>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <atomic>
#include <chrono>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BrushPreviewPanel : public ::testing::Test, uitest::WithApplication {
protected:
    CPaintState paint;
    WidgetBrushPreview panel{&paint};

    void show(int w, int h)
    {
        panel.resize(w, h);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
};

} // namespace

TEST_F(BrushPreviewPanel, SplitsItsWidthBetweenSizeBoxAndStroke)
{
    const struct {
        int w, h, box, stroke;
    } cases[] = {{300, 80, 80, 220}, {1000, 80, 80, 512}, {100, 200, 40, 60}};
    for (const auto& c : cases) {
        show(c.w, c.h);
        EXPECT_EQ(panel.sizeView().width, c.box) << c.w << "x" << c.h;
        EXPECT_EQ(panel.sizeView().height, c.h) << c.w << "x" << c.h;
        EXPECT_EQ(panel.strokeImage().width, c.stroke) << c.w << "x" << c.h;
        EXPECT_EQ(panel.view().width, c.w) << c.w << "x" << c.h;
    }
    // What neither image covers is mid grey.
    show(1000, 80);
    EXPECT_EQ(panel.view().getPixel(950, 40) & 0xFFFFFFu, 0x808080u);
}

TEST_F(BrushPreviewPanel, ShowsTheSizeAtTheCanvasZoom)
{
    show(500, 200); // a 200-pixel size box centred at (100, 100)
    paint.currentBrush().setRadius(50.0, true);
    paint.currentBrush().setMinRadius(0.5);
    const struct {
        double zoom;
        int x;
        uint32_t colour;
    } cases[] = {
        {2.0, 120, themePreviewStroke()},     {2.0, 130, themePreviewGrid()},
        {2.0, 145, themePreviewGrid()},       {2.0, 155, themePreviewBackground()},
        {1.0, 110, themePreviewStroke()},     {1.0, 120, themePreviewGrid()},
        {1.0, 130, themePreviewBackground()},
    };
    for (const auto& c : cases) {
        panel.setZoomSource([&c] { return c.zoom; });
        panel.updatePreview();
        EXPECT_EQ(panel.sizeView().getPixel(c.x, 100) & 0xFFFFFFu, c.colour & 0xFFFFFFu)
            << "zoom " << c.zoom << " at " << c.x;
    }
}

TEST_F(BrushPreviewPanel, AClickRestoresTheStoredSize)
{
    show(300, 80);
    int restored = 0;
    panel.setSizeRestored([&] {
        ++restored;
        EXPECT_DOUBLE_EQ(paint.currentBrush().curR, 30.0);
    });
    paint.currentBrush().setRadius(30.0, true);
    EXPECT_FALSE(panel.sizeMarked());
    paint.currentBrush().setCurrentRadius(12.0);
    EXPECT_TRUE(panel.sizeMarked());
    // While a canvas paints with the brush, the click leaves it alone.
    panel.setBusyCheck([] { return true; });
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(200, 40));
    EXPECT_DOUBLE_EQ(paint.currentBrush().curR, 12.0);
    EXPECT_EQ(restored, 0);
    panel.setBusyCheck(nullptr);
    QTest::mouseClick(&panel, Qt::RightButton, Qt::NoModifier, QPoint(200, 40));
    EXPECT_DOUBLE_EQ(paint.currentBrush().curR, 30.0);
    EXPECT_EQ(restored, 1);
    EXPECT_FALSE(panel.sizeMarked());
}

TEST_F(BrushPreviewPanel, FollowsTheDockItIsAttachedTo)
{
    CBrushListData list;
    addBuiltinBrushes(list);
    WidgetBrush dock(&list, &paint, {});
    dock.attachPreview(&panel);
    show(300, 80);
    const auto stroke = [this] {
        std::vector<uint32_t> px;
        for (int y = 0; y < panel.strokeImage().height; ++y)
            for (int x = 0; x < panel.strokeImage().width; ++x)
                px.push_back(panel.strokeImage().getPixel(x, y));
        return px;
    };
    ASSERT_TRUE(dock.brushList()->selectBrush(0));
    const std::vector<uint32_t> first = stroke();
    ASSERT_TRUE(dock.brushList()->selectBrush(3));
    EXPECT_NE(stroke(), first);
    // A size typed in the control panel marks the size box; a click on the
    // panel puts the stored size back in the control panel too.
    const double stored = paint.currentBrush().R;
    dock.brushControl()->sizeEdit()->clear();
    QTest::keyClicks(dock.brushControl()->sizeEdit(), QString::number(stored + 7.0));
    EXPECT_TRUE(panel.sizeMarked());
    QTest::mouseClick(&panel, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_FALSE(panel.sizeMarked());
    EXPECT_EQ(dock.brushControl()->sizeEdit()->text(), QString::fromStdString(brushSizeText(stored)));
}

TEST_F(BrushPreviewPanel, TheListDrawsStrokesOnlyForRowsInView)
{
    CBrushListData list;
    for (int round = 0; round < 13; ++round)
        addBuiltinBrushes(list); // above 500 entries
    WidgetBrushList view(&list, &paint);
    view.resize(200, 6 * WidgetBrushList::iconSize().height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    const int seen = view.drawnIconCount();
    EXPECT_GT(seen, 0);
    EXPECT_LT(seen, 20);
    EXPECT_FALSE(view.entryIcon(0).isNull());
    EXPECT_TRUE(view.entryIcon(list.count()).isNull());
    // Scrolled to its end, the list draws the last rows too.
    view.scrollToBottom();
    view.viewport()->repaint();
    EXPECT_GT(view.drawnIconCount(), seen);
    EXPECT_LT(view.drawnIconCount(), 40);
}

// Large rows show a stroke five rows wide and one high; scrolling through a
// long list keeps at most the 128 strokes last drawn.
TEST_F(BrushPreviewPanel, LargeRowsKeepABoundedNumberOfRowHighStrokes)
{
    CBrushListData list;
    for (int round = 0; round < 13; ++round)
        addBuiltinBrushes(list); // above 500 entries
    WidgetBrushList view(&list, &paint);
    view.setLargeRows(true);
    const int row = CBrushListView::modeRowHeight(1);
    view.resize(300, 6 * row);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.entryIcon(0).size(), QSize(5 * row, row));
    for (int step = 0; step < 40; ++step) {
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + 5 * row);
        view.viewport()->repaint();
    }
    EXPECT_GT(view.drawnIconCount(), 100) << "the rows scrolled past drew their strokes";
    EXPECT_LE(view.drawnIconCount(), CBrushThumbSlots::kSlots);
}

namespace {

std::vector<uint32_t> pixelsOf(const CImage32& image)
{
    std::vector<uint32_t> px;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            px.push_back(image.getPixel(x, y));
    return px;
}

// Ends a hold a failing check left on, so later tests draw at once.
struct THoldGuard {
    ~THoldGuard() { releaseFirstPaintHold(); }
};

} // namespace

// The eraser through all layers has no layers in a picture: its preview and
// its list row show the stroke it erases from the ground, as without the
// switch, not an untouched ground.
TEST_F(BrushPreviewPanel, TheEraserThroughAllLayersStillShowsItsStroke)
{
    ASSERT_NE(eraseThroughStep(), nullptr) << "the program's erase-through step is what blanked the pictures";
    CBrushListData erasers;
    createDefaultErasers(erasers);
    WidgetBrushList view(&erasers, &paint);
    view.resize(200, 6 * view.rowHeight());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    show(300, 80);
    ASSERT_TRUE(view.selectBrush(0));
    CImage32 ground;
    ASSERT_TRUE(ground.resize(panel.strokeImage().width, panel.strokeImage().height));
    fillBrushPreviewGround(ground);
    CBrushInfo& eraser = *erasers.at(0);
    ASSERT_FALSE(eraser.isEraseThrough());
    panel.refresh();
    const std::vector<uint32_t> alone = pixelsOf(panel.strokeImage());
    const std::vector<uint32_t> rowAlone = pixelsOf(*view.entryStroke(0));
    ASSERT_NE(alone, pixelsOf(ground)) << "the eraser's preview shows a stroke";

    eraser.options.value[0] = 1; // "All Layers"
    ASSERT_TRUE(eraser.isEraseThrough());
    panel.refresh();
    EXPECT_EQ(pixelsOf(panel.strokeImage()), alone);
    view.relayout();
    ASSERT_NE(view.entryStroke(0), nullptr);
    EXPECT_EQ(pixelsOf(*view.entryStroke(0)), rowAlone);
}

// A row's stroke is drawn in the theme's colours: a change of theme while
// the list shows draws it again in the new one, both ways.
TEST_F(BrushPreviewPanel, TheListsStrokesFollowAChangeOfTheme)
{
    CBrushListData list;
    addBuiltinBrushes(list);
    WidgetBrushList view(&list, &paint);
    view.resize(200, 6 * WidgetBrushList::iconSize().height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto fresh = [&list] {
        CImage32 image;
        EXPECT_TRUE(image.resize(WidgetBrushList::iconSize().width(), WidgetBrushList::iconSize().height()));
        (void)renderBrushListIcon(*list.at(0), image, 0);
        return pixelsOf(image);
    };
    const std::vector<uint32_t> light = fresh();
    ASSERT_NE(view.entryStroke(0), nullptr);
    ASSERT_EQ(pixelsOf(*view.entryStroke(0)), light);
    struct TLightAgain {
        ~TLightAgain() { setDarkTheme(false); }
    } lightAgain;
    for (const bool dark : {true, false}) {
        setDarkTheme(dark);
        view.viewport()->repaint();
        const CImage32* shown = view.entryStroke(0);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(pixelsOf(*shown), fresh()) << (dark ? "dark" : "light again");
        if (dark) {
            EXPECT_NE(pixelsOf(*shown), light) << "the dark theme draws the stroke in other colours";
        }
    }
}

// At the program's start the preview's stroke and the list's row strokes
// wait for the first paint, and come as soon as it has been: the preview
// then holds the very stroke it draws without waiting.
TEST_F(BrushPreviewPanel, AtTheStartTheStrokesComeRightAfterTheFirstPaint)
{
    CBrushListData list;
    addBuiltinBrushes(list);
    THoldGuard guard;
    holdUntilFirstPaint();
    WidgetBrush dock(&list, &paint, {});
    dock.attachPreview(&panel);
    dock.resize(240, 600);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    show(300, 80);
    ASSERT_TRUE(dock.brushList()->selectBrush(3));
    QCoreApplication::processEvents();

    EXPECT_TRUE(panel.strokeDue());
    CImage32 ground;
    ASSERT_TRUE(ground.resize(panel.strokeImage().width, panel.strokeImage().height));
    fillBrushPreviewGround(ground);
    EXPECT_EQ(pixelsOf(panel.strokeImage()), pixelsOf(ground)) << "the ground alone before the paint";
    EXPECT_EQ(dock.brushList()->drawnIconCount(), 0);

    releaseFirstPaintHold();
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.strokeDue());
    CImage32 drawn;
    ASSERT_TRUE(drawn.resize(panel.strokeImage().width, panel.strokeImage().height));
    (void)renderBrushPreview(paint.currentBrush(), drawn, 0);
    EXPECT_NE(pixelsOf(drawn), pixelsOf(ground));
    EXPECT_EQ(pixelsOf(panel.strokeImage()), pixelsOf(drawn));
    EXPECT_GT(dock.brushList()->drawnIconCount(), 0) << "the rows in view drew their strokes";
}

namespace {

// The steady clock, counting how often the scripts' sandbox reads it.
std::atomic<int> g_previewClockReads{0};
int64_t countingClock()
{
    ++g_previewClockReads;
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Short script time limits and the counting clock for one test, and a
// script folder of its own.
struct TScriptLimitsGuard {
    TScriptTimeLimits saved = scriptTimeLimits();
    QTemporaryDir folder;
    TScriptLimitsGuard()
    {
        TScriptTimeLimits limits;
        limits.callMs = 100;
        limits.previewMs = 200;
        setScriptTimeLimits(limits);
        setScriptClock(&countingClock);
        clearScriptTimeOuts();
        setBrushScriptFolder((folder.path() + "/").toStdWString());
    }
    ~TScriptLimitsGuard()
    {
        setBrushScriptFolder(std::wstring());
        setScriptClock(nullptr);
        setScriptTimeLimits(saved);
        clearScriptTimeOuts();
    }
    void write(const QString& name, const QByteArray& text)
    {
        QFile f(folder.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

} // namespace

// A brush whose script would run for minutes in the C library is chosen in
// the brush dock: its preview and list row draw on the interface thread
// under the scripts' time limits, so a timer there keeps ticking; the
// script is marked, and the preview leaves it alone until it is edited.
TEST_F(BrushPreviewPanel, AHostileScriptNeverHoldsTheInterface)
{
    TScriptLimitsGuard limits;
    const QByteArray scripts[] = {
        "function main( x, y, p ) while true do local s = string.rep( 'x', 1e6 ) end end\n",
        "local t = {} for i = 1, 300000 do t[i] = -i end\n"
        "function main( x, y, p ) while true do table.sort( t ) end end\n",
        "while true do local s = string.rep( 'x', 1e6 ) .. 'y' end\n",
    };
    CBrushListData list;
    addBuiltinBrushes(list);
    std::vector<int> entries;
    for (size_t i = 0; i < std::size(scripts); ++i) {
        const QString name = QStringLiteral("hostile%1.bs").arg(i);
        limits.write(name, scripts[i]);
        CBrushInfo brush;
        brush.setScriptKind();
        brush.options.setScriptFile(name.toStdWString());
        entries.push_back(list.insert(brush));
    }
    WidgetBrush dock(&list, &paint, {});
    dock.attachPreview(&panel);
    dock.resize(240, 600);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock));
    show(300, 80);

    int ticks = 0;
    qint64 longestGap = 0;
    QElapsedTimer sinceTick;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    sinceTick.start();
    timer.start(10);
    for (size_t i = 0; i < entries.size(); ++i) {
        bool chosen = false;
        QTimer::singleShot(0, [&] {
            chosen = dock.brushList()->selectBrush(entries[i]);
            sinceTick.restart();
        });
        const int before = ticks;
        // Generous against the 200 ms limit: only a script run without
        // bound keeps the ticks from coming.
        ASSERT_TRUE(QTest::qWaitFor([&] { return chosen && ticks >= before + 5; }, 60000)) << i;
        EXPECT_TRUE(scriptTimedOut(paint.currentBrush())) << i;
        g_previewClockReads = 0;
        panel.refresh();
        EXPECT_LE(g_previewClockReads.load(), 1) << i << ": the marked script is not run again";
    }
    EXPECT_LT(longestGap, 20000) << "the interface thread was held";

    // Once edited, the script is drawn again.
    limits.write(QStringLiteral("hostile0.bs"),
                 "function main( x, y, p ) bs_ellipse( x, y, 4, 4, 0, bs_fore() ) end\n");
    ASSERT_TRUE(dock.brushList()->selectBrush(entries[0]));
    EXPECT_FALSE(scriptTimedOut(paint.currentBrush()));
    g_previewClockReads = 0;
    panel.refresh();
    EXPECT_GT(g_previewClockReads.load(), 1);
}
} // namespace
} // namespace MARROWLARK_UNITY_ID
