/*
 * Exercises three small dialog helpers on real Qt widgets: one drops the context help button, one
 * centres a widget on another, and one gives a line edit its number validator. None of the widgets
 * is shown, so positions come from setGeometry alone.
 */
#include "ui/widgets/dialog_glue.h"

#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtGui/QValidator>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

using namespace vemo;

TEST(DialogGlue, HelpButtonCentringAndSizeFields)
{
    uitest::application();
    QDialog dialog;
    dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowContextHelpButtonHint);
    removeContextHelpButton(&dialog);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);

    QWidget other;
    other.setGeometry(100, 200, 401, 301); // right 500, bottom 500
    QWidget widget;
    widget.setGeometry(0, 0, 101, 51); // right 100, bottom 50
    // QRect's centre is the halved sum of its edges: (100 + 500) / 2 = 300 across and (200 + 500)
    // / 2 = 350 down, less the widget's own centre of 50 and 25.
    centerOnWidget(&widget, &other);
    EXPECT_EQ(widget.pos(), QPoint(300 - 50, 350 - 25));
    // Over a widget inside a window: the centre on the screen, not in the
    // window's coordinates.
    QWidget inner(&other);
    inner.setGeometry(40, 60, 201, 101); // on the screen 140 .. 340, 260 .. 360
    centerOnWidget(&widget, &inner);
    EXPECT_EQ(widget.pos(), QPoint(240 - 50, 310 - 25));

    QLineEdit edit;
    setDoubleValidator(&edit, &edit);
    ASSERT_NE(edit.validator(), nullptr);
    struct Case {
        const char* text;
        QValidator::State state;
    };
    const Case cases[] = {{"12.34", QValidator::Acceptable}, {"30000", QValidator::Acceptable},
                          {"1.234", QValidator::Invalid}, {"0", QValidator::Intermediate}};
    for (const Case& c : cases) {
        // validate() takes both arguments by non-const reference, so each needs a variable.
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        EXPECT_EQ(edit.validator()->validate(text, pos), c.state) << c.text;
    }
}
