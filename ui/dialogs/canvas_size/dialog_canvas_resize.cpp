/*
 * Holds the new size as two texts with a unit each, and beside them the same size in pixels.
 * Typing turns the text into pixels and updates the preview; choosing another unit goes the other
 * way and writes the remembered pixels as new text. The document's own size is the 100 % base in
 * both directions, so setCanvasSize has to run first: until then the base is 1.
 */
#include "ui/dialogs/canvas_size/dialog_canvas_resize.h"

#include "ui/dialogs/canvas_size/document_units.h"
#include "ui/dialogs/canvas_size/widget_resize_image.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/widgets/dialog_position.h"
#include "ui/widgets/size_fields.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

DialogCanvasResize::DialogCanvasResize(QWidget* parent) : QDialog(parent)
{
    using namespace vemo;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(canvasSizeTexts(kCanvasSizeTitle));
    m_preview = new WidgetResizeImage(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_preview, 0, Qt::AlignHCenter);
    for (int row = 0; row < 3; ++row) {
        auto* line = new QHBoxLayout;
        for (int column = 0; column < 3; ++column) {
            // Anchors count row by row from 0, top left, to 8, bottom right, so row 1, column 1 is
            // 4, the centre. The same number picks the caption and is split into column and row
            // again by the preview.
            const int a = row * 3 + column;
            m_anchors[size_t(a)] = new QRadioButton(canvasSizeTexts(a), this);
            m_anchors[size_t(a)]->setFocusPolicy(Qt::NoFocus);
            line->addWidget(m_anchors[size_t(a)]);
            connect(m_anchors[size_t(a)], &QRadioButton::clicked, this,
                    &DialogCanvasResize::onRadioChange);
        }
        layout->addLayout(line);
    }
    m_delete = new QCheckBox(canvasSizeTexts(kCanvasSizeCrop), this);
    m_delete->setChecked(true);
    layout->addWidget(m_delete);
    // Sets the member pointers through its reference arguments, so both calls must come before the
    // connects that use them. Connecting late also keeps the first item added to a unit box, which
    // changes its index, from calling a slot.
    const auto sizeRow = [this, layout](int textId, QLineEdit*& field, QComboBox*& unit) {
        field = new QLineEdit(this);
        setupSizeField(field, this);
        unit = new QComboBox(this);
        fillDocumentUnitBox(unit);
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(canvasSizeTexts(textId), this), 1);
        line->addWidget(field, 1);
        line->addWidget(unit, 1);
        layout->addLayout(line);
    };
    sizeRow(kCanvasSizeWidth, m_width, m_widthUnit);
    sizeRow(kCanvasSizeHeight, m_height, m_heightUnit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_width, &QLineEdit::textEdited, this, &DialogCanvasResize::onEditWidth);
    connect(m_height, &QLineEdit::textEdited, this, &DialogCanvasResize::onEditHeight);
    connect(m_widthUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCanvasResize::onComboWidthUnit);
    connect(m_heightUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCanvasResize::onComboHeightUnit);
}

// Expects both unit boxes at pixel, as a new dialog has them, because it writes plain pixel
// numbers. Neither setText nor setChecked raises the signals connected above, so the preview is
// given its target directly.
void DialogCanvasResize::setCanvasSize(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_width->setText(QString::number(width));
    m_height->setText(QString::number(height));
    m_baseWidth = m_pixelWidth = width;
    m_baseHeight = m_pixelHeight = height;
    m_anchors[4]->setChecked(true);
    m_preview->setTarget(4, width, height);
}

// Reads the field afresh on each call. A pixel or percent text that is no whole number counts as 0
// and is raised to 1; 50 % of a base of 2000 gives 1000.
int DialogCanvasResize::newWidth() const
{
    return clampDocumentSide(
        documentUnitToPixels(m_width->text(), m_widthUnit->currentIndex(), m_baseWidth, m_dpi));
}

int DialogCanvasResize::newHeight() const
{
    return clampDocumentSide(documentUnitToPixels(m_height->text(), m_heightUnit->currentIndex(),
                                                  m_baseHeight, m_dpi));
}

int DialogCanvasResize::anchor() const
{
    for (size_t a = 0; a < m_anchors.size(); ++a)
        if (m_anchors[a]->isChecked())
            return int(a);
    // No button is checked until setCanvasSize has run; the centre is the answer then.
    return 4;
}

bool DialogCanvasResize::deleteCroppedArea() const
{
    return m_delete->isChecked();
}

void DialogCanvasResize::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    m_width->setFocus(Qt::OtherFocusReason);
    m_width->selectAll();
}

void DialogCanvasResize::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

void DialogCanvasResize::updatePreview()
{
    m_preview->setTarget(anchor(), newWidth(), newHeight());
    m_preview->repaint();
}

void DialogCanvasResize::onEditWidth(const QString&)
{
    // The limited size is remembered, not the typed one: 50000 pixel is kept as 20000.
    m_pixelWidth = newWidth();
    updatePreview();
}

void DialogCanvasResize::onEditHeight(const QString&)
{
    m_pixelHeight = newHeight();
    updatePreview();
}

void DialogCanvasResize::onRadioChange()
{
    updatePreview();
}

// Works from m_pixelWidth, not from the old text, so rounding does not add up over unit changes:
// 1000 of a base of 3000 reads 33 in percent, and 1000 again back in pixel. An index of -1, no
// entry, is passed over.
void DialogCanvasResize::onComboWidthUnit(int unit)
{
    if (unit >= 0 && unit <= kDocUnitInch)
        m_width->setText(pixelsToDocumentUnit(m_pixelWidth, unit, m_baseWidth, m_dpi));
}

void DialogCanvasResize::onComboHeightUnit(int unit)
{
    if (unit >= 0 && unit <= kDocUnitInch)
        m_height->setText(pixelsToDocumentUnit(m_pixelHeight, unit, m_baseHeight, m_dpi));
}
