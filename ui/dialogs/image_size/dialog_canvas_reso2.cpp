#include "ui/dialogs/image_size/dialog_canvas_reso2.h"

#include "core/numeric.h"
#include "ui/actions/action_texts.h"
#include "ui/dialogs/canvas_size/document_units.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/widgets/dialog_position.h"
#include "ui/widgets/size_fields.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// The sampling box lists nearest, bilinear and bicubic (the interpolation
// kinds in their order) with the texts the transform strip shows for them.
constexpr int kFirstSamplingText = 5;
constexpr int kSamplingKinds = 3;
constexpr int kDefaultSampling = 1;

} // namespace

DialogCanvasReso2::DialogCanvasReso2(QWidget* parent) : QDialog(parent)
{
    using namespace vemo;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(imageSizeTexts(kImageSizeTitle));
    auto* layout = new QVBoxLayout(this);
    const auto row = [this, layout](QWidget* a, QWidget* b, QWidget* c) {
        auto* line = new QHBoxLayout;
        for (QWidget* w : {a, b, c})
            line->addWidget(w, 1);
        layout->addLayout(line);
    };
    const auto sizeRow = [&](int textId, QLineEdit*& field, QComboBox*& unit) {
        field = new QLineEdit(this);
        setupSizeField(field, this);
        unit = new QComboBox(this);
        fillDocumentUnitBox(unit);
        row(new QLabel(imageSizeTexts(textId), this), field, unit);
    };
    sizeRow(kImageSizeWidth, m_width, m_widthUnit);
    sizeRow(kImageSizeHeight, m_height, m_heightUnit);
    m_resolution = new QLineEdit(this);
    row(new QLabel(this), m_resolution, new QLabel(QStringLiteral("dpi"), this));
    m_constrain = new QCheckBox(imageSizeTexts(kImageSizeConstrain), this);
    m_constrain->setChecked(true);
    layout->addWidget(m_constrain);
    m_sampling = new QComboBox(this);
    for (int kind = 0; kind < kSamplingKinds; ++kind)
        m_sampling->addItem(actionText(kTextTableTransform, kFirstSamplingText + kind));
    m_sampling->setCurrentIndex(kDefaultSampling);
    layout->addWidget(m_sampling);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_width, &QLineEdit::textEdited, this, &DialogCanvasReso2::onEditWidth);
    connect(m_height, &QLineEdit::textEdited, this, &DialogCanvasReso2::onEditHeight);
    connect(m_widthUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCanvasReso2::onComboWidthUnit);
    connect(m_heightUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCanvasReso2::onComboHeightUnit);
}

void DialogCanvasReso2::setImageSize(int width, int height, int dpi)
{
    if (width <= 0 || height <= 0)
        return;
    m_width->setText(QString::number(width));
    m_height->setText(QString::number(height));
    m_baseWidth = m_pixelWidth = width;
    m_baseHeight = m_pixelHeight = height;
    m_resolution->setText(QString::number(dpi));
}

int DialogCanvasReso2::newWidth() const
{
    return clampDocumentSide(documentUnitToPixels(m_width->text(), m_widthUnit->currentIndex(),
                                                  m_baseWidth, resolution()));
}

int DialogCanvasReso2::newHeight() const
{
    return clampDocumentSide(documentUnitToPixels(
        m_height->text(), m_heightUnit->currentIndex(), m_baseHeight, resolution()));
}

int DialogCanvasReso2::resolution() const
{
    return m_resolution->text().toInt(nullptr, 10);
}

int DialogCanvasReso2::samplingKind() const
{
    const int index = m_sampling->currentIndex();
    return index >= 0 ? index : kDefaultSampling;
}

void DialogCanvasReso2::sync(QLineEdit* from, QComboBox* fromUnit, int fromBase, QLineEdit* to,
                             QComboBox* toUnit, int toBase, int fromPixels)
{
    const int dpi = resolution();
    if (toUnit->currentIndex() == kDocUnitPercent) {
        to->setText(QString::number(int64_t(fromPixels) * 100 / fromBase));
        if (fromUnit->currentIndex() == kDocUnitPercent)
            to->setText(from->text());
        return;
    }
    const double other = fromPixels * (double(toBase) / double(fromBase));
    switch (toUnit->currentIndex()) {
    case kDocUnitPixel:
        to->setText(QString::number(std::lround(other)));
        break;
    case kDocUnitCm:
        to->setText(QString::number(vemo::pixelToCm(other, dpi), 'f', 2));
        break;
    case kDocUnitInch:
        to->setText(QString::number(vemo::pixelToInch(other, dpi), 'f', 2));
        break;
    default:
        break;
    }
}

void DialogCanvasReso2::syncHeightFromWidth()
{
    sync(m_width, m_widthUnit, m_baseWidth, m_height, m_heightUnit, m_baseHeight, newWidth());
}

void DialogCanvasReso2::syncWidthFromHeight()
{
    sync(m_height, m_heightUnit, m_baseHeight, m_width, m_widthUnit, m_baseWidth, newHeight());
}

void DialogCanvasReso2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    m_width->setFocus(Qt::OtherFocusReason);
    m_width->selectAll();
}

void DialogCanvasReso2::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

void DialogCanvasReso2::onEditWidth(const QString&)
{
    m_pixelWidth = newWidth();
    if (m_constrain->isChecked())
        syncHeightFromWidth();
}

void DialogCanvasReso2::onEditHeight(const QString&)
{
    m_pixelHeight = newHeight();
    if (m_constrain->isChecked())
        syncWidthFromHeight();
}

void DialogCanvasReso2::onComboWidthUnit(int unit)
{
    if (unit >= 0 && unit <= kDocUnitInch)
        m_width->setText(pixelsToDocumentUnit(m_pixelWidth, unit, m_baseWidth, resolution()));
}

void DialogCanvasReso2::onComboHeightUnit(int unit)
{
    if (unit >= 0 && unit <= kDocUnitInch)
        m_height->setText(pixelsToDocumentUnit(m_pixelHeight, unit, m_baseHeight, resolution()));
}
