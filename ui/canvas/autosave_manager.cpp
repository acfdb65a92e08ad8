#include "ui/canvas/autosave_manager.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_thread.h"
#include "canvas/canvas_view.h"
#include "canvas/document_slot.h"
#include "canvas/filter_preview.h"
#include "canvas/transform_state.h"
#include "commands/document_settings.h"
#include "core/file_system.h"
#include "core/key_state.h"
#include "core/replacing_file.h"
#include "core/timer.h"
#include "formats/kvp/kvp_document.h"
#include "ui/app/idle_timers.h"
#include "ui/app/program_title.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <atomic>

namespace {

const QString kKvi = QStringLiteral("auto_save.kvi");
const QString kKviBin = QStringLiteral("auto_save.kvibin");
const QString kIndex = QStringLiteral("auto_save_path.xml");
const QString kKvp = QStringLiteral("auto_save.kvp");

constexpr int kTextAutoSaving = 130;
constexpr int kTextAutoSaveDone = 131;
constexpr int kTextAutoSaveDisabled = 132;

std::atomic<int> g_clockFactor{1};

uint32_t scaledClock()
{
    return uint32_t(vemo::elapsedMs() * g_clockFactor.load(std::memory_order_relaxed));
}

std::wstring wide(const QString& s) { return s.toStdWString(); }

// A whole decimal number: the names of id folders and numbered backups.
bool readId(const QString& text, int32_t* id)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok)
        *id = value;
    return ok;
}

} // namespace

AutosaveManager::AutosaveManager(AutosaveHost* host) : m_host(host) {}

void AutosaveManager::init()
{
    m_enabled = true;
    m_autosaveFolder.clear();
    m_backupFolder.clear();
}

void AutosaveManager::createFolders(const QString& dataFolder)
{
    m_autosaveFolder = dataFolder + QStringLiteral("autosave");
    m_backupFolder = dataFolder + QStringLiteral("autosave_backup");
    QDir().mkpath(m_autosaveFolder);
    QDir().mkpath(m_backupFolder);
    m_autosaveFolder += QLatin1Char('/');
    m_backupFolder += QLatin1Char('/');
}

TAutosavePaths AutosaveManager::filePaths(const QString& id) const
{
    const QString folder = m_autosaveFolder + id + QLatin1Char('/');
    QDir().mkpath(folder);
    return {wide(folder + kKvi), wide(folder + kKviBin), wide(folder + kIndex), wide(folder + kKvp)};
}

void AutosaveManager::removeFiles(const QString& id, bool all) const
{
    QDir folder(m_autosaveFolder + id);
    if (id.isEmpty() || !folder.exists())
        return;
    folder.remove(kKvi);
    folder.remove(kKviBin);
    if (!all)
        return;
    folder.remove(kIndex);
    folder.remove(kKvp);
    QDir(m_autosaveFolder).rmdir(id);
}

bool AutosaveManager::backup(const QString& id) const
{
    const std::wstring source = wide(m_autosaveFolder + id + QLatin1Char('/') + kKvp);
    const std::wstring target = wide(m_backupFolder + id + QStringLiteral(".kvp"));
    // The copy goes to a private file beside the backup and is renamed over
    // it, so a copy that fails leaves the previous backup whole.
    const bool copied = vemo::replaceFile(source, target);

    const QDir folder(m_backupFolder);
    const QStringList entries = folder.entryList({QStringLiteral("*.kvp")}, QDir::Files);
    if (entries.size() > kMaxBackups) {
        QString oldest;
        int32_t oldestId = 0;
        for (const QString& entry : entries) {
            int32_t number = 0;
            if (readId(QFileInfo(entry).baseName(), &number) && (oldest.isEmpty() || number < oldestId)) {
                oldest = entry;
                oldestId = number;
            }
        }
        if (!oldest.isEmpty())
            QFile::remove(folder.filePath(oldest));
    }
    return copied;
}

int32_t AutosaveManager::uniqueId(int32_t wanted, const std::vector<int32_t>& inUse) const
{
    int32_t id = wanted;
    const auto taken = [&](int32_t candidate) {
        const QString text = QString::number(candidate);
        return std::find(inUse.begin(), inUse.end(), candidate) != inUse.end()
               || (!m_autosaveFolder.isEmpty() && QFileInfo::exists(m_autosaveFolder + text))
               || (!m_backupFolder.isEmpty()
                   && QFileInfo::exists(m_backupFolder + text + QStringLiteral(".kvp")));
    };
    while (taken(id) && id < INT32_MAX)
        ++id;
    return id;
}

void AutosaveManager::adoptNewDocument(WidgetCanvas* canvas) const
{
    vemo::CDocumentSlot* slot = canvas ? canvas->slot() : nullptr;
    if (!slot)
        return;
    const std::vector<int32_t> inUse = m_host ? m_host->openDocumentIds() : std::vector<int32_t>();
    slot->createdTime = uniqueId(slot->createdTime, inUse);
}

bool AutosaveManager::isQuiet(WidgetCanvas* canvas)
{
    vemo::CCanvasCore* core = canvas->core();
    if (!core || !canvas->isValid() || core->isPointerDown())
        return false;
    if (canvas->worker() && canvas->worker()->hasPendingEvents())
        return false;
    for (const int key : {vemo::VK_SPACE, vemo::VK_CONTROL, vemo::VK_SHIFT, vemo::VK_MENU})
        if (vemo::isKeyDown(key))
            return false;
    const vemo::CCanvasView* view = core->view();
    if (view) {
        if (const vemo::CTransformState* transform = view->transformState(); transform && transform->isActive())
            return false;
        if (const vemo::CFilterPreview* preview = view->filterPreview(); preview && preview->isActive())
            return false;
    }
    return !canvas->document()->isBusy();
}

void AutosaveManager::tick()
{
    if (!m_enabled || !m_host)
        return;
    WidgetCanvas* canvas = m_host->currentCanvas();
    if (!canvas || nothingNewToSave(canvas)) {
        // Nothing left to write: this tick sleeps with the others. Until
        // then it runs on alone, so nothing changed waits for an input to
        // be saved.
        if (m_tickTimer && IdleTimers::instance().asleep()) {
            m_tickTimer->stop();
            if (m_tickMs != 0)
                m_tickTimer->setInterval(m_tickMs);
        }
        return;
    }
    if (isQuiet(canvas))
        save(canvas);
    if (!m_tickTimer)
        return;
    // While every other tick sleeps only the clock can make the save due:
    // the tick waits for that moment instead of asking ten times a second.
    if (m_tickMs == 0)
        m_tickMs = m_tickTimer->interval();
    const int factor = std::max(1, g_clockFactor.load(std::memory_order_relaxed));
    const int wait = IdleTimers::instance().asleep() ? int(canvas->autosave().msUntilDue() / uint32_t(factor)) : 0;
    m_tickTimer->setInterval(std::max(m_tickMs, wait));
}

bool AutosaveManager::waitingToWrite() const
{
    if (!m_enabled || !m_host)
        return false;
    WidgetCanvas* canvas = m_host->currentCanvas();
    return canvas && !nothingNewToSave(canvas);
}

bool AutosaveManager::nothingNewToSave(WidgetCanvas* canvas)
{
    // Asking the keys is a round trip to the display ten times a second;
    // where the step would find nothing new, it is not asked.
    const vemo::CMangaUndo* history = canvas->core() ? canvas->core()->history() : nullptr;
    if (!history)
        return false;
    const vemo::CAutoSave& writer = canvas->autosave();
    return !writer.isSuspended() && writer.savedRevision() == vemo::CAutoSave::revisionOf(*history);
}

void AutosaveManager::save(WidgetCanvas* canvas)
{
    vemo::CMangaDoc* doc = canvas->document();
    vemo::CMangaUndo* history = canvas->core() ? canvas->core()->history() : nullptr;
    if (!doc || !history)
        return;
    vemo::CAutoSave& writer = canvas->autosave();
    if (!writer.isDue(*doc, *history))
        return;
    const QString id = canvas->autosaveIdText();
    const TAutosavePaths paths = filePaths(id);

    bool stepped = false;
    bool finished = false;
    bool failed = false;
    int64_t budget = 0;
    for (;;) {
        const int64_t start = vemo::elapsedMs();
        const int result = writer.saveChangedLayers(*doc, *history, paths.kvi, paths.kvibin, false);
        budget += vemo::elapsedMs() - start;
        if (result == vemo::CAutoSave::kLayerDone) {
            stepped = true;
            if (budget < kTickBudgetMs)
                continue;
        } else if (result == vemo::CAutoSave::kComplete) {
            stepped = finished = true;
        } else if (result == vemo::CAutoSave::kFailed) {
            failed = true;
        }
        break;
    }

    QString status = vemo::generalTexts(kTextAutoSaving) + QLatin1Char(' ')
                     + QString::number(writer.layerWriteMs()) + QLatin1Char('/')
                     + QString::number(uint32_t(clock()() - writer.cycleStart()))
                     + QStringLiteral(" [ms]");
    if (finished) {
        // The index and the packed copy are replaced only when complete, so
        // a failure here keeps the previous pass's files for recovery.
        (void)vemo::writeAutoSaveIndex(paths.index, doc->name());
        // The writer marks the revision saved only once the pack is in
        // place; a failed pack counts as a failed cycle and is retried.
        if (writer.packCycle(paths.kvp)) {
            status = vemo::generalTexts(kTextAutoSaveDone);
            backup(id);
        } else {
            failed = true;
        }
    }
    if (failed) {
        removeFiles(id, false);
        // One message for a run of failures, not one per retry.
        if (writer.takeFailureReport())
            vemo::execMessageBox(m_host ? m_host->messageParent() : nullptr, QMessageBox::Warning,
                                 vemo::generalTexts(kTextAutoSaveDisabled));
    }
    if (stepped && !status.isEmpty() && m_host)
        m_host->showStatusMessage(status);
}

void AutosaveManager::removeLeftovers(const QString& id) const
{
    if (!QFileInfo(m_autosaveFolder + id).isDir())
        return;
    const TAutosavePaths paths = filePaths(id);
    for (const std::wstring* file : {&paths.kvi, &paths.kvibin, &paths.index, &paths.kvp})
        (void)vemo::removeStaleTempFiles(*file);
}

void AutosaveManager::restore()
{
    if (m_autosaveFolder.isEmpty())
        return;
    // What a run killed while writing left: the temporary files of each
    // entry's files and of the backups (".<id>.kvp.XXXXXX").
    if (!m_backupFolder.isEmpty()) {
        const QStringList hidden = QDir(m_backupFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : hidden) {
            const int end = name.indexOf(QStringLiteral(".kvp."), 1);
            int32_t id = 0;
            if (name.startsWith(QLatin1Char('.')) && end > 1 && readId(name.mid(1, end - 1), &id))
                (void)vemo::removeStaleTempFiles(wide(m_backupFolder + name.mid(1, end + 3)));
        }
    }
    const QStringList entries = QDir(m_autosaveFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        int32_t id = 0;
        if (!readId(name, &id))
            continue;
        removeLeftovers(name);
        restoreEntry(name, id);
    }
}

void AutosaveManager::restoreEntry(const QString& name, int32_t id)
{
    const TAutosavePaths paths = filePaths(name);
    if (!vemo::fileExists(paths.index)) {
        removeFiles(name, true);
        return;
    }
    const QString documentName = QString::fromStdWString(vemo::readAutoSaveIndex(paths.index));
    if (startupTraceEnabled())
        startupTrace(QStringLiteral("offering ") + name + QLatin1Char(' ') + documentName);
    QWidget* parent = m_host ? m_host->messageParent() : nullptr;
    const QMessageBox::StandardButton answer = vemo::execMessageBox(
        parent, QMessageBox::Question,
        vemo::generalTexts(vemo::kGeneralTextRecoverAutoSaved) + QStringLiteral("\n\n") + documentName,
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
        removeFiles(name, true);
        return;
    }
    // A crash before the first pack leaves only the two parts: pack them,
    // since the parts alone open nowhere.
    if (!vemo::fileExists(paths.kvp) && vemo::fileExists(paths.kvi) && vemo::fileExists(paths.kvibin))
        (void)vemo::packAutoSaveFiles(paths.kvi, paths.kvibin, paths.kvp);
    WidgetCanvas* canvas = nullptr;
    if (vemo::fileExists(paths.kvp) && m_host)
        canvas = m_host->openRecovered(QString::fromStdWString(paths.kvp));
    // Without a window the folder stays as it is: it may be the only copy
    // of the work, and the next start offers it again.
    if (!canvas || !canvas->slot() || !canvas->document())
        return;
    canvas->slot()->createdTime = id;
    vemo::nameDocument(*canvas->document(), documentName.toStdWString());
    canvas->updateTitle();
    canvas->document()->markAllLayersChanged();
    canvas->setAskToSave(true);
    if (startupTraceEnabled())
        startupTrace(QStringLiteral("recovered ") + name + QLatin1Char(' ') + documentName);
}

void AutosaveManager::setIntervalSeconds(int seconds)
{
    const int clamped = std::clamp(seconds, 1, kDefaultIntervalSeconds);
    g_clockFactor.store(kDefaultIntervalSeconds / clamped, std::memory_order_relaxed);
}

vemo::CAutoSave::TClock AutosaveManager::clock() { return &scaledClock; }
