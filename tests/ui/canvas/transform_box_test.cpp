// The transform box of the Select menu's Transform, driven as a painter
// drives it: mouse drags on the canvas window inside the box, outside it and
// on its handles, whatever tool was current, then Enter or Escape. The screen
// shows the pixels where the box is while it is dragged, Enter writes
// exactly that into the layer and takes the selection along, Escape and
// undo give the layer and the selection back bit for bit.
#include "ui/canvas/shown_canvas_window.h"
#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/manga_select.h"
#include "_manga/tool_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"
#include "core/timer.h"
#include "support/unity_id.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/texts/message_box.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

// The selected rectangle and the painted area around it.
const vemo::TRect kSource(50, 40, 40, 30);
const vemo::TRect kPainted(30, 20, 100, 80);

// One shown window over a 200 by 150 document at 100 % zoom; the pattern
// painted, the source rectangle selected, the box started by the Select
// menu's Transform with the sampling given.
class BoxWindow {
public:
    BoxWindow(const std::function<void(vemo::CToolState&)>& pickTool, int sampling)
    {
        window = vemo::test::showCanvasWindow(services, host);
        for (int y = kPainted.y; y < kPainted.bottom(); ++y)
            for (int x = kPainted.x; x < kPainted.right(); ++x)
                layer().grid32.setPixel(x, y, vemo::test::distinctPattern(x, y));
        layer().updateLevelsRect(kPainted);
        vemo::CMangaSelect& selection = *doc().currentSelection();
        for (int y = kSource.y; y < kSource.bottom(); ++y)
            for (int x = kSource.x; x < kSource.right(); ++x)
                selection.mask.setPixel(x, y, 255);
        selection.mode = vemo::kSelectModeRect;
        selection.updateRect(kSource);
        pickTool(*doc().toolState());
        before = pixels();
        selectedBefore = selected();
        EXPECT_TRUE(window->selectionTransform(0, sampling));
        EXPECT_TRUE(transform().isActive());
        window->onUpdate();
    }

    vemo::CMangaDoc& doc() { return *window->document(); }
    vemo::CMangaLayer& layer() { return *doc().layerAt(0); }
    vemo::CCanvasView& view() { return *window->core()->view(); }
    vemo::CTransformState& transform() { return *view().transformState(); }

    QPoint onScreen(double x, double y) { return vemo::test::onScreen(*window, x, y); }
    void drag(QPoint from, QPoint to) { vemo::test::dragWithoutRelease(*window, from, to); }
    void release(QPoint at)
    {
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void key(int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        window->keyPress(&press);
    }
    std::vector<uint32_t> pixels() { return vemo::test::firstLayerPixels(doc()); }
    std::vector<uint8_t> selected()
    {
        std::vector<uint8_t> out;
        for (int y = 0; y < doc().height(); ++y)
            for (int x = 0; x < doc().width(); ++x)
                out.push_back(doc().currentSelection()->mask.getPixel(x, y));
        return out;
    }
    // What the canvas shows at a document pixel (the screen without its
    // alpha byte), and whether a mark of the box lies over it.
    uint32_t shown(int x, int y)
    {
        const vemo::TPointD s = view().canvasToScreen(x + 0.5, y + 0.5);
        return view().screenImage().getPixel(int(s.x), int(s.y)) & 0xFFFFFFu;
    }
    bool marked(int x, int y)
    {
        const vemo::TPointD s = view().canvasToScreen(x + 0.5, y + 0.5);
        return (view().selectionImage().getPixel(int(s.x), int(s.y)) >> 24) != 0;
    }

    vemo::test::CCanvasServices services;
    vemo::test::CQuietCanvasHost host;
    std::unique_ptr<WidgetCanvas> window;
    std::vector<uint32_t> before;
    std::vector<uint8_t> selectedBefore;
};

// The captured rectangle with its centre moved to (cx, cy), turned by
// angle and scaled, as a painter expects it: for a document pixel, the
// captured pixel under it (nearest), or nothing outside the box. Pixels
// whose centre lies within a tenth of a source pixel of the box's edge, or
// so near a boundary between two source pixels that rounding decides, are
// left open.
struct TExpectedBox {
    vemo::TRect source;
    double cx, cy, angle, sx, sy;

    // 1 inside (u, v set, source pixels from its top-left), 0 outside, -1
    // open.
    int sourceOf(int x, int y, int& u, int& v) const
    {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        const double c = std::cos(angle), s = std::sin(angle);
        const double fu = (dx * c + dy * s) / sx + source.width / 2.0;
        const double fv = (-dx * s + dy * c) / sy + source.height / 2.0;
        const double e = 0.1;
        if (fu < -e || fv < -e || fu > source.width + e || fv > source.height + e)
            return 0;
        if (fu < e || fv < e || fu > source.width - e || fv > source.height - e)
            return -1;
        const auto tie = [](double f) { return std::fabs(f - std::round(f)) < 0.01; };
        if (tie(fu) || tie(fv))
            return -1;
        u = int(std::floor(fu));
        v = int(std::floor(fv));
        return 1;
    }
    // What the box carries there: the selected pixels only.
    uint32_t carried(int u, int v) const
    {
        const int x = source.x + u, y = source.y + v;
        return kSource.contains(x, y) ? vemo::test::distinctPattern(x, y) : 0u;
    }
};

// Transparent pixels count as alike whatever their colour bytes.
bool same(uint32_t a, uint32_t b) { return a == b || ((a >> 24) == 0 && (b >> 24) == 0); }

// The layer after the commit: the selection cut out, its pixels in the box.
void expectLayerIsTheBox(BoxWindow& w, const TExpectedBox& box)
{
    const std::vector<uint32_t> after = w.pixels();
    const int width = w.doc().width();
    int wrong = 0, inside = 0;
    for (int y = 0; y < w.doc().height(); ++y)
        for (int x = 0; x < width; ++x) {
            int u = 0, v = 0;
            const int at = box.sourceOf(x, y, u, v);
            if (at < 0)
                continue;
            uint32_t want = 0;
            if (at == 1 && box.carried(u, v) != 0) {
                want = box.carried(u, v);
                ++inside;
            } else if (!kSource.contains(x, y)) {
                want = w.before[size_t(y * width + x)];
            } else if (at == 1) {
                continue; // the transparent margin of the box over the cut
            }
            if (!same(after[size_t(y * width + x)], want) && ++wrong <= 5)
                ADD_FAILURE() << "layer pixel " << x << "," << y << " is " << std::hex
                              << after[size_t(y * width + x)] << " not " << want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inside, kSource.width * kSource.height / 2);
}

// The selection after the commit: exactly where the carried pixels went.
void expectSelectionIsTheBox(BoxWindow& w, const TExpectedBox& box)
{
    const std::vector<uint8_t> after = w.selected();
    int wrong = 0, inside = 0;
    for (int y = 0; y < w.doc().height(); ++y)
        for (int x = 0; x < w.doc().width(); ++x) {
            int u = 0, v = 0;
            const int at = box.sourceOf(x, y, u, v);
            if (at < 0)
                continue;
            const uint8_t want = at == 1 && box.carried(u, v) != 0 ? 255 : 0;
            inside += want != 0;
            const uint8_t got = after[size_t(y * w.doc().width() + x)];
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "selection at " << x << "," << y << " is " << int(got)
                              << " not " << int(want);
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inside, kSource.width * kSource.height / 2);
}

// The screen while the box floats: the carried pixels where the box is.
// Only pixels well inside count; the box's outline and handles lie on its
// edge.
void expectScreenShowsTheBox(BoxWindow& w, const TExpectedBox& box)
{
    int wrong = 0, checked = 0;
    for (int y = 0; y < w.doc().height(); ++y)
        for (int x = 0; x < w.doc().width(); ++x) {
            int u = 0, v = 0;
            const bool in = box.sourceOf(x, y, u, v) == 1 && u > 4 && v > 4
                            && u < box.source.width - 5 && v < box.source.height - 5;
            if (!in)
                continue;
            ++checked;
            const uint32_t want = box.carried(u, v) & 0xFFFFFFu;
            if (w.shown(x, y) != want && ++wrong <= 5)
                ADD_FAILURE() << "screen at " << x << "," << y << " shows " << std::hex
                              << w.shown(x, y) << " not " << want;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(checked, 100);
}

struct TToolCase {
    const char* name;
    std::function<void(vemo::CToolState&)> pick;
};

const TToolCase kTools[] = {
    {"brush", [](vemo::CToolState& t) { t.setBrush(); }},
    {"rectangle selection", [](vemo::CToolState& t) { t.setSelectShape0(); }},
    {"move", [](vemo::CToolState& t) { t.setMoveLayer(); }},
};

// What the canvas showed of the document before Enter, where no mark of
// the box lay over it, is what it shows of the layer written by Enter.
void expectEnterKeepsWhatWasShown(BoxWindow& w, const std::vector<uint32_t>& shownBefore,
                                  const std::vector<bool>& markedBefore)
{
    int wrong = 0;
    const int width = w.doc().width();
    for (int y = 0; y < w.doc().height(); ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = size_t(y * width + x);
            if (!markedBefore[i] && w.shown(x, y) != shownBefore[i] && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << "," << y << " Enter made " << std::hex
                              << w.shown(x, y) << " of " << shownBefore[i];
        }
    EXPECT_EQ(wrong, 0);
}

TEST(TransformBoxTest, DragsShowThePixelsInTheBoxAndEnterWritesWhatWasShown)
{
    // Each drag from the box's captured rectangle r: press, release (in
    // document pixels) and the box it leaves.
    struct TDrag {
        const char* what;
        std::function<void(const vemo::TRect& r, vemo::TPointD& a, vemo::TPointD& b,
                           TExpectedBox& box)>
            make;
    };
    const TDrag drags[] = {
        {"inside moves",
         [](const vemo::TRect& r, vemo::TPointD& a, vemo::TPointD& b, TExpectedBox& box) {
             a = {r.centerX() - 5, r.centerY() - 3};
             b = {a.x + 30, a.y + 20};
             box = {r, r.centerX() + 30, r.centerY() + 20, 0, 1, 1};
         }},
        {"outside turns",
         [](const vemo::TRect& r, vemo::TPointD& a, vemo::TPointD& b, TExpectedBox& box) {
             a = {r.centerX() + 60, r.centerY()};
             b = {r.centerX(), r.centerY() + 60};
             box = {r, r.centerX(), r.centerY(), M_PI / 2, 1, 1};
         }},
        {"right edge scales about the centre",
         [](const vemo::TRect& r, vemo::TPointD& a, vemo::TPointD& b, TExpectedBox& box) {
             a = {double(r.right()), r.centerY()};
             b = {a.x + 20, a.y};
             const double s = (r.width / 2.0 + 20) / (r.width / 2.0);
             box = {r, r.centerX(), r.centerY(), 0, s, 1};
         }},
        {"corner scales about the centre",
         [](const vemo::TRect& r, vemo::TPointD& a, vemo::TPointD& b, TExpectedBox& box) {
             a = {double(r.right()), double(r.bottom())};
             b = {a.x + 20, a.y + 15};
             const double s = ((r.width / 2.0 + 20) / (r.width / 2.0)
                               + (r.height / 2.0 + 15) / (r.height / 2.0))
                              / 2.0;
             box = {r, r.centerX(), r.centerY(), 0, s, s};
         }},
    };
    // Nearest sampling writes the carried pixels exactly; bilinear mixes
    // them, on the screen as in the layer.
    for (const int sampling : {0, 1})
        for (const TToolCase& tool : kTools)
            for (const TDrag& d : drags) {
                SCOPED_TRACE(std::string(tool.name) + ": " + d.what + ", sampling "
                             + std::to_string(sampling));
                BoxWindow w(tool.pick, sampling);
                vemo::TPointD a, b;
                TExpectedBox box;
                d.make(w.transform().sourceRect, a, b, box);
                EXPECT_TRUE(box.source.containsRect(kSource));
                const QPoint from = w.onScreen(a.x, a.y), to = w.onScreen(b.x, b.y);
                w.drag(from, to);
                if (sampling == 0)
                    expectScreenShowsTheBox(w, box);
                w.release(to);
                if (sampling == 0)
                    expectScreenShowsTheBox(w, box);
                std::vector<uint32_t> shownBefore;
                std::vector<bool> markedBefore;
                for (int y = 0; y < w.doc().height(); ++y)
                    for (int x = 0; x < w.doc().width(); ++x) {
                        shownBefore.push_back(w.shown(x, y));
                        markedBefore.push_back(w.marked(x, y));
                    }
                w.key(Qt::Key_Return);
                EXPECT_FALSE(w.transform().isActive());
                if (sampling == 0) {
                    expectLayerIsTheBox(w, box);
                    expectSelectionIsTheBox(w, box);
                }
                expectEnterKeepsWhatWasShown(w, shownBefore, markedBefore);
                w.window->undo();
                EXPECT_EQ(w.pixels(), w.before);
                EXPECT_EQ(w.selected(), w.selectedBefore);
            }
}

// The marching outline while the box is up would lie where the selection
// was, not along the turned box: it hides until Enter, and then runs along
// the turned selection where the pixels went.
TEST(TransformBoxTest, TheSelectionOutlineHidesWhileTheBoxIsUpAndFollowsThePixelsAfterEnter)
{
    BoxWindow w([](vemo::CToolState& t) { t.setBrush(); }, 1);
    const vemo::TRect r = w.transform().sourceRect;
    // Outside the box, dragged a quarter turn about its centre (70, 55).
    const QPoint from = w.onScreen(r.centerX() + 60, r.centerY());
    const QPoint to = w.onScreen(r.centerX(), r.centerY() + 60);
    w.drag(from, to);
    w.release(to);
    (void)w.window->core()->statusInfo();
    // The middles of the selection's top and bottom edges, inside the
    // turned box and away from its edges.
    EXPECT_FALSE(w.marked(70, 40));
    EXPECT_FALSE(w.marked(70, 69));
    w.key(Qt::Key_Return);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    w.window->keyRelease(&up);
    EXPECT_FALSE(w.transform().isActive());
    EXPECT_NE(w.window->core()->statusInfo(), 0u);
    // The turned selection spans 55 - 20 to 55 + 20 down the middle.
    const auto markedNear = [&w](int x, int y) {
        return w.marked(x, y) || w.marked(x, y - 1) || w.marked(x, y + 1);
    };
    EXPECT_TRUE(markedNear(70, 35));
    EXPECT_TRUE(markedNear(70, 74));
    EXPECT_FALSE(w.marked(70, 40));
}

TEST(TransformBoxTest, EscapeAfterADragGivesTheLayerBack)
{
    for (const TToolCase& tool : kTools) {
        SCOPED_TRACE(tool.name);
        BoxWindow w(tool.pick, 1);
        const QPoint a = w.onScreen(kSource.centerX(), kSource.centerY());
        w.drag(a, a + QPoint(30, 20));
        w.release(a + QPoint(30, 20));
        w.key(Qt::Key_Escape);
        EXPECT_FALSE(w.transform().isActive());
        EXPECT_EQ(w.pixels(), w.before);
    }
}

// Enter on a box over a layer the painter has hidden asks whether the
// transform applies to hidden layers: Yes moves the hidden pixels, No
// leaves them where they were; over a shown layer nothing is asked.
TEST(TransformBoxTest, EnterOverAHiddenLayerAsksWhetherHiddenLayersTakeIt)
{
    struct Case {
        const char* name;
        bool hidden;
        QMessageBox::StandardButton answer;
        int questions;
        bool moved;
    };
    const Case cases[] = {
        {"shown", false, QMessageBox::No, 0, true},
        {"hidden, yes", true, QMessageBox::Yes, 1, true},
        {"hidden, no", true, QMessageBox::No, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxWindow w(kTools[0].pick, 0);
        const QPoint a = w.onScreen(kSource.centerX(), kSource.centerY());
        w.drag(a, a + QPoint(30, 20));
        w.release(a + QPoint(30, 20));
        w.layer().setVisible(!c.hidden);
        QStringList asked;
        const vemo::TMessageBoxHook previous = vemo::setMessageBoxHook(
            [&](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
                asked << text;
                return c.answer;
            });
        w.key(Qt::Key_Return);
        vemo::setMessageBoxHook(previous);
        EXPECT_FALSE(w.transform().isActive());
        EXPECT_EQ(asked.size(), c.questions);
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked.front(), QStringLiteral("Does it apply to hidden layers?"));
        }
        EXPECT_EQ(w.pixels() != w.before, c.moved);
    }
}

// Every move and release over the canvas asks the main window to show the
// box's angle as it is then, not at its next panel tick.
TEST(TransformBoxTest, MovesAndReleasesBringTheStripsAngleUpToDate)
{
    struct CountingHost : vemo::test::CQuietCanvasHost {
        void followTransformAngle() override { ++asked; }
        int asked = 0;
    };
    vemo::test::CCanvasServices services;
    CountingHost host;
    const std::unique_ptr<WidgetCanvas> window = vemo::test::showCanvasWindow(services, host);
    const int before = host.asked;
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 30), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &move);
    EXPECT_EQ(host.asked, before + 1) << "a move";
    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    EXPECT_EQ(host.asked, before + 2) << "a release";
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
