/*
 * Lets the user pick the two onion skin tints. A swatch keeps no colour of its own: it reads and
 * writes the canvas settings through settingsColor, repaints itself and tells the dialog, which
 * passes the change on through its callback. The settings must therefore exist whenever a swatch
 * is painted or pressed.
 */
#include "ui/dialogs/onion/dialog_onion_color.h"

#include "_manga/canvas_settings.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/texts/dialog_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtGui/QPainter>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr QRgb kOutlineColor = 0xFF3399FFu;

// Returns a reference into the settings, so the same helper serves reading in color() and writing
// in setColor().
uint32_t& settingsColor(WidgetOnionColor::TKind kind)
{
    vemo::CCanvasSettings& settings = *AppState::instance()->canvasSettings();
    return kind == WidgetOnionColor::kPrevious ? settings.onionPrevColor : settings.onionNextColor;
}

} // namespace

WidgetOnionColor::WidgetOnionColor(DialogOnionColor* dialog, TKind kind, QWidget* parent)
    : QWidget(parent), m_dialog(dialog), m_kind(kind)
{
    setCursor(Qt::PointingHandCursor);
}

QSize WidgetOnionColor::sizeHint() const { return QSize(vemo::scaleUi(24), vemo::scaleUi(24)); }

uint32_t WidgetOnionColor::color() const { return settingsColor(m_kind); }

void WidgetOnionColor::setColor(uint32_t argb)
{
    // Forces the alpha byte to FF: 0x80FF0000 is stored as 0xFFFF0000.
    settingsColor(m_kind) = argb | kOpaque;
    update();
    m_dialog->colorChanged();
}

void WidgetOnionColor::mousePressEvent(QMouseEvent*)
{
    // Cancelling the chooser gives an invalid colour, and the settings stay untouched.
    const QColor chosen = QColorDialog::getColor(QColor::fromRgba(color()), nullptr);
    if (chosen.isValid())
        setColor(chosen.rgba());
}

void WidgetOnionColor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, QColor::fromRgba(color() | kOpaque));
    painter.setPen(QColor::fromRgba(kOutlineColor));
    // drawRect with a one pixel pen covers one pixel more than the given width and height, hence
    // the -1: a swatch 24 wide is outlined from column 0 to 23.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::white);
    painter.drawRect(r.adjusted(1, 1, -2, -2));
}

DialogOnionColor::DialogOnionColor(std::function<void()> onChange, QWidget* parent)
    : PlacedDialog(parent), m_onChange(std::move(onChange))
{
    setWindowTitle(vemo::dialogTexts(vemo::kDialogTextOnionTitle));
    auto* layout = new QVBoxLayout(this);
    const int labels[] = {vemo::kDialogTextOnionPrevious, vemo::kDialogTextOnionNext};
    // The kinds are 0 and 1, so they also index the labels and m_swatches.
    for (int kind = WidgetOnionColor::kPrevious; kind <= WidgetOnionColor::kNext; ++kind) {
        auto* row = new QHBoxLayout;
        m_swatches[kind] = new WidgetOnionColor(this, WidgetOnionColor::TKind(kind), this);
        row->addWidget(new QLabel(vemo::dialogTexts(labels[kind]), this), 2);
        row->addWidget(m_swatches[kind], 1);
        row->addStretch();
        layout->addLayout(row);
    }
    layout->addStretch();
    layout->addWidget(vemo::okCancelButtons(this));
}

QSize DialogOnionColor::sizeHint() const { return QSize(vemo::scaleUi(220), vemo::scaleUi(130)); }

void DialogOnionColor::colorChanged() const
{
    if (m_onChange)
        m_onChange();
}
