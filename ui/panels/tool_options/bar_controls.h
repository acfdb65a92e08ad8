// The controls every option bar is made of, named after their role so the
// main window and the bar's own wiring find them by object name.
#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace vemo {

// A check box; without focus it never takes the keyboard from the canvas.
QCheckBox* barCheck(const char* name, const QString& text, bool focus);
// A list without focus; maxVisible 0 keeps the default height.
QComboBox* barCombo(const char* name, const QStringList& items, int maxVisible = 0);
// A label with the bar margin; a name only where the label shows a value.
QLabel* barLabel(const QString& text, const char* name = nullptr);
// A horizontal opacity-style slider without focus.
QSlider* barSlider(const char* name, int minimum, int maximum, int value);

// A push button without focus.
QPushButton* barButton(const char* name, const QString& text);

// A control shown at a value without firing its signals; null is skipped,
// and so is an index outside the list.
void showCheck(QCheckBox* box, bool on);
void showIndex(QComboBox* box, int index);

// The named child of a bar, or null.
template <typename T>
T* barChild(const QObject& bar, const char* name)
{
    return bar.findChild<T*>(QLatin1String(name));
}

} // namespace vemo
