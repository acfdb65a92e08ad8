// The time-lapse recording of a canvas window and the conversion of a
// recording (or any animated PNG) into an animated GIF.
#include "ui/canvas/widget_canvas.h"

#include "canvas/canvas_preview_cache.h"
#include "commands/animation_export.h"
#include "core/replacing_file.h"
#include "core/timer.h"
#include "formats/png/png_reader.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/save_file_dialog.h"
#include "ui/widgets/widget_processing.h"
#include "ui/dialogs/export/dialog_convert_gif.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtWidgets/QLabel>

namespace {

constexpr int kSaveMessageLapseCaption = 21;
constexpr int kSaveMessageLapseConvert = 22;
constexpr int kSaveMessageFrames = 23;
constexpr int kSaveMessageSeconds = 24;
constexpr int kSaveMessageSource = 25;
constexpr int kLapseSide = 720;
constexpr int kLapseFps = 15;
// The same key is read for the folder the save dialog opens in and written back once a recording
// has started.
const QString kLapseSaveFolderKey = QStringLiteral("main/saveFolder");

} // namespace

// The cache object stays allocated after a recording ends, so a non-null pointer alone does not
// mean that one is running.
bool WidgetCanvas::isRecordingTimeLapse() const { return m_timeLapse && m_timeLapse->isRecording(); }

bool WidgetCanvas::beginTimeLapse()
{
    QSettings* config = m_host ? m_host->settings() : nullptr;
    const QString folder = config ? config->value(kLapseSaveFolderKey).toString() : QString();
    const QString path = runSaveFileDialog(this, vemo::saveMessageTexts(kSaveMessageLapseCaption),
                                           folder.isEmpty() ? vemo::desktopFolder() : folder,
                                           {QStringLiteral("APNG (*.png)")});
    if (path.isEmpty())
        return false;
    if (!m_timeLapse)
        m_timeLapse = std::make_unique<vemo::CCanvasPreviewCache>();
    // Cleared just before the attempt, so that the warning below does not draw on a failure left
    // by an earlier save.
    vemo::clearLastReplaceFailure();
    if (!m_timeLapse->save(path.toStdWString(), kLapseSide, kLapseSide, kLapseFps, false)) {
        vemo::execMessageBox(this, QMessageBox::Warning, vemo::failedSaveText(path));
        return false;
    }
    // The folder is remembered only once the recording has started; a cancelled dialog or a failed
    // start leaves the setting as it was. Without settings the dialog opens at the desktop and
    // nothing is stored.
    if (config)
        config->setValue(kLapseSaveFolderKey, QFileInfo(path).absolutePath());
    return true;
}

void WidgetCanvas::captureTimeLapse()
{
    // Callers need not check first: without a running recording or a core this does nothing. The
    // time is logged only when refresh returns true.
    if (!isRecordingTimeLapse() || !m_core)
        return;
    const int64_t start = vemo::elapsedMs();
    if (m_timeLapse->refresh(*m_core))
        debugLog(QStringLiteral("Timelapse %1 [ms]").arg(vemo::elapsedMs() - start));
}

// Returns false when nothing was recording, when the flush failed, and also when the user asked
// for a GIF but that export was cancelled or failed. Answering No gives true, so false does not
// mean that the recording is lost.
bool WidgetCanvas::endTimeLapse()
{
    // Every close of the window comes here too: without a recording there
    // is nothing to end and nothing to ask.
    if (!isRecordingTimeLapse())
        return false;
    // The flush comes first and its result is kept, so the timings are logged for an incomplete
    // recording too, before the user is told.
    const bool complete = m_timeLapse->flush();
    {
        debugLog(QStringLiteral("Time-lapse"));
        debugLog(QStringLiteral("Cache: %1 Stretch: %2 Diff: %3 Add: %4")
                           .arg(m_timeLapse->cacheMs())
                           .arg(m_timeLapse->stretchMs())
                           .arg(m_timeLapse->diffMs())
                           .arg(m_timeLapse->addMs()));
    }
    const QString path = QString::fromStdWString(m_timeLapse->outputPath());
    if (!complete) {
        // The recording was written over its whole length: no reason of
        // this moment explains it.
        vemo::execMessageBox(this, QMessageBox::Warning, vemo::saveFailedText(QDir::toNativeSeparators(path)));
        return false;
    }
    if (vemo::execMessageBox(this, QMessageBox::Question, vemo::saveMessageTexts(kSaveMessageLapseConvert),
                             QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        return exportTimeLapseGif(this, path.toStdWString());
    return true;
}

bool WidgetCanvas::exportTimeLapseGif(QWidget* parent, const std::wstring& apngPath)
{
    int width = 0, height = 0, frames = 0, plays = 0;
    // The empty path is tested first, so the reader is never called with one. Both cases return
    // false without a message.
    if (apngPath.empty() || !vemo::readApngInfo(apngPath, width, height, frames, plays))
        return false;
    const double duration = vemo::apngDuration(apngPath);
    DialogConvertGif dialog(nullptr);
    dialog.sourceLabel()->setText(vemo::saveMessageTexts(kSaveMessageSource) + QStringLiteral("  ")
                                  + QString::fromStdWString(apngPath));
    // With 120 frames lasting 8 seconds the label shows 120, the word for frames, 8.0 and the word
    // for seconds; the duration is rounded to one decimal.
    dialog.infoLabel()->setText(QStringLiteral("%1 %2  %3 %4")
                                    .arg(frames)
                                    .arg(vemo::saveMessageTexts(kSaveMessageFrames))
                                    .arg(duration, 0, 'f', 1)
                                    .arg(vemo::saveMessageTexts(kSaveMessageSeconds)));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFileInfo source(QString::fromStdWString(apngPath));
    // The suggestion lies beside the source, not in the remembered folder. completeBaseName drops
    // only the last suffix, so "a.b.png" suggests "a.b".
    const QString gif = runSaveFileDialog(parent, QString(),
                                          source.absolutePath() + QLatin1Char('/') + source.completeBaseName(),
                                          {QStringLiteral("Animation GIF (*.gif)")});
    if (gif.isEmpty())
        return false;
    // Both dialogs are finished before the busy state begins. A return added between here and
    // endBusy would skip the end of it.
    beginBusy();
    vemo::clearLastReplaceFailure();
    const int result =
        vemo::convertApngToGif(apngPath, gif.toStdWString(), dialog.seconds(), duration, progressCallback);
    endBusy();
    // Any result other than kAnimationWritten brings the warning and returns false.
    if (result != vemo::kAnimationWritten) {
        vemo::execMessageBox(parent, QMessageBox::Warning, vemo::failedSaveText(gif));
        return false;
    }
    return true;
}
