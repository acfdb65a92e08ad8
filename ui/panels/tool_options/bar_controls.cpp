/*
 * Builds the widgets of the option bars and sets values on them quietly. The builders return
 * widgets without a parent, so the caller owns them until a QToolBar takes them over through
 * addWidget. The object names set here are what barChild looks up later, so a renamed control is
 * no longer found, and the compiler does not notice.
 */
#include "ui/panels/tool_options/bar_controls.h"

#include "core/ui_utils.h"
#include "ui/widgets/slider_alpha.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>

namespace vemo {

QCheckBox* barCheck(const char* name, const QString& text, bool focus)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(QLatin1String(name));
    if (!focus)
        box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QComboBox* barCombo(const char* name, const QStringList& items, int maxVisible)
{
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->setFocusPolicy(Qt::NoFocus);
    if (maxVisible > 0)
        box->setMaxVisibleItems(maxVisible);
    // Filling an empty list selects item 0; that happens here, before a caller can have connected
    // anything to the list.
    box->addItems(items);
    return box;
}

QLabel* barLabel(const QString& text, const char* name)
{
    auto* l = new QLabel(text);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setMargin(scaleUi(4));
    return l;
}

QSlider* barSlider(const char* name, int minimum, int maximum, int value)
{
    auto* slider = new QSliderAlpha;
    slider->setObjectName(QLatin1String(name));
    slider->setOrientation(Qt::Horizontal);
    // The range goes first because setValue clamps to the current one: under Qt's default 0..99, a
    // value of 255 would end up as 99.
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->setFocusPolicy(Qt::NoFocus);
    return slider;
}

QPushButton* barButton(const char* name, const QString& text)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void showCheck(QCheckBox* box, bool on)
{
    if (box) {
        const QSignalBlocker block(box);
        box->setChecked(on);
    }
}

void showIndex(QComboBox* box, int index)
{
    if (box && index >= 0 && index < box->count()) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
    }
}

} // namespace vemo
