// The colour panel acts on the paint state: the fields and the code show the
// foreground, typed channels and pasted codes set it, the swatches toggle
// the transparent flag and swap the colours.
#include "ui/panels/color/widget_color.h"

#include "brush/paint_state.h"
#include "ui/ui_test_app.h"
#include "ui/widgets/clickable_label.h"
#include "ui/widgets/color_picker_widget.h"

#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

using namespace vemo;

namespace {

// The panel works on the fixture's own paint state, so the tests change one and read the other.
// Base classes are constructed before members, so the application base comes ahead of the widget
// member, as Qt needs.
class ColorPanelTest : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        // The panel already exists here and these calls go to the state directly, so syncColor has
        // to follow. 0xFF12AB34 splits into red 0x12 = 18, green 0xAB = 171 and blue 0x34 = 52.
        paint.setForeColor(0xFF12AB34u);
        paint.setBackColor(0xFFFFFFFFu);
        panel.syncColor();
    }

    QLineEdit* edit(int i) { return panel.info()->rgbCode->edits[i]; }
    QString code() { return panel.info()->rgbCode->code->text(); }

    // Declared before the panel, which is built from it, and so destroyed after it.
    CPaintState paint;
    WidgetColor panel{paint};
};

TEST_F(ColorPanelTest, FieldsAndCodeShowTheForeground)
{
    EXPECT_EQ(edit(0)->text(), "18");
    EXPECT_EQ(edit(1)->text(), "171");
    EXPECT_EQ(edit(2)->text(), "52");
    EXPECT_EQ(code(), "#12AB34");
    // The mask drops the alpha byte, so just the RGB part is compared.
    EXPECT_EQ(panel.picker()->color() & 0xFFFFFFu, 0x12AB34u);
}

TEST_F(ColorPanelTest, TypedChannelsAreClampedAndEmptyTextIgnored)
{
    int palette = 0;
    panel.colorSettled = [&] { ++palette; };
    QLineEdit* red = edit(0);
    red->selectAll();
    // The keys arrive one by one as 3, 30 and 300, and the last is clamped to 255 = 0xFF. Several
    // edits may settle on the way, so the count is checked as above zero, not as a fixed number.
    QTest::keyClicks(red, "300");
    EXPECT_EQ(paint.foreColor(), 0xFFFFAB34u);
    EXPECT_EQ(red->text(), "255");
    EXPECT_EQ(code(), "#FFAB34");
    EXPECT_GT(palette, 0);

    const int before = palette;
    red->selectAll();
    // Backspace on the selected text leaves the field empty, which must neither turn red into 0
    // nor report a settled colour.
    QTest::keyClick(red, Qt::Key_Backspace);
    EXPECT_EQ(paint.foreColor(), 0xFFFFAB34u);
    EXPECT_EQ(palette, before);
}

TEST_F(ColorPanelTest, CodeMenuOffersCopiesAndAPastedCode)
{
    struct Case {
        const char* clipboard;
        bool enabled;
        const char* pasteText;
        uint32_t colour;
    };
    // One leading # or x is dropped and six hex digits must remain: "#a0b1c" has six characters
    // but five digits, and g is no hex digit. The colour of a disabled row is not compared.
    const Case cases[] = {
        {"#a0b1c2", true, "Paste (#a0b1c2)", 0xFFA0B1C2u},
        {"xa0b1c2", true, "Paste (#a0b1c2)", 0xFFA0B1C2u},
        {"a0b1c2", true, "Paste (#a0b1c2)", 0xFFA0B1C2u},
        {"#a0b1c", false, "Paste", 0},
        {"a0b1cg", false, "Paste", 0},
    };
    WidgetColorInfo& info = *panel.info();
    for (const Case& c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        // The paste entry is worked out from the clipboard here, so the clipboard must be filled
        // first.
        info.prepareCodeMenu();
        EXPECT_EQ(info.copyCodeAction->text(), "Copy (12AB34)") << c.clipboard;
        EXPECT_EQ(info.copyHashCodeAction->text(), "Copy (#12AB34)") << c.clipboard;
        EXPECT_EQ(info.pasteCodeAction->isEnabled(), c.enabled) << c.clipboard;
        EXPECT_EQ(info.pasteCodeAction->text(), QString::fromLatin1(c.pasteText)) << c.clipboard;
        if (c.enabled) {
            EXPECT_EQ(info.pasteColor, c.colour) << c.clipboard;
        }
    }

    QGuiApplication::clipboard()->setText("#a0b1c2");
    // The last table row left the paste entry disabled, so the menu is prepared again before the
    // trigger.
    info.prepareCodeMenu();
    info.pasteCodeAction->trigger();
    EXPECT_EQ(paint.foreColor(), 0xFFA0B1C2u);
    EXPECT_EQ(code(), "#A0B1C2");

    // The menu is not prepared again after the paste, yet the copy must give the new foreground.
    info.copyCodeAction->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "A0B1C2");
    info.copyHashCodeAction->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "#A0B1C2");
}

TEST_F(ColorPanelTest, SwatchPressesClearTransparencyThenSwap)
{
    WidgetColorInfo& info = *panel.info();
    QTest::mouseClick(info.toumei, Qt::LeftButton);
    EXPECT_TRUE(paint.foreTransparent);
    EXPECT_EQ(paint.drawColor(), 0u);

    // While the transparent flag is set, a press on this swatch clears it and does not swap; the
    // next press, with the flag clear, swaps.
    QTest::mouseClick(info.foreBG, Qt::RightButton);
    EXPECT_FALSE(paint.foreTransparent);
    EXPECT_EQ(paint.foreColor(), 0xFF12AB34u); // only the flag cleared

    QTest::mouseClick(info.foreBG, Qt::LeftButton);
    EXPECT_EQ(paint.foreColor(), 0xFFFFFFFFu);
    EXPECT_EQ(paint.backColor(), 0xFF12AB34u);
    EXPECT_EQ(code(), "#FFFFFF");

    int swaps = 0;
    // Once this callback is set, a press calls it instead of swapping, so both colours stay put.
    panel.swapColors = [&] { ++swaps; };
    QTest::mouseClick(info.foreBG, Qt::LeftButton);
    EXPECT_EQ(swaps, 1);
    EXPECT_EQ(paint.foreColor(), 0xFFFFFFFFu); // the main window decides
}

TEST_F(ColorPanelTest, APickerDragSettlesTheColourOnceAtItsReleaseAndAPressBesideNothing)
{
    int settled = 0;
    panel.colorSettled = [&] { ++settled; };
    panel.resize(240, 120);
    panel.show();
    WidgetColorPicker* picker = panel.picker();
    // The middle falls in the saturation and value area, which the draggingSv assertion confirms
    // before the drag goes on.
    const QPoint middle(picker->width() / 2, picker->height() / 2);
    QTest::mousePress(picker, Qt::LeftButton, Qt::NoModifier, middle);
    ASSERT_TRUE(picker->picker().draggingSv());
    // The event names the left button as held, so the picker takes it as part of the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(middle + QPoint(4, 4)), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(picker, &move);
    EXPECT_EQ(settled, 0) << "moves set the colour live, the rest waits";
    QTest::mouseRelease(picker, Qt::LeftButton, Qt::NoModifier, middle + QPoint(4, 4));
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(paint.foreColor(), picker->color());

    // The corner lies outside the ring: no drag, nothing settled.
    QTest::mousePress(picker, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QTest::mouseRelease(picker, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(settled, 1);
}

TEST_F(ColorPanelTest, SwatchesAreThirtySquareAtScaleOne)
{
    WidgetColorInfo& info = *panel.info();
    EXPECT_EQ(info.foreBG->image().width, 30);
    EXPECT_EQ(info.toumei->image().height, 30);
    EXPECT_EQ(info.foreBG->sizeHint(), QSize(30, 30));
    EXPECT_EQ(panel.sizeHint(), QSize(240, 120));
}

TEST_F(ColorPanelTest, HiddenFollowsShowAndHideOnlyWhenNotClosing)
{
    panel.show();
    panel.hide();
    EXPECT_FALSE(panel.hidden); // closing is set at construction
    // With closing cleared, the same show and hide now record the hidden state.
    panel.closing = false;
    panel.show();
    EXPECT_FALSE(panel.hidden);
    panel.hide();
    EXPECT_TRUE(panel.hidden);
}

} // namespace
