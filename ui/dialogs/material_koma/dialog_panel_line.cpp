/*
 * Builds the width box and its caption without placing them; a derived dialog adds both to its own
 * layout. A value change runs onSpin() and so updateWidthCaption(), and showEvent() runs it once
 * more for a value that has not changed since construction.
 */
#include "ui/dialogs/material_koma/dialog_panel_line.h"

#include "ui/texts/comic_panel_texts.h"
#include "ui/widgets/dialog_position.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QSpinBox>

DialogPanelLine::DialogPanelLine(int dpi, QWidget* parent) : QDialog(parent), m_dpi(dpi)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(vemo::comicPanelTexts(vemo::kComicPanelPropertyTitle));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_width = new QSpinBox(this);
    m_width->setObjectName(QStringLiteral("lineWidthSpin"));
    m_width->setRange(1, 100);
    m_caption = new QLabel(vemo::comicPanelFixedText(vemo::kComicPanelOneMm), this);
    // Connected last because setRange() already moves the value from 0 to 1, and the slot writes
    // to m_caption.
    connect(m_width, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogPanelLine::onSpin);
}

void DialogPanelLine::updateWidthCaption()
{
    const QString text = vemo::comicPanelWidthCaption(m_width->value(), m_dpi);
    if (!text.isEmpty())
        m_caption->setText(text);
}

void DialogPanelLine::onSpin(int /*value*/) { updateWidthCaption(); }

void DialogPanelLine::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    m_width->setFocus(Qt::OtherFocusReason);
    m_width->selectAll();
    updateWidthCaption();
}

void DialogPanelLine::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}
