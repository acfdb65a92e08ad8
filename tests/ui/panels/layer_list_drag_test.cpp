// The layer list widget around a drag and between documents: a layer held
// past the list's top or bottom scrolls the list every 50 ms, the drag-move
// cursor shows while a drop would land, the rows draw the program's own
// icons, and each document keeps its own list position.
#include "ui/panels/layers/layer_list_widget.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "core/key_state.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

using namespace vemo;

namespace {

constexpr int kDragLayers = 30;

class LayerListDragTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        setDarkTheme(false);
        for (CCanvasCore* core : {&first, &second}) {
            ASSERT_TRUE(core->initDocument32(64, 64, 0));
            CMangaDoc& doc = *core->document();
            while (doc.layerCount() < kDragLayers) {
                int pos = doc.layerCount() - 1;
                ASSERT_NE(doc.addLayer32(pos, false, false), nullptr);
            }
        }
        list.resize(260, 400);
        list.show();
        list.refresh();
    }
    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, p, button, held, Qt::NoModifier);
        QApplication::sendEvent(&list, &event);
    }
    // Polls the event loop until the condition holds or five seconds pass.
    template <class F>
    bool waitFor(F condition)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition() && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    CFakeKeyState keys;
    CCanvasCore first{AppState::instance()};
    CCanvasCore second{AppState::instance()};
    CCanvasCore* shown = &first;
    LayerListWidget list{[this] { return shown; }, [](uint32_t) {}};
};

TEST_F(LayerListDragTest, AHeldDragScrollsPastTheEdgesAndShowsTheMoveCursor)
{
    QScrollBar& bar = *list.scrollBar();
    ASSERT_TRUE(bar.isEnabled());
    bar.setValue(200);
    const QPoint row(150, 60);
    send(QEvent::MouseMove, row, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, row, Qt::LeftButton, Qt::LeftButton);
    ASSERT_GE(list.view().draggedLayer(), 0);
    // Inside the list nothing scrolls.
    list.autoScrollStep();
    EXPECT_EQ(bar.value(), 200);
    // A row and a half further down a drop would land: the move cursor.
    send(QEvent::MouseMove, QPoint(150, 120), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(list.view().dropWouldShow(first.view()));
    EXPECT_EQ(list.cursor().shape(), Qt::DragMoveCursor);
    // 20 pixels above the list: 15 pixels up at every step of the timer.
    send(QEvent::MouseMove, QPoint(150, -20), Qt::NoButton, Qt::LeftButton);
    list.autoScrollStep();
    EXPECT_EQ(bar.value(), 185);
    EXPECT_TRUE(waitFor([&] { return bar.value() <= 155; })) << "the timer scrolled to " << bar.value();
    // Below the list: down.
    send(QEvent::MouseMove, QPoint(150, 420), Qt::NoButton, Qt::LeftButton);
    const int below = bar.value();
    list.autoScrollStep();
    EXPECT_EQ(bar.value(), below + 15);
    // Released outside the rows: the drag ends, the arrow is back, and the
    // list stays where it is.
    send(QEvent::MouseButtonRelease, QPoint(150, 420), Qt::LeftButton, Qt::NoButton);
    EXPECT_LT(list.view().draggedLayer(), 0);
    EXPECT_EQ(list.cursor().shape(), Qt::ArrowCursor);
    const int after = bar.value();
    list.autoScrollStep();
    EXPECT_EQ(bar.value(), after);
}

TEST_F(LayerListDragTest, EachDocumentKeepsItsListPosition)
{
    QScrollBar& bar = *list.scrollBar();
    bar.setValue(240);
    shown = &second;
    list.refresh();
    EXPECT_EQ(bar.value(), 0) << "a document shown for the first time starts at the top";
    bar.setValue(80);
    shown = &first;
    list.refresh();
    EXPECT_EQ(bar.value(), 240);
    EXPECT_EQ(list.view().scrollValue(), 240);
    shown = &second;
    list.refresh();
    EXPECT_EQ(bar.value(), 80);
}

TEST_F(LayerListDragTest, RowsDrawTheProgramsOwnIcons)
{
    CMangaDoc& doc = *first.document();
    CMangaLayer& top = *doc.layerAt(kDragLayers - 1);
    list.scrollBar()->setValue(0);
    const int gear = list.view().gearColumnWidth();
    ASSERT_GT(gear, 0) << "the gear icon was not loaded";
    // The top row drawn plain, then locked and a draft: the pixels that
    // changed are the icons'.
    list.view().render(first.view());
    const CImage32 plain = list.view().image();
    top.setLocked(true);
    top.setDraft(true);
    list.view().render(first.view());
    const CImageView& marked = list.view().image();
    auto changed = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                n += marked.getPixel(x, y) != plain.getPixel(x, y);
        return n;
    };
    // The lock over the eye column's edge, the draft mark at the right (the
    // current row leaves room for the gear).
    EXPECT_GT(changed(scaleUi(17), scaleUi(14), scaleUi(9), scaleUi(14)), 20) << "no lock icon";
    EXPECT_GT(changed(marked.width - scaleUi(15) - gear, scaleUi(6), scaleUi(10), scaleUi(10)), 20)
        << "no draft icon";
}

TEST_F(LayerListDragTest, TheWheelScrollsARowANotch)
{
    QScrollBar& bar = *list.scrollBar();
    bar.setValue(200);
    const int row = CLayerListView::rowHeight();
    auto wheel = [&](QPoint pixels, QPoint angle) {
        QWheelEvent event(QPointF(100, 100), QPointF(100, 100), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&list, &event);
    };
    wheel(QPoint(), QPoint(0, 120));
    EXPECT_EQ(bar.value(), 200 - row);
    wheel(QPoint(), QPoint(0, -240)); // a fast notch is still one row
    EXPECT_EQ(bar.value(), 200);
    wheel(QPoint(0, -3), QPoint());
    EXPECT_EQ(bar.value(), 200 + row);
    wheel(QPoint(), QPoint());
    EXPECT_EQ(bar.value(), 200 + row);
}

// A click that follows its move before the list was drawn again still hits
// the link box and the mask's thumbnail where the row puts them.
TEST_F(LayerListDragTest, AClickRightAfterItsMoveHitsTheMaskAndTheLinkBox)
{
    CMangaDoc& doc = *first.document();
    CMangaLayer& top = *doc.layerAt(kDragLayers - 1);
    ASSERT_NE(top.createMask(0), nullptr);
    top.mask()->updateMipmap();
    list.scrollBar()->setValue(0);
    list.view().render(first.view()); // drawn with the pointer elsewhere
    const int box = CLayerListView::thumbnailBox(doc);
    const TRect link = CLayerListView::linkBox(box);
    auto click = [&](QPoint p) {
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    };
    click(QPoint(link.x + link.width / 2, link.y + link.height / 2));
    EXPECT_FALSE(top.isMaskLinked());
    click(QPoint(CLayerListView::maskCentreX(), CLayerListView::rowHeight() / 2));
    EXPECT_TRUE(top.isEditingMask());
}

} // namespace
