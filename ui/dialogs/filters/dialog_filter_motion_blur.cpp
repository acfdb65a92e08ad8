/*
 * Collects a distance and an angle and hands them to the blur for the canvas preview, the
 * thumbnail and OK. The controls are the only source: distance() and angle() read them at each
 * use, and the thumbnail fetches them through callbacks. Releases call both previewNow() and the
 * thumbnail's update(), as neither does the other's work.
 */
#include "ui/dialogs/filters/dialog_filter_motion_blur.h"

#include "commands/blur_filters.h"
#include "core/ui_utils.h"
#include "ui/dialogs/filters/widget_image_dir.h"
#include "ui/dialogs/filters/widget_motion_blur_preview.h"
#include "ui/texts/filter_texts.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

namespace vemo {

namespace {

// The frame's timer finds nothing pending: this dialog previews on
// releases only.
constexpr TFilterFrameTiming kMotionBlurTiming{100, 50};

QString motionBlurText(int i) { return filterTexts(kFilterTextsMotionBlur + i); }

} // namespace

DialogFilterMotionBlur::DialogFilterMotionBlur(TFilterDialogHost host, QWidget* centreOver, QWidget* parent)
    : FilterDialogFrame(place(), kMotionBlurTiming, centreOver, parent), m_host(std::move(host))
{
    auto* box = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_picker = new WidgetImageDir(this);
    // The direction starts at 0 for each new dialog, whereas the distance is restored from
    // lastValue().
    m_picker->setAngle(0.0);
    top->addWidget(m_picker);
    m_thumbnail = new WidgetMotionBlurPreview(m_host, this);
    // These callbacks read m_slider through distance(), and the slider is created further down, so
    // they must not be called before that.
    m_thumbnail->distance = [this] { return distance(); };
    m_thumbnail->angle = [this] { return angle(); };
    top->addWidget(m_thumbnail);
    top->addStretch(1);
    box->addLayout(top);
    auto* row = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, this);
    m_label = new QLabel(this);
    row->addWidget(new QLabel(motionBlurText(1), this), 1);
    row->addWidget(m_slider, 4);
    row->addWidget(m_label, 1);
    box->addLayout(row);
    m_preview = new QCheckBox(motionBlurText(2), this);
    m_preview->setChecked(false);
    box->addWidget(m_preview);
    QDialogButtonBox* buttons = addOkCancel(box);

    m_slider->setRange(3, 300);
    // The range comes first, as the default one of 0 to 99 would cut a kept 200 down to 99. The
    // slider is connected later, so the label has to be filled by hand.
    m_slider->setValue(lastValue());
    m_label->setText(QString::number(m_slider->value()));
    connect(m_slider, &QSlider::valueChanged, this, &DialogFilterMotionBlur::onSliderPx);
    connect(m_slider, &QSlider::sliderReleased, this, &DialogFilterMotionBlur::onSliderRelease);
    connect(m_preview, &QCheckBox::toggled, this, &DialogFilterMotionBlur::onCheckPreview);
    m_picker->onReleased = [this] {
        previewNow();
        m_thumbnail->update();
    };

    // The slider has the focus first; Tab goes on to the box, then to the
    // direction picker, whose arrow keys turn it.
    setTabOrder(m_slider, m_preview);
    setTabOrder(m_preview, m_picker);
    setTabOrder(m_picker, buttons);
    m_slider->setFocus();

    setWindowTitle(motionBlurText(0));
    finishConstruction();
}

double DialogFilterMotionBlur::distance() const { return m_slider->value(); }

double DialogFilterMotionBlur::angle() const { return m_picker->angle(); }

QSize DialogFilterMotionBlur::sizeHint() const { return QSize(scaleUi(400), 1); }

// The distance is kept on each change, so it survives Cancel too. During a drag only the label
// follows; the two previews wait for the release.
void DialogFilterMotionBlur::onSliderPx(int value)
{
    m_label->setText(QString::number(value));
    lastValue() = value;
    // A click on the groove moves the slider without a release.
    if (!m_slider->isSliderDown()) {
        previewNow();
        m_thumbnail->update();
    }
}

void DialogFilterMotionBlur::onSliderRelease()
{
    previewNow();
    m_thumbnail->update();
}

// Unticking needs a run as well, so that runPreview() takes its branch without the blur.
void DialogFilterMotionBlur::onCheckPreview(bool) { previewNow(); }

void DialogFilterMotionBlur::showEvent(QShowEvent* event)
{
    FilterDialogFrame::showEvent(event);
    previewNow();
}

void DialogFilterMotionBlur::runPreview()
{
    // Counts the runs with the box unticked too.
    ++m_previews;
    // The wait cursor lives in the inner scope, so it is gone again once the blur has been drawn.
    runHostPreview(m_host, [this](TFilterCore& core) {
        if (m_preview->isChecked()) {
            const TScopedWaitCursor wait;
            previewMotionBlurFilter(core, distance(), angle());
        } else
            beginFilterPreview(core);
    });
}

void DialogFilterMotionBlur::runApply()
{
    TFilterValues v;
    // The order is part of the call: distance in slot 0, angle in slot 1. The "Preview" box plays
    // no part, so OK blurs even when it is unticked.
    v[0] = distance();
    v[1] = angle();
    runEntryApply(m_host, "action_FilterMotionBlur", QStringLiteral("MotionBlur: "),
                  TApplyRepaint::AfterLog, v);
}

} // namespace vemo
