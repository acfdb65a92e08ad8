/*
 * Shows an editable curve for one of four channels and turns all four curves into lookup tables
 * for the filter. The widget forwards the mouse to its editor, which holds the curves, and
 * repaints from it; on a release it calls back to the dialog, which previews. Preview and OK both
 * get their curves from tables(), which may change the editor's curves on the way.
 */
#include "ui/dialogs/filters/dialog_filter_tone_curve.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/ui_utils.h"
#include "ui/texts/filter_texts.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

namespace vemo {

namespace {

// Nothing here calls valueChanged(): previews come from a release, a reset or the showing of the
// dialog.
constexpr TFilterFrameTiming kToneCurveTiming{100, 50};

QString toneCurveText(int i) { return filterTexts(kFilterTextsToneCurve + i); }

// The channels by their colour letters, the same in every language.
const char* const kChannelNames[CToneCurveEditor::kChannels] = {"RGB", "R", "G", "B"};

QPoint pointerOf(const QMouseEvent* event) { return event->localPos().toPoint(); }

} // namespace

WidgetToneCurve::WidgetToneCurve(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Moves then arrive with no button down too, which lets the cursor change while hovering.
    setMouseTracking(true);
    resize(sizeHint());
}

QSize WidgetToneCurve::sizeHint() const { return QSize(scaleUi(256), scaleUi(256)); }

void WidgetToneCurve::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    (void)m_image.resize(std::max(1, width()), std::max(1, height()));
    // The editor gets the size of the widget, so mouse positions can be passed to it unscaled. The
    // image is kept at 1 pixel or more each way.
    editor.setSize(width(), height());
}

void WidgetToneCurve::paintEvent(QPaintEvent*)
{
    editor.render(m_image);
    QPainter painter(this);
    m_image.drawAt(painter, 0, 0);
}

void WidgetToneCurve::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = pointerOf(event);
    editor.press(p.x(), p.y());
    update();
}

void WidgetToneCurve::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = pointerOf(event);
    editor.drag(p.x(), p.y());
    update();
    const CCurve& curve = editor.curve(editor.channel());
    // Points are tested before the curve, because a point on the curve could match both and has to
    // win.
    if (editor.editor().hitPoint(curve, p.x(), p.y()))
        setCursor(Qt::SizeAllCursor);
    else if (editor.editor().hitCurve(curve, p.x(), p.y()))
        setCursor(Qt::CrossCursor);
    else
        setCursor(Qt::ArrowCursor);
}

void WidgetToneCurve::mouseReleaseEvent(QMouseEvent*)
{
    // The drag ends before the callback runs, so the preview reads the finished curve.
    editor.release();
    update();
    if (releaseCallback)
        releaseCallback();
}

DialogFilterToneCurve::DialogFilterToneCurve(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), kToneCurveTiming, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_curve = new WidgetToneCurve(this);
    m_curve->releaseCallback = [this] { previewNow(); };
    row->addWidget(m_curve);
    auto* column = new QVBoxLayout;
    m_channel = new QComboBox(this);
    // The item index is the channel number given to the editor, with "RGB" as 0.
    for (const char* name : kChannelNames)
        m_channel->addItem(QString::fromLatin1(name));
    m_reset = new QPushButton(toneCurveText(1), this);
    column->addWidget(m_channel);
    column->addWidget(m_reset);
    column->addStretch();
    row->addLayout(column);
    row->addStretch();
    box->addLayout(row);
    addOkCancel(box);
    // The activated signal comes from the user's choice only, so setCurrentIndex(0) in onReset()
    // does not lead to onComboSelect().
    connect(m_channel, qOverload<int>(&QComboBox::activated), this, &DialogFilterToneCurve::onComboSelect);
    connect(m_reset, &QPushButton::clicked, this, &DialogFilterToneCurve::onReset);
    setWindowTitle(toneCurveText(0));
    finishConstruction();
}

// With channel 0 shown, the master curve is first copied to the channels, replacing what they
// held; with R, G or B shown they are used as they stand. This is why the method cannot be const.
TToneCurveTables DialogFilterToneCurve::tables()
{
    CToneCurveEditor& editor = m_curve->editor;
    if (editor.channel() == 0)
        editor.copyMasterToChannels();
    TToneCurveTables t;
    for (int i = 0; i < CToneCurveEditor::kChannels; ++i)
        editor.curve(i).makeTable65536(t[i]);
    return t;
}

// Only the curve on display changes, so a repaint is enough and no preview is run.
void DialogFilterToneCurve::onComboSelect(int index)
{
    m_curve->editor.setChannel(index);
    m_curve->update();
}

void DialogFilterToneCurve::onReset(bool)
{
    m_curve->editor.reset();
    m_channel->setCurrentIndex(0);
    m_curve->update();
    previewNow();
}

void DialogFilterToneCurve::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    TFilterCore core;
    const CMangaLayer* layer = m_host.currentCore && m_host.currentCore(core) && core.document
                                       && core.document->layerCount()
                                   ? core.document->currentLayer()
                                   : nullptr;
    // The layer is null when the host gives no core, no document or no layers, and the box is then
    // disabled, as it is for a layer that is not 32-bit.
    m_channel->setEnabled(layer && layer->is32bpp());
    previewNow();
}

void DialogFilterToneCurve::runPreview()
{
    runHostPreview(m_host, [this](TFilterCore& core) { previewToneCurveFilter(core, tables()); });
}

void DialogFilterToneCurve::runApply()
{
    // Built once and kept in a local, since the values hold only its address during the apply.
    const TToneCurveTables curves = tables();
    TFilterValues v;
    v.own.curves = &curves;
    runEntryApply(m_host, "action_FilterToneCurve", QStringLiteral("ToneCurve: "),
                  TApplyRepaint::None, v);
}

} // namespace vemo
