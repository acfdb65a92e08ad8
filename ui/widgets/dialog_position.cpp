#include "ui/widgets/dialog_position.h"

#include <QtCore/QHash>
#include <QtCore/QPoint>
#include <QtCore/QSize>
#include <QtWidgets/QDialog>

namespace {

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

QString classOf(const QDialog* dialog)
{
    return QString::fromLatin1(dialog->metaObject()->className());
}

} // namespace

void placeDialogOnShow(QDialog* dialog)
{
    const auto found = positions().constFind(classOf(dialog));
    if (found != positions().constEnd()) {
        dialog->move(*found);
        return;
    }
    const QWidget* over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!over)
        return;
    const QRect frame = over->frameGeometry();
    dialog->move(frame.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

void keepDialogPosition(const QDialog* dialog)
{
    positions().insert(classOf(dialog), dialog->pos());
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
