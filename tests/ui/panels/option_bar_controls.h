// Moving a control of a tool option bar as a person would.
#pragma once

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolBar>

namespace uitest {

// Sets the bar's control of that object name to value: a check state, a
// list index, a spin box or slider value. A check box or list first takes
// the other state, so that the change is seen. False when the bar has no
// such control.
inline bool setBarControl(QToolBar& bar, const char* name, int value)
{
    const QLatin1String id(name);
    if (auto* box = bar.findChild<QCheckBox*>(id)) {
        box->setChecked(value == 0);
        box->setChecked(value != 0);
    } else if (auto* list = bar.findChild<QComboBox*>(id)) {
        list->setCurrentIndex(value == 0 ? 1 : 0);
        list->setCurrentIndex(value);
    } else if (auto* spin = bar.findChild<QSpinBox*>(id)) {
        spin->setValue(value);
    } else if (auto* slider = bar.findChild<QSlider*>(id)) {
        slider->setValue(value);
    } else {
        return false;
    }
    return true;
}

} // namespace uitest
