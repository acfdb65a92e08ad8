// The eraser tool as a painter meets it: its tool-bar button and its key
// bring the eraser list into the brush dock, a drawing tool brings the
// brush list back, each list keeps its own current entry across switches
// and restarts, and a stroke with the eraser takes paint away instead of
// laying the foreground colour down.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/tool_state.h"
#include "brush/brush_info.h"
#include "brush/paint_state.h"
#include "canvas/canvas_view.h"
#include "core/timer.h"
#include "ui/actions/action_registry.h"
#include "ui/app/app_state.h"
#include "ui/app/command_guards.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/mainwindow/main_window_fixture.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_bottom.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QToolBar>

#include <memory>
#include <string>

namespace {

class EraserTool : public mwtest::PrivateFolders {
protected:
    void TearDown() override
    {
        // The paint state outlives the windows; the next test starts drawing
        // with the brush tool again.
        AppState::instance()->toolState()->setBrush();
    }

    static void start(MainWindow& window)
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    static void clickToolButton(MainWindow& window, const char* id)
    {
        QAction* action = window.actionRegistry()->action(QLatin1String(id));
        ASSERT_NE(action, nullptr) << id;
        auto* bar = window.findChild<QToolBar*>(QStringLiteral("ToolBar"));
        ASSERT_NE(bar, nullptr);
        QWidget* button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static WidgetBrushList& panel(MainWindow& window) { return *window.docks()->brushPanel()->brushList(); }
    static const vemo::CBrushInfo* drawing() { return &AppState::instance()->paintState()->currentBrush(); }
    // The names the dock's rows show, in order.
    static std::string rows(const WidgetBrushList& list)
    {
        QStringList names;
        for (int row = 0; row < list.count(); ++row)
            names << list.item(row)->text();
        return names.join(QLatin1Char('|')).toStdString();
    }
    static std::string names(const CBrushListData& list)
    {
        QStringList out;
        for (int i = 0; i < list.count(); ++i)
            out << QString::fromStdWString(list.at(i)->name);
        return out.join(QLatin1Char('|')).toStdString();
    }
};

TEST_F(EraserTool, TheButtonAndTheKeyShowTheEraserListAndEachListKeepsItsEntryAcrossRestarts)
{
    {
        MainWindow window;
        start(window);
        CBrushListData& brushes = window.docks()->brushes();
        CBrushListData& erasers = window.docks()->erasers();
        ASSERT_EQ(erasers.count(), 7);
        ASSERT_TRUE(panel(window).selectBrush(2));
        const std::string brushRows = rows(panel(window));

        clickToolButton(window, "eraserToolAction");
        ASSERT_TRUE(AppState::instance()->toolState()->isEraser());
        EXPECT_EQ(panel(window).list(), &erasers);
        EXPECT_EQ(rows(panel(window)), names(erasers));
        EXPECT_EQ(drawing(), erasers.current());
        EXPECT_TRUE(drawing()->isErase());
        ASSERT_TRUE(panel(window).selectBrush(4));

        clickToolButton(window, "brushToolAction");
        EXPECT_EQ(panel(window).list(), &brushes);
        EXPECT_EQ(rows(panel(window)), brushRows);
        EXPECT_EQ(drawing(), brushes.at(2));

        QTest::keyClick(&window, Qt::Key_E);
        ASSERT_TRUE(AppState::instance()->toolState()->isEraser());
        EXPECT_EQ(drawing(), erasers.at(4));
        // The dot pen shows the brush list too, and draws with its own
        // brush, whichever entry is chosen.
        clickToolButton(window, "dotToolAction");
        EXPECT_EQ(panel(window).list(), &brushes);
        EXPECT_EQ(drawing(), &AppState::instance()->paintState()->dotBrush);
        clickToolButton(window, "eraserToolAction");
        ASSERT_TRUE(window.close());
    }
    AppState::instance()->toolState()->setBrush();
    MainWindow again;
    start(again);
    QTest::keyClick(&again, Qt::Key_E);
    EXPECT_EQ(again.docks()->erasers().currentIndex(), 4);
    EXPECT_EQ(drawing(), again.docks()->erasers().at(4));
    clickToolButton(again, "brushToolAction");
    EXPECT_EQ(again.docks()->brushes().currentIndex(), 2);
    EXPECT_EQ(drawing(), again.docks()->brushes().at(2));
}

// While a stroke may still be drawn the brush in use stays: the painting
// tools refuse to switch.
TEST_F(EraserTool, WhileAStrokeIsDrawnThePaintingToolsStay)
{
    MainWindow window;
    start(window);
    window.docks()->brushPanel()->setBusyCheck([] { return true; });
    const vemo::CBrushInfo* before = drawing();
    QTest::keyClick(&window, Qt::Key_E);
    EXPECT_TRUE(AppState::instance()->toolState()->isBrush());
    EXPECT_EQ(panel(window).list(), &window.docks()->brushes());
    EXPECT_EQ(drawing(), before);
    window.docks()->brushPanel()->setBusyCheck({});
}

// The eraser list's add button adds an eraser to that list, not a preset
// brush, and leaves the brush list as it was.
TEST_F(EraserTool, AddingWhileTheEraserShowsAddsAnEraser)
{
    MainWindow window;
    start(window);
    const int brushCount = window.docks()->brushes().count();
    clickToolButton(window, "eraserToolAction");
    CBrushListData& erasers = window.docks()->erasers();
    erasers.select(1);
    panel(window).selectCurrent();
    WidgetBrushBottom* bottom = window.docks()->brushPanel()->bottomBar();
    static bool asked;
    asked = false;
    bottom->setPresetQuestion([](QWidget*, vemo::CBrushInfo*) { return asked = true, false; });
    bottom->addPresetAction()->trigger();
    EXPECT_FALSE(asked);
    ASSERT_EQ(erasers.count(), 8);
    EXPECT_EQ(erasers.currentIndex(), 2);
    EXPECT_TRUE(erasers.current()->isErase());
    EXPECT_EQ(drawing(), erasers.current());
    EXPECT_EQ(window.docks()->brushes().count(), brushCount);
}

// A stroke across a white layer with a red foreground, on a plain layer and
// on one whose transparency is locked (the eraser kind erases through the
// lock): alpha goes down along the stroke and nowhere up, the far side of
// the layer is untouched, and no pixel takes on the foreground's hue.
class EraserStroke : public mwtest::MainWindowFixture, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        mwtest::MainWindowFixture::TearDown();
        AppState::instance()->paintState()->foreColorValue = 0xFF000000u;
        AppState::instance()->toolState()->setBrush();
    }
};

TEST_P(EraserStroke, LowersAlphaAndAddsNoColour)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    WidgetCanvas* canvas = addCanvas(64, 64);
    // Mouse presses just after a pen release are ignored, and the test
    // process has only just started, which looks the same.
    canvas->core()->setClock([] { return uint32_t(vemo::elapsedMs()) + 100000u; });
    canvas->relayout();
    canvas->zoom100();
    vemo::CMangaLayer& layer = *canvas->document()->layerAt(0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            layer.grid32.setPixel(x, y, 0xFFFFFFFFu);
    layer.setProtectAlpha(GetParam());
    // The stroke draws over the copy taken before it, as after an edit.
    canvas->document()->refreshCompositeCache();
    AppState::instance()->paintState()->foreColorValue = 0xFFFF0000u;

    QTest::keyClick(window.get(), Qt::Key_E);
    ASSERT_TRUE(AppState::instance()->toolState()->isEraser());
    const auto onScreen = [canvas](double x, double y) {
        double sx = 0;
        double sy = 0;
        canvas->core()->view()->canvasToScreen(x, y, sx, sy);
        return QPoint(int(sx), int(sy));
    };
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, onScreen(8, 32));
    for (int x = 10; x <= 56; x += 2)
        QTest::mouseMove(canvas, onScreen(x, 32));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, onScreen(56, 32));
    ASSERT_TRUE(QTest::qWaitFor([canvas] { return !vemo::hasPendingPenEvents(canvas->core()); }, 60000));

    EXPECT_LT(layer.grid32.getPixel(32, 32) >> 24, 255u);
    EXPECT_EQ(layer.grid32.getPixel(32, 2), 0xFFFFFFFFu);
    int hued = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = layer.grid32.getPixel(x, y);
            const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            hued += (p >> 24) != 0 && (r != g || g != b) ? 1 : 0;
        }
    EXPECT_EQ(hued, 0);
}

INSTANTIATE_TEST_SUITE_P(Layers, EraserStroke, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TransparencyLocked" : "Plain");
                         });

} // namespace
