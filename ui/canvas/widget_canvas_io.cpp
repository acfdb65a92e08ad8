// Opening and saving a canvas window's document, and whether it may close.
#include "ui/canvas/widget_canvas.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "canvas/canvas_view.h"
#include "canvas/document_slot.h"
#include "canvas/filter_preview.h"
#include "commands/document_image_files.h"
#include "commands/document_save.h"
#include "commands/layer_import.h"
#include "core/replacing_file.h"
#include "core/profiler.h"
#include "core/timer.h"
#include "core/wait_cursor.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "formats/psd/psd_reader.h"
#include "formats/save_memory.h"
#include "formats/psd/psd_writer.h"
#include "history/undo_history.h"
#include "ui/app/program_title.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/save_file_dialog.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/widgets/widget_processing.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/layer_texts.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QFileDialog>

#include <algorithm>

namespace {

// The document readers' and writer's stopwatch slots (pixels read, pixels
// written, levels built).
constexpr unsigned kSlotDecode = 38;
constexpr unsigned kSlotEncode = 39;
constexpr unsigned kSlotMipmap = 40;

constexpr int kSaveMessageSaveImage = 2;
constexpr int kSaveMessageFlatLosesLayers = 4;
constexpr int kSaveMessageTextRasterized = 13;
constexpr int kSaveMessageImportAsLayer = 12;
constexpr int kLayerTextCannotAddHere = 108;
constexpr uint32_t kImportRefreshFlags = 0xa20;
const QString kOpenLayerFolderKey = QStringLiteral("main/openLayerFolder");
const QString kIoUntitled = QStringLiteral("Untitled");
const QString kIoSaveFolderKey = QStringLiteral("main/saveFolder");

void ioWarn(QWidget* parent, const QString& text)
{
    vemo::execMessageBox(parent, QMessageBox::Warning, text);
}

// Whether both paths name one file (links followed where it exists).
bool isSameFile(const QString& a, const QString& b)
{
    const QFileInfo x(a), y(b);
    const QString cx = x.canonicalFilePath(), cy = y.canonicalFilePath();
    if (!cx.isEmpty() && !cy.isEmpty())
        return cx == cy;
    return x.absoluteFilePath() == y.absoluteFilePath();
}

// The busy state and the wait cursor around one long read or write.
class BusyScope {
public:
    BusyScope() : m_cursor(vemo::beginWaitCursor()) { beginBusy(); }
    ~BusyScope()
    {
        endBusy();
        vemo::restoreCursor(m_cursor);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    vemo::TCursorHandle m_cursor;
};

// The work's result, run under a BusyScope.
template <typename TWork>
auto whileBusy(TWork work)
{
    BusyScope busy;
    return work();
}

} // namespace

bool WidgetCanvas::save()
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    const QString name = QString::fromStdWString(doc->name());
    if (name == kIoUntitled || m_fromDamagedFile)
        return saveAs();
    return askAndSaveDocument(name, false, true);
}

bool WidgetCanvas::saveAs()
{
    const QString path = askSavePath();
    if (path.isEmpty())
        return false;
    // Over the damaged file the document came from the dialog asks
    // nothing (askSavePath): this question says what is at stake.
    if (m_fromDamagedFile && isSameFile(path, QString::fromStdWString(document()->name()))
        && vemo::execMessageBox(this, QMessageBox::Question,
                                vemo::saveMessageTexts(vemo::kSaveMessageOverDamaged),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    return askAndSaveDocument(QDir::toNativeSeparators(path), true, true);
}

bool WidgetCanvas::saveAsDate()
{
    const QString path = askSavePathWithDate(saveFilters());
    if (path.isEmpty())
        return false;
    return askAndSaveDocument(QDir::toNativeSeparators(path), true, false);
}

bool WidgetCanvas::saveDocument(const QString& path, bool forceNormalWriter, bool adoptPath)
{
    const vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    vemo::TFlatSaveOptions options;
    options.transparent = doc->isCheckerBackground();
    return saveDocumentAs(path, forceNormalWriter, adoptPath, options, vemo::TPsdWriteOption());
}

bool WidgetCanvas::askAndSaveDocument(const QString& path, bool forceNormalWriter, bool adoptPath)
{
    const vemo::CMangaDoc* doc = document();
    if (!doc || path.isEmpty())
        return false;
    vemo::TFlatSaveOptions options;
    options.transparent = doc->isCheckerBackground();
    vemo::TPsdWriteOption psdOptions;
    if (!askSaveOptions(QFileInfo(path).suffix().toLower(), options, psdOptions))
        return false;
    return saveDocumentAs(path, forceNormalWriter, adoptPath, options, psdOptions);
}

bool WidgetCanvas::saveDocumentAs(const QString& path, bool forceNormalWriter, bool adoptPath,
                                  vemo::TFlatSaveOptions options, const vemo::TPsdWriteOption& psdOptions)
{
    vemo::CMangaDoc* doc = document();
    if (!doc || path.isEmpty())
        return false;
    // The memory probe: a save that runs out of memory half way helps no one.
    uint64_t probed = 0;
    const bool room = vemo::hasMemoryForSave(*doc, probed);
    const int64_t needed = int64_t(probed);
    if (!room) {
        ioWarn(this, vemo::memoryPressureText(needed >> 20));
        if (m_host)
            m_host->heapSecure();
        return false;
    }
    debugLog(QStringLiteral("HeapTest: %1 MB").arg(needed >> 20));

    const QString suffix = QFileInfo(path).suffix().toLower();
    const std::wstring target = path.toStdWString();
    const vemo::TDocumentSaveKind kind = vemo::documentSaveKindForSuffix(suffix.toStdWString());
    if (kind == vemo::kSaveKindAskAgain)
        return saveAs();
    if (kind == vemo::kSaveKindFlat && doc->layerCount() > 1
        && vemo::execMessageBox(this, QMessageBox::Question, vemo::saveMessageTexts(kSaveMessageFlatLosesLayers),
                                QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return false;
    if (kind == vemo::kSaveKindPsd && doc->hasTextLayer()
        && vemo::execMessageBox(this, QMessageBox::Warning, vemo::saveMessageTexts(kSaveMessageTextRasterized),
                                QMessageBox::Ok | QMessageBox::Cancel)
               != QMessageBox::Ok)
        return false;
    vemo::TDocumentSaveChoices choices;
    const QSettings* config = m_host ? m_host->settings() : nullptr;
    choices.fastKvp = !forceNormalWriter
                      && (!config || config->value(QStringLiteral("tool/saveKvpFast"), true).toBool());
    choices.flat = options;
    choices.psd = psdOptions;
    choices.progress = progressCallback;
    // A writer says only that it failed; the file it could not replace
    // leaves the system's reason behind.
    vemo::clearLastReplaceFailure();
    // For a scenario: a save has begun, and its dialog may only be slow to go.
    startupTrace(QStringLiteral("save ") + path);
    const int64_t start = vemo::elapsedMs();
    const vemo::TDocumentSaveResult saved =
        whileBusy([&] { return vemo::saveDocumentBySuffix(*doc, target, choices); });
    if (kind == vemo::kSaveKindKvp) {
        // The fast writer, or the whole one after it could not (no file
        // to build on, or a failure on the way).
        const char* road = saved.wroteFast ? "SaveKVPFast" : choices.fastKvp ? "SaveKVP (SaveKVPFast Failed)" : "SaveKVP";
        benchLog(QStringLiteral("%1: %2 [ms]").arg(QLatin1String(road)).arg(vemo::elapsedMs() - start));
        benchLog(QStringLiteral("(Encode) %1 [ms], ").arg(vemo::profiler()->totalMs(kSlotEncode)));
        vemo::profiler()->resetSlots38to40();
    }
    // And its end, before any box about it: the file is whole (or as it was).
    startupTrace(QStringLiteral("saved %1: %2").arg(path, saved.written ? QStringLiteral("ok") : QStringLiteral("failed")));
    if (saved.noMemory)
        ioWarn(this, vemo::saveMessageTexts(vemo::kSaveMessageMemoryError));
    // One warning says what failed, why and what is left: the file that
    // was there stays as it was. A writer's code goes last, for a report.
    if (!saved.written) {
        // The document keeps its name and stays modified.
        ioWarn(this, vemo::failedSaveText(path, saved.errorCode));
        return false;
    }

    if (adoptPath)
        vemo::adoptSavedPath(*doc, m_core->history(), target);
    if (m_host)
        m_host->refreshCanvasWindows();
    if (QSettings* config = m_host ? m_host->settings() : nullptr)
        config->setValue(kIoSaveFolderKey, QFileInfo(path).absolutePath());
    if (adoptPath && m_host)
        m_host->addMruFile(path);
    m_colorSettingsChanged = false;
    m_askToSave = false;
    if (adoptPath)
        m_fromDamagedFile = false;
    if (m_host)
        m_host->dropCanvasAutosave(this);
    m_autosave.clearPending();
    return true;
}

namespace {

QString runSaveDialog(QWidget* parent, const QString& proposal,
                      const std::function<bool(const QString&)>& asksItself = {})
{
    return runSaveFileDialog(parent, vemo::saveMessageTexts(kSaveMessageSaveImage), proposal,
                             WidgetCanvas::saveFilters().split(QStringLiteral(";;")), asksItself);
}

QString saveFolderOf(QSettings* config)
{
    return vemo::existingFolder(config ? config->value(kIoSaveFolderKey).toString() : QString());
}

} // namespace

QString WidgetCanvas::askSavePath()
{
    const vemo::CMangaDoc* doc = document();
    const QString name = doc ? QString::fromStdWString(doc->name()) : kIoUntitled;
    const QString damaged = m_fromDamagedFile ? name : QString();
    return runSaveDialog(this, vemo::proposedSaveName(name, saveFolderOf(m_host ? m_host->settings() : nullptr)),
                         [&damaged](const QString& path) { return !damaged.isEmpty() && isSameFile(path, damaged); });
}

QString WidgetCanvas::askSavePathWithDate(const QString& filters)
{
    (void)filters;
    const QString dated = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_hhmmss"));
    return runSaveDialog(this, saveFolderOf(m_host ? m_host->settings() : nullptr) + QLatin1Char('/') + dated);
}

QString WidgetCanvas::saveFilters()
{
    return vemo::formatDialogFilters(vemo::kListSave);
}

void WidgetCanvas::openDocument(const std::wstring& path) { (void)openKvpDocument(path); }

bool WidgetCanvas::openKvpDocument(const std::wstring& path, QStringList* brokenLayers,
                                   quint64* noMemoryMebibytes)
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    vemo::TKvpLoadParam param;
    const int64_t start = vemo::elapsedMs();
    const bool opened = whileBusy([&] { return vemo::openKvp(*doc, path, param, progressCallback); });
    benchLog(QString());
    benchLog(QStringLiteral("OpenKVP: %1 [ms]").arg(vemo::elapsedMs() - start));
    benchLog(QStringLiteral("(Decode) %1 [ms], (Mipmap) %2 [ms], ")
                 .arg(vemo::profiler()->totalMs(kSlotDecode))
                 .arg(vemo::profiler()->totalMs(kSlotMipmap)));
    vemo::profiler()->resetSlots38to40();
    for (const auto& [ms, name] : param.layerTimes)
        benchLog(QStringLiteral("%1 -> %2 [ms]").arg(QString::fromStdWString(name)).arg(ms));
    setupDocumentView();
    QStringList names;
    for (const std::wstring& name : param.missingLayers)
        names << QString::fromStdWString(name);
    if (opened && !names.isEmpty()) {
        // What is shown is not the file's whole picture: closing asks,
        // and Save does not write over the file unasked.
        doc->setModified();
        m_askToSave = true;
        m_fromDamagedFile = true;
        ioWarn(this, vemo::missingLayerDataText(names, true));
    } else if (!opened && param.noMemory) {
        // The file may well be sound: nothing in it is called damaged.
        if (noMemoryMebibytes)
            *noMemoryMebibytes = std::max<quint64>((param.neededBytes + (1u << 20) - 1) >> 20, 1);
    } else if (!opened && brokenLayers)
        *brokenLayers = names;
    return opened;
}

bool WidgetCanvas::initFromLayerImages(const vemo::TApngFrameList& frames, bool asFrames)
{
    if (!isValid() || !vemo::initDocumentFromFrames(*m_core, frames, asFrames))
        return false;
    setupDocumentView();
    return true;
}

void WidgetCanvas::openPsd(const std::wstring& path) { (void)openPsdDocument(path); }

bool WidgetCanvas::openPsdDocument(const std::wstring& path)
{
    vemo::CMangaDoc* doc = document();
    if (!doc)
        return false;
    vemo::TPsdReadOption options;
    const bool opened = whileBusy([&] { return vemo::readPsd(path, *doc, options, progressCallback); });
    // A file cut short after good layers still opens with what was read,
    // but the user hears that it is damaged; one that does not open is
    // named with the reason (a kind the reader does not take, or not a
    // PSD it can read).
    const QString file = QDir::toNativeSeparators(QString::fromStdWString(path));
    if (!opened) {
        QString reason = vemo::saveMessageTexts(vemo::kSaveMessageNotPsd);
        if (options.unsupported == vemo::kPsdUnsupportedDepth)
            reason = vemo::saveMessageTexts(vemo::kSaveMessagePsdDepth).arg(options.depth);
        else if (options.unsupported == vemo::kPsdUnsupportedMode)
            reason = vemo::saveMessageTexts(vemo::kSaveMessagePsdColorMode);
        ioWarn(this,
               vemo::generalTextWithPath(vemo::kGeneralTextOpenFailed, file)
                   + QStringLiteral("\n\n") + reason);
    } else if (!options.complete) {
        ioWarn(this,
               file + QStringLiteral("\n\n")
                   + vemo::saveMessageTexts(vemo::kSaveMessageDamagedFile));
    }
    setupDocumentView();
    return opened;
}

void WidgetCanvas::openAsLayer()
{
    QSettings* config = m_host ? m_host->settings() : nullptr;
    const QString folder =
        vemo::existingFolder(config ? config->value(kOpenLayerFolderKey).toString() : QString());
    const QStringList files = QFileDialog::getOpenFileNames(
        this, vemo::saveMessageTexts(kSaveMessageImportAsLayer), folder,
        vemo::formatDialogFilters(vemo::kListLayer),
        nullptr, QFileDialog::DontUseNativeDialog);
    openFilesAsLayers(files);
    if (!files.isEmpty() && config)
        config->setValue(kOpenLayerFolderKey, QFileInfo(files.first()).absolutePath());
}

int WidgetCanvas::openFilesAsLayers(const QStringList& files)
{
    if (!isValid() || files.isEmpty())
        return 0;
    int added = 0;
    uint32_t changed = 0;
    for (const QString& file : files) {
        vemo::TUpdateFlags flags = 0;
        const int result = whileBusy([&] {
            return vemo::importFileAsLayer(m_core->controller(), file.toStdWString(), progressCallback, flags);
        });
        changed |= flags;
        if (result == vemo::kLayerImported || result == vemo::kLayerImportedDamaged)
            ++added;
        if (result == vemo::kLayerImportedDamaged)
            ioWarn(this, QDir::toNativeSeparators(file) + QStringLiteral("\n\n")
                           + vemo::saveMessageTexts(vemo::kSaveMessageDamagedFile));
        else if (result == vemo::kLayerImportRefused)
            ioWarn(this, vemo::layerTexts(kLayerTextCannotAddHere));
    }
    (void)m_core->paintToWidget(this);
    // The navigator, the window and the layer panel, whatever was added.
    refresh(changed | kImportRefreshFlags);
    return added;
}

bool WidgetCanvas::isCloseRefused() const
{
    if (!isValid())
        return false;
    const vemo::CFilterPreview* preview = m_core->view()->filterPreview();
    if (preview && preview->isActive())
        return true;
    if (document()->isBusy())
        return true;
    // Queued pen events still belong to this window; a stroke running on
    // this thread would lose its end.
    if (m_worker && m_worker->hasPendingEvents())
        return true;
    return m_core->isStroking();
}

bool WidgetCanvas::needsSaveQuestion() const
{
    // Whenever the document is modified, too: the history's count can be
    // reset when memory runs short, and the edits are still there.
    const vemo::CMangaDoc* doc = document();
    return hasUnsavedChanges() || (doc && doc->isModified());
}

bool WidgetCanvas::hasUnsavedChanges() const
{
    if (m_colorSettingsChanged || m_askToSave)
        return true;
    // Only edits mark the document (a selection alone does not); the
    // history then knows where the file was written: an undo past a save
    // leaves the document unlike its file, and one back to it makes it
    // alike again.
    const vemo::CMangaDoc* doc = document();
    if (!doc || !doc->isModified())
        return false;
    if (const vemo::CMangaUndo* history = m_core ? m_core->history() : nullptr)
        return !history->isAtSavedPosition();
    return true;
}

void WidgetCanvas::closeEvent(QCloseEvent* event)
{
    if (isCloseRefused()) {
        event->ignore();
        return;
    }
    if (needsSaveQuestion()) {
        const QString name = document() ? QString::fromStdWString(document()->name()) : QString();
        const QMessageBox::StandardButton answer =
            vemo::execMessageBox(this, QMessageBox::Question, vemo::saveBeforeCloseText(name),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            if (!save()) {
                event->ignore();
                return;
            }
            if (m_host)
                m_host->dropCanvasAutosave(this);
        } else if (answer != QMessageBox::No) {
            event->ignore();
            return;
        }
        endTimeLapse();
    }
    event->accept();
    Q_EMIT closed(this);
}
