// The 3D dialog over a 3D layer: adding objects by name, the dials and the
// orbit through real mouse events, the hints and actions, the property rows,
// closing with edits, and the accepted edit as one undo step.
#include "ui/dialogs/object3d/dialog_3d.h"
#include "ui/dialogs/object3d/object3d_editing.h"
#include "ui/dialogs/object3d/widget_3d.h"
#include "ui/dialogs/object3d/widget_3d_panel.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "commands/layer_commands.h"
#include "commands/text_edit_commands.h"
#include "core/key_state.h"
#include "core/numeric.h"
#include "history/history_apply.h"
#include "history/undo_history.h"
#include "objects/vector_object.h"
#include "ui/app/app_state.h"
#include "ui/texts/text_edit_texts.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <vector>

using namespace vemo;

namespace {

// Drives the 3D dialog as a user would, with synthetic mouse, wheel and key input sent to its
// viewport and triggers sent to its actions, then reads the scene, the view and the screen image.
// The fixture builds a canvas with a 3D layer, loads that layer's object into the shared dialog
// and shows it, so the tests start from a scene of two objects. Edits stay in the viewport's own
// scene; the last test runs the whole path, in which an accepted scene reaches the document and
// the undo history.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// A drag with the left button from a to b in one move.
void drag(QWidget* w, QPoint a, QPoint b, Qt::MouseButton button = Qt::LeftButton)
{
    // Follows Qt's convention for the held buttons: a press already includes its button, a move
    // names no changed button, and a release no longer includes the one let go.
    mouse(w, QEvent::MouseButtonPress, a, button, button);
    mouse(w, QEvent::MouseMove, b, Qt::NoButton, button);
    mouse(w, QEvent::MouseButtonRelease, b, button, Qt::NoButton);
}

// The application base is constructed before the canvas member and destroyed after it, so the
// canvas lives wholly within its lifetime. The dialog is not owned here: it is one shared instance
// that carries its state from test to test, which is why SetUp loads it afresh and TearDown hides
// it.
class Dialog3DTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(canvas.initDocument32(320, 240, 0));
        ASSERT_NE(addLayerCommand(canvas.controller(), kAdd3DLayer), 0u);
        layerIndex = canvas.document()->currentLayerIndex();
        object = find3DObject(canvas.controller(), layerIndex, objectIndex);
        ASSERT_NE(object, nullptr);
        dialog = Dialog3D::instance();
        dialog->setObject(*object);
        // A fixed size keeps the pixel positions used by the drags inside the viewport.
        dialog->resize(900, 500);
        dialog->show();
        // Lets the show and layout events run before a test reads the viewport's size or a dial's
        // rectangle.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Replaces whatever a test installed before hiding. One test's callback holds a reference
        // to a local counter that is gone by now, and the shared dialog would otherwise keep it.
        dialog->confirmClose = [] { return true; };
        dialog->hide();
    }
    Widget3D* view() { return dialog->viewport(); }

    CCanvasCore canvas{AppState::instance()};
    int layerIndex = -1;
    int objectIndex = -1;
    // Belongs to the document. The undo test looks the object up again afterwards instead of
    // relying on this pointer.
    CVectorObject* object = nullptr;
    Dialog3D* dialog = nullptr;
};

TEST_F(Dialog3DTest, ANewLayerHoldsStageAndBoxAndTheFirstAddIsBox1)
{
    C3DScene& scene = view()->scene();
    ASSERT_EQ(scene.count(), 2);
    EXPECT_EQ(scene.object(0)->name, L"Stage");
    EXPECT_EQ(scene.object(1)->name, L"Box1");
    // Loading an object does not count as an edit; the additions below do.
    EXPECT_FALSE(view()->control().changed);
    dialog->panel()->addBoxAction()->trigger();
    ASSERT_EQ(scene.count(), 3);
    // The layer's own box is already called Box1, so names need not be unique: the number counts
    // what was added in the dialog, separately for each kind, as Plane1 and Camera1 show.
    EXPECT_EQ(scene.object(2)->name, L"Box1");
    dialog->panel()->addPlaneAction()->trigger();
    dialog->panel()->addCameraAction()->trigger();
    EXPECT_EQ(scene.object(3)->name, L"Plane1");
    EXPECT_EQ(scene.object(4)->name, L"Camera1");
    EXPECT_TRUE(scene.object(4)->defaultCamera);
    EXPECT_TRUE(view()->control().changed);
}

TEST_F(Dialog3DTest, AFullSceneDisablesEveryAdd)
{
    C3DScene& scene = view()->scene();
    // Leaves exactly one free place. These boxes go straight into the scene behind the panel's
    // back, so the panel has to be told to refresh its actions.
    while (scene.count() < C3DScene::kCapacity - 1)
        (void)addBoxObject(scene, default3DObjectColor);
    dialog->panel()->updateActions();
    EXPECT_TRUE(dialog->panel()->addBoxAction()->isEnabled());
    // This time the panel makes the addition itself and must disable the actions without a further
    // updateActions().
    dialog->panel()->addBoxAction()->trigger();
    EXPECT_EQ(scene.count(), C3DScene::kCapacity);
    for (QAction* a : {dialog->panel()->addBoxAction(), dialog->panel()->addPlaneAction(),
                       dialog->panel()->addCameraAction(), dialog->panel()->duplicateAction()})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(Dialog3DTest, TheStageCannotBeMovedDuplicatedOrDeleted)
{
    // Object 0 is the stage. Selecting it directly in the scene does not refresh the panel, hence
    // the updateActions() below.
    view()->scene().select(0);
    dialog->moveAction()->trigger();
    dialog->panel()->updateActions();
    EXPECT_EQ(dialog->hint()->text(), perspective3DTexts(k3DTextHintStage));
    // Checked against the literal as well as the text table, so a wrong string in the table is
    // caught too.
    EXPECT_EQ(dialog->hint()->text(), QStringLiteral("Stage cannot be controlled"));
    EXPECT_EQ(view()->cursor().shape(), Qt::ForbiddenCursor);
    EXPECT_FALSE(dialog->panel()->duplicateAction()->isEnabled());
    EXPECT_FALSE(dialog->panel()->deleteAction()->isEnabled());
    // The stage is not deselected by the test; in select mode the hint is about picking, whatever
    // object is current.
    dialog->selectAction()->trigger();
    EXPECT_EQ(dialog->hint()->text(), QStringLiteral("Click to select an active object"));
}

TEST_F(Dialog3DTest, TheYawDialTurnsTheBoxAndARightClickResetsIt)
{
    view()->scene().select(1);
    dialog->rotateAction()->trigger();
    const TRect d = view()->control().yawDialRect();
    EXPECT_EQ(d.width, 180);
    EXPECT_EQ(d.height, 20);
    // From the middle of the dial 45 pixels to the left: 180 pixels stand for a full turn, so each
    // is 2 degrees and the box turns by +90 degrees, or pi / 2.
    drag(view(), QPoint(d.x + 90, d.y + 10), QPoint(d.x + 45, d.y + 10));
    EXPECT_NEAR(view()->scene().object(1)->ry, kPi / 2, 1e-9);
    mouse(view(), QEvent::MouseButtonPress, QPoint(d.x + 3, d.y + 3), Qt::RightButton,
          Qt::RightButton);
    mouse(view(), QEvent::MouseButtonRelease, QPoint(d.x + 3, d.y + 3), Qt::RightButton,
          Qt::NoButton);
    // The reset assigns zero instead of turning back by a computed amount, so the comparison can
    // be exact.
    EXPECT_EQ(view()->scene().object(1)->ry, 0.0);
}

// The viewport marks the current object's axes with the X, Y and Z badges;
// their keyed corners never reach the screen.
TEST_F(Dialog3DTest, TheCurrentBoxWearsItsAxisBadges)
{
    view()->scene().select(1);
    view()->redraw();
    const QImage& screen = view()->control().screen().qimage();
    ASSERT_FALSE(screen.isNull());
    int badge[3] = {0, 0, 0};
    int key = 0;
    const QRgb colours[3] = {qRgb(220, 40, 40), qRgb(30, 160, 40), qRgb(40, 90, 210)};
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            // Forces the alpha to opaque so that the comparisons depend on red, green and blue
            // alone.
            const QRgb p = screen.pixel(x, y) | 0xff000000u;
            for (int i = 0; i < 3; ++i)
                badge[i] += p == colours[i];
            // Pure blue is the badges' key colour; a single such pixel would mean a badge was
            // drawn without its transparency. The Z badge uses another blue, so it does not count
            // here.
            key += p == qRgb(0, 0, 255);
        }
    // A minimum is enough, since letters and lines drawn over a badge take some of its pixels.
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(badge[i], 40) << "axis " << i;
    EXPECT_EQ(key, 0);
}

// The merge action puts the canvas under the 3D object's rectangle behind
// the wireframe, sampled at the fitted viewport size; off again, the sheet
// behind the lines is white.
TEST_F(Dialog3DTest, MergeShowsTheCanvasUnderTheObject)
{
    const QRgb canvasColour = qRgb(48, 128, 192);
    TRect asked;
    int askedW = 0, askedH = 0;
    // Stands in for the canvas: notes the rectangle and size asked for and answers with one flat
    // colour that can be counted on the screen. It refers to locals of this test, so it has to be
    // removed from the shared dialog at the end.
    view()->sampleCanvas = [&](const TRect& rect, int w, int h, CImage32& out) {
        asked = rect;
        askedW = w;
        askedH = h;
        if (!out.resize(w, h))
            return false;
        out.fill(0xff000000u | canvasColour);
        return true;
    };
    const auto count = [this](QRgb colour) {
        const QImage& screen = view()->control().screen().qimage();
        int n = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                n += (screen.pixel(x, y) | 0xff000000u) == colour;
        return n;
    };
    const TRect fitted = view()->control().fitViewport(view()->width(), view()->height());
    const int sheet = fitted.width * fitted.height;

    dialog->mergeAction()->trigger();
    ASSERT_TRUE(dialog->mergeAction()->isChecked());
    EXPECT_EQ(asked.x, object->rect.x);
    EXPECT_EQ(asked.y, object->rect.y);
    EXPECT_EQ(asked.width, object->rect.width);
    EXPECT_EQ(asked.height, object->rect.height);
    EXPECT_EQ(askedW, fitted.width);
    EXPECT_EQ(askedH, fitted.height);
    // The wireframe covers some of the sheet, so the test asks for more than half of it in the
    // canvas colour.
    EXPECT_GT(count(canvasColour), sheet / 2);

    dialog->mergeAction()->trigger();
    EXPECT_EQ(count(canvasColour), 0);
    EXPECT_GT(count(qRgb(255, 255, 255)), sheet / 2);
    // The dialog outlives this test, and the callback's captured locals do not.
    view()->sampleCanvas = nullptr;
}

// Hidden in move mode with the camera on, the dialog comes back in select
// mode, the tools enabled and the camera off.
TEST_F(Dialog3DTest, ReopeningStartsInSelectMode)
{
    dialog->moveAction()->trigger();
    dialog->cameraAction()->trigger();
    // Camera mode disables the object tools, which gives the reopening something to undo.
    ASSERT_FALSE(dialog->selectAction()->isEnabled());
    dialog->hide();
    dialog->show();
    EXPECT_TRUE(dialog->selectAction()->isChecked());
    EXPECT_FALSE(dialog->moveAction()->isChecked());
    EXPECT_FALSE(dialog->cameraAction()->isChecked());
    for (QAction* a : {dialog->selectAction(), dialog->moveAction(), dialog->rotateAction()})
        EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(view()->control().mode, C3DViewControl::kModeSelect);
    EXPECT_FALSE(view()->control().cameraMode);
    EXPECT_EQ(dialog->hint()->text(), perspective3DTexts(k3DTextHintSelect));
}

// In camera mode the wheel zooms one step per 120 of delta, in the canvas
// windows' direction; outside camera mode it does nothing.
TEST_F(Dialog3DTest, TheWheelZoomsPerNotchInTheCanvasDirection)
{
    struct Case {
        bool cameraMode;
        bool inverted;
        std::vector<int> deltas;
        int direction; // -1 nearer, +1 farther, 0 unchanged
    };
    // A lone 60 is half a step and changes nothing, while two of them add up to 120 and zoom once.
    // Without inversion a positive delta moves the view farther away and a negative one nearer;
    // the inverted setting swaps the two.
    const Case cases[] = {
        {true, false, {60}, 0},
        {true, false, {60, 60}, +1},
        {true, false, {-120}, -1},
        {true, true, {120}, -1},
        {true, true, {-60, -60}, +1},
        {false, false, {120, 120}, 0},
    };
    CCanvasSettings* settings = AppState::instance()->canvasSettings();
    // The setting is shared by the whole application, so it is put back after the loop. The checks
    // inside are EXPECTs, which do not leave the test before that.
    const uint8_t keepInvert = settings->invertZoomDirection;
    for (const Case& c : cases) {
        // Triggering toggles the action, so it is done only when the mode differs from the one
        // wanted.
        if (dialog->cameraAction()->isChecked() != c.cameraMode)
            dialog->cameraAction()->trigger();
        settings->invertZoomDirection = c.inverted ? 1 : 0;
        // Drops the part step that an earlier case may have left, such as the lone 60 of the first
        // one, which would add to this case's deltas.
        resetWidget3DWheel();
        const double before = view()->view().distance;
        for (int d : c.deltas) {
            QWheelEvent event(QPointF(100, 100), view()->mapToGlobal(QPoint(100, 100)), QPoint(),
                              QPoint(0, d), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(view(), &event);
        }
        const double after = view()->view().distance;
        // Compares the direction alone; how far one step goes is left open.
        const int direction = after < before ? -1 : after > before ? +1 : 0;
        EXPECT_EQ(direction, c.direction)
            << "camera " << c.cameraMode << " inverted " << c.inverted << " first "
            << c.deltas[0];
    }
    settings->invertZoomDirection = keepInvert;
}

TEST_F(Dialog3DTest, SpaceDragOrbitsAHundredthRadianPerPixel)
{
    CFakeKeyState keys;
    // The space key comes from the fake key state, not from the mouse event, so it must be down
    // before the press.
    keys.press(VK_SPACE);
    const double rx = view()->view().rx;
    const double ry = view()->view().ry;
    drag(view(), QPoint(200, 200), QPoint(250, 180));
    // The drag goes 50 pixels right and 20 up. Each angle falls by 0.01 per pixel of movement: ry
    // changes by -0.50, and rx by +0.20 because y shrinks from 200 to 180.
    EXPECT_NEAR(view()->view().ry, ry - 0.50, 1e-9);
    EXPECT_NEAR(view()->view().rx, rx + 0.20, 1e-9);
    EXPECT_TRUE(view()->control().changed);
}

TEST_F(Dialog3DTest, TypingLettersInASizeMakesItZero)
{
    view()->scene().select(1);
    // The selection was changed directly in the scene, so the rows must be loaded before the field
    // edits this box.
    dialog->panel()->prop()->loadCurrent();
    QLineEdit* x = dialog->panel()->prop()->sizeEdit(0);
    x->selectAll();
    QTest::keyClicks(x, QStringLiteral("abc"));
    // Text that is not a number counts as 0 and reaches the scene while typing, with no Enter
    // needed.
    EXPECT_EQ(view()->scene().object(1)->boxSize[0], 0.0);
    EXPECT_TRUE(view()->control().changed);
}

TEST_F(Dialog3DTest, AfterAnOrbitTheCameraCanTakeTheView)
{
    dialog->panel()->addCameraAction()->trigger();
    dialog->panel()->prop()->loadCurrent();
    QPushButton* update = dialog->panel()->prop()->updateButton();
    // A camera just added agrees with the view, so there is nothing to take over yet.
    EXPECT_FALSE(update->isEnabled());
    // Space keeps the selection: a plain press would pick in the viewport.
    CFakeKeyState keys;
    keys.press(VK_SPACE);
    // Thirty pixels turn the view by 0.30 radians, away from the camera.
    drag(view(), QPoint(200, 200), QPoint(230, 200));
    ASSERT_EQ(view()->scene().currentObject()->kind, k3DObjectCamera);
    EXPECT_TRUE(update->isEnabled());
    update->click();
    EXPECT_FALSE(update->isEnabled());
    // The click copies the view into the camera. The two agree again, and so the button has gone
    // off.
    EXPECT_TRUE(view()->view().matchesCamera(view()->scene().currentObject()->camera));
}

TEST_F(Dialog3DTest, ClosingWithEditsAsksAndCancelKeepsThem)
{
    int asked = 0;
    dialog->confirmClose = [&asked] {
        ++asked;
        return false;
    };
    dialog->panel()->addBoxAction()->trigger();
    // The added box makes this a close with edits, so the question is asked once; the answer false
    // keeps the dialog open and the scene at three objects.
    dialog->reject();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(view()->scene().count(), 3);
}

TEST_F(Dialog3DTest, AnAcceptedEditIsOneRecordAndUndoTakesItBack)
{
    dialog->hide();
    const int records = canvas.history()->count();
    TUpdateFlags flags = 0;
    // The callback takes the place of the user's session: it edits the dialog it is given and
    // returns the dialog's result.
    ASSERT_TRUE(edit3DObject(&canvas, nullptr, layerIndex, flags, [](Dialog3D& d) {
        d.panel()->addBoxAction()->trigger();
        // Index 2 is the box just added, after the stage and the first box.
        d.viewport()->scene().object(2)->position.x = 150;
        return int(QDialog::Accepted);
    }));
    // Adding the box and moving it are two edits in the dialog but a single record in the
    // document's history.
    EXPECT_EQ(canvas.history()->count(), records + 1);
    ASSERT_EQ(object->scene->count(), 3);
    EXPECT_EQ(object->scene->object(2)->position.x, 150);
    undo(canvas.document(), nullptr, canvas.history(), nullptr);
    int index = -1;
    // Looked up anew, since undo may have put another object in place of the edited one.
    CVectorObject* restored = find3DObject(canvas.controller(), layerIndex, index);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->scene->count(), 2);

    // Cancelled: nothing recorded, the object as it was.
    const int afterUndo = canvas.history()->count();
    // The call returns true for a cancelled dialog as well, so the history count and the scene are
    // what tell the two outcomes apart.
    ASSERT_TRUE(edit3DObject(&canvas, nullptr, layerIndex, flags, [](Dialog3D& d) {
        d.panel()->addBoxAction()->trigger();
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(canvas.history()->count(), afterUndo);
    EXPECT_EQ(restored->scene->count(), 2);
}

} // namespace
