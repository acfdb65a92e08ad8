// Small helpers every dialog and size field uses.
#pragma once

#include <QtCore/QString>

class QDialog;
class QDialogButtonBox;
class QLineEdit;
class QObject;
class QWidget;

namespace vemo {

// OK and Cancel for dialog, accepting and rejecting it; the caller places it.
QDialogButtonBox* okCancelButtons(QDialog* dialog);
// No context-help button in the title bar.
void removeContextHelpButton(QWidget* widget);
// The widget's centre over the other's (Qt's inclusive right and bottom
// edges, integer halves).
void centerOnWidget(QWidget* widget, const QWidget* other);
// 0.01 to 30000 with two decimals, owned by `parent`: the size fields of the
// canvas dialogs.
void setDoubleValidator(QLineEdit* edit, QObject* parent);
// The first desktop location, the default folder of the file dialogs; the
// home folder when there is no such folder (a file dialog given a missing
// folder would propose its name as the file name).
QString desktopFolder();
// folder when it exists, else its nearest existing parent; desktopFolder
// for an empty one.
QString existingFolder(const QString& folder);

} // namespace vemo
