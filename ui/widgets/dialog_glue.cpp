/*
 * Free functions that build, place and configure parts of Qt dialogs and choose a starting folder;
 * they keep no state between calls, and the folder search falls back on the desktop lookup.
 */
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QDoubleValidator>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

namespace vemo {

QDialogButtonBox* okCancelButtons(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

void removeContextHelpButton(QWidget* widget)
{
    // Changing window flags hides a visible widget in Qt, so this belongs before the dialog is
    // shown.
    if (widget)
        widget->setWindowFlags(widget->windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void centerOnWidget(QWidget* widget, const QWidget* other)
{
    if (!widget || !other)
        return;
    // A window inside the main window (a canvas in the document area) has
    // its geometry in its parent's coordinates; the dialog is a window of
    // its own and is placed on the screen.
    const QRect o = other->isWindow() ? other->geometry()
                                      : QRect(other->mapToGlobal(QPoint(0, 0)), other->size());
    const QRect w = widget->geometry();
    // With other at left 100 and 800 wide, right() is 899 and the middle 499; a widget 300 wide
    // takes off 299 / 2 = 149, so x becomes 350.
    widget->move((o.left() + o.right()) / 2 - (w.right() - w.left()) / 2,
                 (o.top() + o.bottom()) / 2 - (w.bottom() - w.top()) / 2);
}

void setDoubleValidator(QLineEdit* edit, QObject* parent)
{
    if (!edit)
        return;
    auto* validator = new QDoubleValidator(0.01, 30000.0, 2, parent);
    // The validator's default notation would also accept exponents such as 1e3.
    validator->setNotation(QDoubleValidator::StandardNotation);
    edit->setValidator(validator);
}

QString desktopFolder()
{
    const QStringList places = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation);
    if (!places.isEmpty() && QFileInfo(places.first()).isDir())
        return places.first();
    return QDir::homePath();
}

QString existingFolder(const QString& folder)
{
    if (folder.isEmpty())
        return desktopFolder();
    // An absolute, cleaned path has no trailing slash, which path() would otherwise strip as a
    // step of its own.
    QString at = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(at).isDir()) {
        const QString up = QFileInfo(at).path();
        // The root is its own parent, so an unchanged path ends the climb. A file is no folder
        // either: for /a/b.txt the result is /a if that exists.
        if (up == at)
            return desktopFolder();
        at = up;
    }
    return at;
}

} // namespace vemo
