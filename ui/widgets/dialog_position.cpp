#include "ui/widgets/dialog_position.h"

#include <QtCore/QHash>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMainWindow>

#include <typeinfo>

namespace {

// Places as the top left corner of the dialog's own area, without the
// window manager's frame: the frame is not known again before the window
// manager has framed the dialog anew, so a framed position kept at one hide
// and given back at the next show moved the dialog by the title bar's
// height at every opening.
QHash<QString, QPoint>& positions()
{
    static QHash<QString, QPoint> byClass;
    return byClass;
}

QHash<QString, QSize>& sizes()
{
    static QHash<QString, QSize> byClass;
    return byClass;
}

// The C++ class, not the meta-object's: a dialog class without a
// meta-object of its own would otherwise share QDialog's place.
QString classOf(const QDialog* dialog)
{
    return QString::fromLatin1(typeid(*dialog).name());
}

// The window the dialog first opens over: its parent's, else the program's
// main window (a dialog made without a parent would be placed wherever the
// window manager chose, another place at each opening).
const QWidget* windowUnder(const QDialog* dialog)
{
    if (dialog->parentWidget())
        return dialog->parentWidget()->window();
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != dialog && w->isVisible() && qobject_cast<const QMainWindow*>(w))
            return w;
    return nullptr;
}

} // namespace

void placeDialogOnShow(QDialog* dialog)
{
    const auto found = positions().constFind(classOf(dialog));
    if (found != positions().constEnd()) {
        dialog->setGeometry(QRect(*found, dialog->size()));
        return;
    }
    const QWidget* over = windowUnder(dialog);
    if (!over)
        return;
    QRect area(QPoint(0, 0), dialog->size());
    area.moveCenter(over->geometry().center());
    dialog->setGeometry(area);
}

void keepDialogPosition(const QDialog* dialog)
{
    positions().insert(classOf(dialog), dialog->geometry().topLeft());
}

void placeDialogWithSizeOnShow(QDialog* dialog)
{
    const auto found = sizes().constFind(classOf(dialog));
    if (found != sizes().constEnd())
        dialog->resize(*found);
    placeDialogOnShow(dialog);
}

void keepDialogGeometry(const QDialog* dialog)
{
    keepDialogPosition(dialog);
    sizes().insert(classOf(dialog), dialog->size());
}
