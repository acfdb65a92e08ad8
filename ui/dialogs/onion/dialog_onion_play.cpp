/*
 * Plays a document's animation frames in a preview window and keeps rendered pictures for reuse.
 * The dialog's timer drives it: each tick settles a pending resize, asks renderNext for the
 * picture at the play counter, calls advance once that frame has been held long enough, and
 * repaints. A kept picture is used only while the document, the preview size, the quality and the
 * layer's change count are those it was made with. The timer runs only while the dialog is visible
 * and there is playing or resizing to do.
 */
#include "ui/dialogs/onion/dialog_onion_play.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "commands/animation_playback.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/texts/dialog_texts.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

struct TFpsEntry {
    const char* text;
    int fps;
};

const TFpsEntry kFpsTable[] = {
    {"60 fps (16 ms)", 60}, {"30 fps (33 ms)", 30},  {"24 fps (42 ms)", 24},  {"12 fps (83 ms)", 12},
    {"10 fps (100 ms)", 10}, {" 8 fps (125 ms)", 8}, {" 6 fps (167 ms)", 6}, {" 5 fps (200 ms)", 5},
    {" 4 fps (250 ms)", 4}, {" 3 fps (333 ms)", 3},  {" 2 fps (500 ms)", 2}, {" 1 fps (1000 ms)", 1},
};
// Used for an index outside the table, such as the -1 of a combo box with no selection.
constexpr int kFallbackFps = 8;
constexpr int kStartIntervalMs = 125;
constexpr int kResizePauseMs = 250;
constexpr int64_t kEditRestMs = 1000;
constexpr std::size_t kTickTimes = 8;
constexpr QRgb kGradientTop = 0xFFFFFFFFu;
constexpr QRgb kGradientBottom = 0xFF808080u;

} // namespace

namespace vemo {

void onionFpsTable(QComboBox* box)
{
    box->setMaxVisibleItems(20);
    for (const TFpsEntry& e : kFpsTable)
        box->addItem(QString::fromLatin1(e.text));
}

int onionFpsAt(int index)
{
    return index >= 0 && index < int(std::size(kFpsTable)) ? kFpsTable[index].fps : kFallbackFps;
}

void onionSelectFps(QComboBox* box, int fps)
{
    // A rate that is not in the table leaves the selection as it was. A changed selection emits
    // the box's signal, which in the play dialog runs onCombo.
    for (int i = 0; i < int(std::size(kFpsTable)); ++i)
        if (kFpsTable[i].fps == fps)
            box->setCurrentIndex(i);
}

} // namespace vemo

WidgetOnionFrame::WidgetOnionFrame(TPlaybackSource source, QWidget* parent)
    : QWidget(parent), m_source(std::move(source)), m_cache(kCacheSize)
{
}

QSize WidgetOnionFrame::sizeHint() const { return QSize(vemo::scaleUi(512), vemo::scaleUi(512)); }

int64_t WidgetOnionFrame::nowMs() const { return m_source.now ? m_source.now() : vemo::elapsedMs(); }

void WidgetOnionFrame::clearCache()
{
    // The entries are emptied but the vector keeps its length, because renderNext indexes it by
    // position.
    for (TKept& kept : m_cache)
        kept = TKept();
    m_fromCache = false;
    m_baseChangeCount = -1;
}

// Returns true when the shown frame has used up its ticks and the caller should advance. On an
// early false the last picture stays on screen, except when there is no document, which clears it.
bool WidgetOnionFrame::renderNext(bool highQuality)
{
    vemo::CMangaDoc* doc = m_source.document ? m_source.document() : nullptr;
    if (!doc) {
        m_frame = QImage();
        m_cachedDocument = 0;
        return false;
    }
    // The serial number is compared and not the address, since a new document can be placed where
    // a deleted one was.
    if (doc->serial() != m_cachedDocument) {
        clearCache();
        m_cachedDocument = doc->serial();
    }
    if (m_source.mustWait && m_source.mustWait())
        return false;
    int base = 0;
    const std::vector<int> frames = vemo::playbackFrames(*doc, base);
    if (frames.empty())
        return false;
    const int64_t now = nowMs();
    // Milliseconds since the layer's last edit; a layer never edited has
    // no change time to wait on.
    const auto sinceEdit = [now](const vemo::CMangaLayer& layer) {
        return layer.changeCount() > 0 ? now - layer.changeTime() : std::numeric_limits<int64_t>::max();
    };
    const bool baseOn = doc->anime() && doc->anime()->baseLayer && doc->anime()->frameLayers().size() >= 2;
    if (baseOn)
        if (const vemo::CMangaLayer* baseLayer = doc->layerAt(base))
            if (baseLayer->changeCount() != m_baseChangeCount && sinceEdit(*baseLayer) > kEditRestMs) {
                // The base lies under every kept frame: they all go stale.
                clearCache();
                // Must follow clearCache, which resets this count to -1; the other way round the
                // cache would be emptied again at each tick.
                m_baseChangeCount = baseLayer->changeCount();
                m_playCounter = 0;
            }
    // The counter is wrapped here: 7 with 5 frames gives position 2.
    const int position = m_playCounter % int(frames.size());
    const vemo::CMangaLayer* layer = doc->layerAt(frames[position]);
    const int id = layer ? layer->id() : -1;
    const int changes = layer ? layer->changeCount() : 0;
    // A sequence longer than the cache is not kept at all, and each of its frames is rendered anew
    // on every tick.
    const bool keep = frames.size() <= std::size_t(kCacheSize);
    m_fromCache = false;
    // For a second after an edit the layer is not rendered and the last picture stays, so that
    // playback does not render again after each change of a layer still being worked on.
    if (keep && layer && sinceEdit(*layer) < kEditRestMs)
        return false;
    TKept* kept = keep ? &m_cache[position] : nullptr;
    // The position alone is not enough: frames may have been reordered or edited, so the layer's
    // id and change count must match as well.
    if (kept && kept->valid && kept->layerId == id && kept->changeCount == changes) {
        m_frame = kept->image;
        m_fromCache = true;
    } else {
        const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
        m_frame = vemo::renderPlaybackFrame(*doc, frames, position, base, m_box.width(), m_box.height(), highQuality);
        vemo::restoreCursor(cursor);
        // A null picture is stored as not valid, so it is tried again the next time.
        if (kept)
            *kept = TKept{m_frame, id, changes, !m_frame.isNull()};
    }
    if (!layer)
        return false;
    // With a frameNum of 3 the calls give false, false, true, so the frame stays for three ticks;
    // 0 counts as 1.
    if (++m_holdCounter < std::max(1, layer->frameNum()))
        return false;
    m_holdCounter = 0;
    return true;
}

// Waits until 250 ms have passed since the last resize mark, so that dragging the window's edge
// does not render at each step. The new render size and the emptied cache belong together, as the
// kept pictures have the old size; playback starts again at the first frame.
void WidgetOnionFrame::idleResize()
{
    if (!m_needsResize || nowMs() - m_resizeMark < kResizePauseMs)
        return;
    m_box = size();
    clearCache();
    update();
    m_playCounter = 0;
    m_holdCounter = 0;
    m_needsResize = false;
    m_resizeMark = nowMs();
}

int WidgetOnionFrame::keptFrames() const
{
    return int(std::count_if(m_cache.begin(), m_cache.end(), [](const TKept& k) { return k.valid; }));
}

double WidgetOnionFrame::keptMegabytes() const
{
    double bytes = 0;
    // Null and single pixel images are passed over. A picture of 512 by 512 at 4 bytes a pixel
    // counts as 1 MB.
    for (const TKept& k : m_cache)
        if (k.image.width() * k.image.height() > 1)
            bytes += double(k.image.height()) * k.image.bytesPerLine();
    return bytes / (1024.0 * 1024.0);
}

void WidgetOnionFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor::fromRgba(kGradientTop));
    gradient.setColorAt(1, QColor::fromRgba(kGradientBottom));
    painter.fillRect(rect(), gradient);
    // The picture is centred, not scaled: until a resize settles it still has the old size.
    if (!m_frame.isNull())
        painter.drawImage(width() / 2 - m_frame.width() / 2, height() / 2 - m_frame.height() / 2, m_frame);
}

void WidgetOnionFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    markResized();
}

void WidgetOnionFrame::markResized()
{
    m_needsResize = true;
    m_resizeMark = nowMs();
}

DialogOnionPlay::DialogOnionPlay(TPlaybackSource source, QWidget* parent)
    : QDialog(parent), m_source(source), m_preview(new WidgetOnionFrame(source, this)), m_fps(new QComboBox(this)),
      m_highQuality(new QCheckBox(vemo::dialogTexts(vemo::kDialogTextPlayHighQuality), this)),
      m_play(new QCheckBox(vemo::dialogTexts(vemo::kDialogTextPlay), this)), m_timer(new QTimer(this))
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(m_preview, 1);
    auto* row = new QHBoxLayout;
    vemo::onionFpsTable(m_fps);
    row->addWidget(m_fps);
    m_highQuality->setChecked(true);
    row->addWidget(m_highQuality);
    row->addStretch();
    m_play->setChecked(true);
    row->addWidget(m_play);
    inner->addLayout(row);
    outer->addLayout(inner);
    connect(m_fps, qOverload<int>(&QComboBox::currentIndexChanged), this, &DialogOnionPlay::onCombo);
    connect(m_highQuality, &QCheckBox::clicked, this, &DialogOnionPlay::onCheckHQ);
    connect(m_timer, &QTimer::timeout, this, &DialogOnionPlay::timerAnim);
    connect(m_play, &QCheckBox::toggled, this, &DialogOnionPlay::updateTimer);
    // The box was filled before its signal was connected, so its first entry did not reach onCombo
    // and this interval holds until another rate is selected.
    m_timer->setInterval(kStartIntervalMs);
}

void DialogOnionPlay::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    updateTimer();
}

void DialogOnionPlay::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    updateTimer();
}

// Decides whether the timer runs. A pending resize keeps it going with play off, since idleResize
// is reached only from a tick. A running timer is not started again, because that would begin its
// interval anew and a stream of resize events would hold off the tick.
void DialogOnionPlay::updateTimer()
{
    const bool work = isVisible() && (m_play->isChecked() || m_preview->needsResize());
    if (work && !m_timer->isActive())
        m_timer->start();
    else if (!work)
        m_timer->stop();
}

void DialogOnionPlay::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    m_timer->stop();
    // The rate measured before the pause says nothing about the next one.
    m_ticks.clear();
}

QSize DialogOnionPlay::sizeHint() const { return QSize(vemo::scaleUi(480), vemo::scaleUi(320)); }

void DialogOnionPlay::selectFps(int fps) { vemo::onionSelectFps(m_fps, fps); }

void DialogOnionPlay::clearFrameCache() { m_preview->clearCache(); }

void DialogOnionPlay::onCombo(int index)
{
    const int fps = vemo::onionFpsAt(index);
    // Whole milliseconds: 60 fps gives 16 and 8 fps gives 125. onionFpsAt returns a table entry or
    // the fallback, so the divisor is not zero.
    m_timer->setInterval(1000 / fps);
    if (vemo::CMangaDoc* doc = m_source.document ? m_source.document() : nullptr)
        if (doc->anime())
            doc->anime()->setFps(fps);
}

// The kept entries do not record their quality, so they all have to go when it changes.
void DialogOnionPlay::onCheckHQ() { m_preview->clearCache(); }

void DialogOnionPlay::timerAnim()
{
    if (isHidden())
        return;
    // Comes before the play check so that a resize also settles while paused; updateTimer then
    // stops the timer.
    m_preview->idleResize();
    if (!m_play->isChecked()) {
        updateTimer();
        return;
    }
    if (m_preview->renderNext(m_highQuality->isChecked()))
        m_preview->advance();
    m_preview->update();
    if (m_ticks.size() >= 2) {
        // Eight times span seven intervals: 875 ms from first to last gives a mean of 125 ms,
        // shown as 8.0 fps.
        const double mean = double(m_ticks.back() - m_ticks.front()) / double(m_ticks.size() - 1);
        if (mean > 0) {
            QString title = QString::number(1000.0 / mean, 'f', 1) + QStringLiteral(" fps -> ") +
                            QString::number(m_preview->keptMegabytes(), 'f', 2) + QStringLiteral(" MB");
            if (m_preview->shownFromCache())
                title += QStringLiteral(" (") + vemo::dialogTexts(vemo::kDialogTextPlayCached) + QLatin1Char(')');
            setWindowTitle(title);
        }
    }
    m_ticks.push_back(vemo::elapsedMs());
    // Only the latest eight ticks are kept, so the shown rate follows a change of speed within a
    // few frames.
    if (m_ticks.size() > kTickTimes)
        m_ticks.erase(m_ticks.begin());
}

void DialogOnionPlay::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMaximized()) {
        // Maximizing is marked as a resize too, and the timer is started for it if play is off.
        m_preview->markResized();
        updateTimer();
    }
}
