/*
 * Asks for a rotation angle through a text field and a draggable dial, then applies it to the
 * current layer. The dial owns the angle: typing sets it through onRotate(), and a finished drag
 * sends it back to the field in rounded form. OK therefore uses the dial's exact value, not the
 * field's text. execLayerRotateDialog() ends any running transform before it takes the preview,
 * and layerRotateFromMenu() adds the checks for a busy canvas.
 */
#include "ui/dialogs/layer_rotation/dialog_layer_rotate.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "commands/layer_transform_apply.h"
#include "commands/layer_transform_move.h"
#include "core/numeric.h"
#include "ui/widgets/widget_processing.h"
#include "commands/canvas_command_gate.h"
#include "ui/texts/document_dialog_texts.h"
#include "ui/widgets/dialog_position.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kPreviewSide = 260;
// The dial's margin around the preview.
constexpr int kDialMargin = 20;
enum : int { kRotateTitle = 0, kRotateAngle = 1, kRotateDegree = 2 };

} // namespace

QImage layerRotationDialPreview(const vemo::CMangaDoc& doc)
{
    // The current layer is asked for only if the document has layers at all.
    const vemo::CMangaLayer* layer = doc.layerCount() ? doc.currentLayer() : nullptr;
    if (!layer || layer->isText())
        return QImage();
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!vemo::layerRotationPreview(doc, kPreviewSide, pixels, w, h)) {
        // The other kinds still turn on the dial: one clear pixel, which the
        // turn leaves undrawn, in the dial's margin.
        QImage none(1, 1, QImage::Format_ARGB32);
        none.fill(0u);
        return none;
    }
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, pixels[size_t(y) * size_t(w) + size_t(x)]);
    return image;
}

WidgetLayerRotate::WidgetLayerRotate(const QImage& preview, QWidget* parent)
    : QWidget(parent), m_preview(preview)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::OpenHandCursor);
}

// Repaints at once rather than queueing an update, so the picture keeps up with each step of a
// drag.
void WidgetLayerRotate::setAngle(double degrees)
{
    m_angle = degrees;
    repaint();
}

QSize WidgetLayerRotate::sizeHint() const
{
    // The margin is the total for both sides: a preview 260 wide asks for 280.
    return QSize(m_preview.width() + kDialMargin, m_preview.height() + kDialMargin);
}

void WidgetLayerRotate::paintEvent(QPaintEvent* /*event*/)
{
    const QImage preview = m_preview.convertToFormat(QImage::Format_ARGB32);
    std::vector<uint32_t> pixels(size_t(preview.width()) * size_t(preview.height()));
    for (int y = 0; y < preview.height(); ++y)
        for (int x = 0; x < preview.width(); ++x)
            pixels[size_t(y) * size_t(preview.width()) + size_t(x)] = preview.pixel(x, y);
    // Each paint turns the untouched preview by the full angle, so repeated turning does not build
    // up resampling loss. The result is read below as rows of the widget's own width.
    const std::vector<uint32_t> turned = vemo::turnedRotationPreview(
        pixels, preview.width(), preview.height(), m_angle, width(), height());
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, turned[size_t(y) * size_t(image.width()) + size_t(x)]);
    QPainter(this).drawImage(0, 0, image);
}

void WidgetLayerRotate::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    m_last = event->pos();
    setCursor(Qt::ClosedHandCursor);
}

void WidgetLayerRotate::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->pos();
    if (!m_dragging) {
        setCursor(Qt::OpenHandCursor);
    } else {
        const int cx = width() / 2, cy = height() / 2;
        // Angles are taken around the widget's centre. Because y grows downwards on the screen,
        // atan2 increases clockwise, which gives the dial its direction.
        const double a0 = vemo::safeAtan2(m_last.y() - cy, m_last.x() - cx);
        const double a1 = vemo::safeAtan2(at.y() - cy, at.x() - cx);
        double d = (a1 - a0) * 180.0 / M_PI;
        // atan2 jumps by a full turn on the left side of the centre. Going from 170 to -170
        // degrees gives a raw difference of -340, which becomes the true step of +20.
        if (d > 180.0)
            d -= 360.0;
        else if (d < -180.0)
            d += 360.0;
        setAngle(m_angle + d);
    }
    // Updated on every move, so each step is measured from the previous point and the steps add
    // up, past 360 degrees if the user keeps turning.
    m_last = at;
}

void WidgetLayerRotate::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    // Sent for a plain click as well, so clicking the dial rewrites the field with the rounded
    // angle: a typed 12.5 then reads 13 while the dial stays at 12.5.
    Q_EMIT turned(m_angle);
}

DialogLayerRotate::DialogLayerRotate(const QImage& preview, QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(vemo::rotateAngleTexts(kRotateTitle));
    auto* layout = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    m_edit = new QLineEdit(QStringLiteral("0"), this);
    line->addWidget(new QLabel(vemo::rotateAngleTexts(kRotateAngle), this), 1);
    line->addWidget(m_edit, 1);
    line->addWidget(new QLabel(vemo::rotateAngleTexts(kRotateDegree), this), 1);
    layout->addLayout(line);
    m_dial = new WidgetLayerRotate(preview, this);
    // The dial is created even without a preview, and merely hidden, because it stores the angle
    // that typing sets and angle() returns.
    m_dial->setVisible(!preview.isNull());
    layout->addWidget(m_dial, 0, Qt::AlignHCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // textEdited reports typing only, not setText(). With textChanged, the rounded text written
    // after a drag would come back through onRotate() and replace the dial's exact angle.
    connect(m_edit, &QLineEdit::textEdited, this, &DialogLayerRotate::onRotate);
    // The edit shows the dial's angle to the nearest degree, halves away
    // from zero; the dial keeps its own.
    connect(m_dial, &WidgetLayerRotate::turned, this,
            [this](double degrees) { m_edit->setText(QString::number(std::round(degrees))); });
}

double DialogLayerRotate::angle() const { return m_dial->angle(); }

void DialogLayerRotate::onRotate(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && std::isfinite(v))
        m_dial->setAngle(v);
}

void DialogLayerRotate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
    m_edit->setFocus();
    m_edit->selectAll();
}

void DialogLayerRotate::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

vemo::TUpdateFlags execLayerRotateDialog(QWidget* parent, vemo::CCanvasCore* canvas)
{
    if (!canvas || !canvas->document() || !canvas->controller())
        return 0;
    // Cancelled before the preview is made, so that the preview shows the layer without the
    // pending transform. The flags are returned even if the dialog is then cancelled, since this
    // step may already have changed something.
    vemo::TUpdateFlags flags = vemo::cancelTransform(canvas->controller());
    DialogLayerRotate dialog(layerRotationDialPreview(*canvas->document()), parent);
    // An exact comparison with an unwrapped angle: a full turn of 360 is not treated as 0 and
    // still runs the command.
    if (dialog.exec() != QDialog::Accepted || dialog.angle() == 0.0)
        return flags;
    beginBusy();
    flags |= vemo::rotateLayerCommand(canvas->controller(), -dialog.angle(),
                                      vemo::kBilinearSampling, progressCallback);
    endBusy();
    return flags;
}

uint32_t layerRotateFromMenu(vemo::CCanvasCore* canvas)
{
    // The null test comes first because the other conditions use the canvas.
    if (!canvas || vemo::canvasHoldsPenEvents(*canvas) || canvas->isStroking()
        || canvas->isPointerDown())
        return 0;
    return execLayerRotateDialog(QApplication::activeWindow(), canvas);
}
