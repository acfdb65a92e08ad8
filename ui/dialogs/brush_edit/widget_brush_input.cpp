/*
 * Draws one curve of a bound input block and lets the mouse change it there. A press starts a drag
 * in m_editor, moves continue it and the release ends and reports it, each redrawing m_view for
 * paintEvent to copy. The block is only borrowed and must live until another bind replaces it.
 */
#include "ui/dialogs/brush_edit/widget_brush_input.h"

#include "brush/brush_stroke.h"
#include "controls/brush_editor.h"
#include "core/ui_utils.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>

WidgetBrushInput::WidgetBrushInput(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetBrushInput::sizeHint() const
{
    return {vemo::scaleUi(128), vemo::scaleUi(128)};
}

void WidgetBrushInput::bind(vemo::CBrushInputs* inputs, int input)
{
    m_inputs = inputs;
    m_input = input;
    // Ends a drag begun on the former curve, so that it cannot go on in the new one.
    m_editor.release();
    redraw();
}

bool WidgetBrushInput::editable() const
{
    return m_inputs && isEnabled() && m_inputs->isEnabled(m_input);
}

void WidgetBrushInput::redraw()
{
    if (m_inputs)
        vemo::renderInputCurve(m_view, *m_inputs, m_input, isEnabled());
    else
        m_view.fill(0xFF808080u);
    update();
}

void WidgetBrushInput::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_view.drawAt(painter, 0, 0);
}

void WidgetBrushInput::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    (void)m_view.resize(std::max(1, width()), std::max(1, height()));
    m_editor.setSize(m_view.width, m_view.height);
    redraw();
}

void WidgetBrushInput::changeEvent(QEvent* event)
{
    // The picture is rendered for the enabled state, so a change needs a new one, not just a
    // repaint.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        redraw();
}

void WidgetBrushInput::mousePressEvent(QMouseEvent* event)
{
    // mayEdit is asked here only, once per drag; when unset, it permits the edit.
    if (!editable() || (mayEdit && !mayEdit()))
        return;
    // A widget resized while hidden has had no resize event yet.
    m_editor.setSize(width(), height());
    m_editor.press(m_inputs->curves[m_input], event->pos().x(), event->pos().y());
    redraw();
}

void WidgetBrushInput::mouseMoveEvent(QMouseEvent* event)
{
    if (!editable() || !m_editor.isDragging())
        return;
    m_editor.drag(m_inputs->curves[m_input], event->pos().x(), event->pos().y());
    redraw();
}

void WidgetBrushInput::mouseReleaseEvent(QMouseEvent*)
{
    if (!editable())
        return;
    // Read before release() ends the drag, or the edit would go unreported.
    const bool edited = m_editor.isDragging();
    m_editor.release();
    redraw();
    if (edited && changeCallback)
        changeCallback();
}
