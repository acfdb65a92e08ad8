/*
 * Pairs a check box with a curve for two inputs of one block. The block, the input number and both
 * callbacks are kept in the curve widget, and the box's handler takes them from there, so box and
 * curve obey the same permission and report the same way. Until bindInputs gives a block, a click
 * changes no input.
 */
#include "ui/dialogs/brush_edit/widget_input_controls.h"

#include "brush/brush_stroke.h"
#include "ui/dialogs/brush_edit/widget_brush_input.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

WidgetInputControl::WidgetInputControl(QWidget* parent)
    : QWidget(parent), m_check(new QCheckBox(this)), m_curve(new WidgetBrushInput(this))
{
    setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_check);
    column->addWidget(m_curve);
    connect(m_check, &QCheckBox::clicked, this, &WidgetInputControl::onCheck);
}

void WidgetInputControl::onCheck(bool on)
{
    vemo::CBrushInputs* inputs = m_curve->inputs();
    // The block is changed before the callback runs, so a listener reads the new state.
    if (inputs && (!m_curve->mayEdit || m_curve->mayEdit())) {
        inputs->setEnabled(m_curve->input(), on);
        if (m_curve->changeCallback)
            m_curve->changeCallback();
    } else if (inputs) {
        // Qt has flipped the box before clicked arrives, so a refusal puts it back; setChecked
        // emits no clicked.
        m_check->setChecked(inputs->isEnabled(m_curve->input()));
    }
    m_curve->redraw();
}

WidgetInputControls::WidgetInputControls(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (WidgetInputControl*& c : m_controls) {
        c = new WidgetInputControl(this);
        row->addWidget(c);
    }
    row->addStretch(1);
}

void WidgetInputControls::bindInputs(vemo::CBrushInputs* inputs)
{
    // Control i shows input i of the block; a null block clears both boxes.
    for (int i = 0; i < 2; ++i) {
        m_controls[i]->curve()->bind(inputs, i);
        m_controls[i]->checkBox()->setChecked(inputs && inputs->isEnabled(i));
    }
}

void WidgetInputControls::setInputText(int control, const QString& text)
{
    if (control >= 0 && control < 2)
        m_controls[control]->checkBox()->setText(text);
}

void WidgetInputControls::setChangeCallback(const std::function<void()>& callback)
{
    // Both curves get the same callback, which does not tell which of them changed.
    for (WidgetInputControl* c : m_controls)
        c->curve()->changeCallback = callback;
}

void WidgetInputControls::setEditCheck(const std::function<bool()>& mayEdit)
{
    for (WidgetInputControl* c : m_controls)
        c->curve()->mayEdit = mayEdit;
}
