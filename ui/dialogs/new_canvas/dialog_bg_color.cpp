/*
 * Lets the user pick a background colour and shows it on a bound document while the dialog is
 * still open. A mouse release updates the picker first, then previews its colour on the document
 * and calls onPreview. Nothing here restores or commits a colour: the opener gets only the
 * dialog's result code and color().
 */
#include "ui/dialogs/new_canvas/dialog_bg_color.h"

#include "_manga/manga_doc.h"
#include "commands/document_settings.h"
#include "core/ui_utils.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/widgets/dialog_position.h"
#include "ui/widgets/paint_memory_edge.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

WidgetColorBG::WidgetColorBG(vemo::CMangaDoc* doc, QWidget* parent) : ColorPickerWidget(0, parent), m_doc(doc)
{
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void WidgetColorBG::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class handles the release first, so that color() below is read after it.
    ColorPickerWidget::mouseReleaseEvent(event);
    repaint();
    if (!m_doc)
        return;
    vemo::previewAtMemoryEdge([&] {
        vemo::previewBackgroundColor(*m_doc, color());
        if (onPreview)
            onPreview();
    });
}

DialogBgColor::DialogBgColor(vemo::CMangaDoc* doc, QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(vemo::newImageTexts(vemo::kNewImageBackground));
    m_picker = new WidgetColorBG(doc, this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picker);
    auto* row = new QHBoxLayout;
    row->addWidget(buttons);
    layout->addLayout(row);
}

QSize DialogBgColor::sizeHint() const
{
    return QSize(vemo::scaleUi(100), 1);
}

void DialogBgColor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    // The picker takes the start colour only here, so setColor() on a dialog already open has no
    // effect until it is shown again.
    m_picker->setColor(m_startColor);
    repaint();
}

void DialogBgColor::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}
