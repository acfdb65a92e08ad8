// The autosave of open documents and their recovery at start.
//
// Each document has an id (its slot's creation time in seconds, made unique
// among the open documents and the files already on disk). Its autosave
// lives in <autosave>/<id>/: the XML part "auto_save.kvi" and the chunk part
// "auto_save.kvibin" that the window's incremental writer (vemo::CAutoSave)
// fills layer by layer, the index "auto_save_path.xml" naming the document's
// real path, and "auto_save.kvp" packed from the two parts after each
// finished pass. A copy of that kvp is kept as <autosave_backup>/<id>.kvp;
// at most 30 backups stay, the oldest numbered one going first.
//
// Nothing here deletes the only copy of a document: a pass that fails keeps
// the last packed kvp and the index, a backup replaces the previous one only
// once the new copy is complete, and a recovery that cannot be opened keeps
// its folder to be offered again.
#pragma once

#include "formats/kvp/autosave.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;
class WidgetCanvas;

// What the autosave needs of the main window; tests give a fake.
class AutosaveHost {
public:
    virtual ~AutosaveHost() = default;
    // The current canvas window, or null; only its document is autosaved.
    virtual WidgetCanvas* currentCanvas() = 0;
    // Opens a recovered file by its suffix without touching the open folder
    // or the recent files; the new window, or null when it failed (having
    // shown its own message).
    virtual WidgetCanvas* openRecovered(const QString& path) = 0;
    // The autosave ids of every open document.
    virtual std::vector<int32_t> openDocumentIds() = 0;
    virtual void showStatusMessage(const QString& text) = 0;
    // The parent of the question and warning boxes.
    virtual QWidget* messageParent() = 0;
};

// The four files of one id folder.
struct TAutosavePaths {
    std::wstring kvi;
    std::wstring kvibin;
    std::wstring index;
    std::wstring kvp;
};

class AutosaveManager {
public:
    static constexpr int kMaxBackups = 30;
    // Milliseconds of writing per tick before the step loop yields.
    static constexpr int kTickBudgetMs = 100;
    // The interval between a change and its first autosave, in seconds, as
    // the engine's writer counts it ("env/autoSaveSeconds" shortens it).
    static constexpr int kDefaultIntervalSeconds = 60;

    explicit AutosaveManager(AutosaveHost* host = nullptr);

    void setHost(AutosaveHost* host) { m_host = host; }
    // Enabled, no folders.
    void init();
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on) { m_enabled = on; }

    // <dataFolder>autosave/ and <dataFolder>autosave_backup/, created with
    // their parents. dataFolder ends in a separator.
    void createFolders(const QString& dataFolder);
    const QString& autosaveFolder() const { return m_autosaveFolder; }
    const QString& backupFolder() const { return m_backupFolder; }

    // The id folder's files; the folder is created when missing.
    TAutosavePaths filePaths(const QString& id) const;
    // Deletes the two parts; with all also the index, the packed kvp and the
    // folder (which stays when other files are in it).
    void removeFiles(const QString& id, bool all) const;
    // Copies the id's packed kvp to its backup, replacing the previous
    // backup only when the copy is complete, then trims the backups to 30.
    // False when the copy failed (the previous backup stays).
    bool backup(const QString& id) const;

    // The id a new document should take: wanted, raised past every id an
    // open document, an autosave folder or a backup already uses.
    int32_t uniqueId(int32_t wanted, const std::vector<int32_t>& inUse) const;
    // Gives the canvas's new document such an id; called before the window
    // joins the open documents.
    void adoptNewDocument(WidgetCanvas* canvas) const;

    // One step for the current canvas when nothing holds it back. With a
    // tick timer set, a tick that finds nothing waiting to be written while
    // the other periodic ticks sleep stops that timer (the next input starts
    // it again).
    void tick();
    void setTickTimer(QTimer* timer) { m_tickTimer = timer; }
    // The current canvas has a revision not yet written, or a failed write
    // waits to be tried again.
    bool waitingToWrite() const;
    // One autosave step of the canvas's document.
    void save(WidgetCanvas* canvas);
    // Offers every autosaved document for recovery.
    void restore();

    // The clock the canvas windows' writers run on: the process clock,
    // sped up so that its 60 s interval takes intervalSeconds.
    static void setIntervalSeconds(int seconds);
    static vemo::CAutoSave::TClock clock();

private:
    // Removes the temporary files an earlier run left beside the files of
    // the entry id (a run killed while writing them).
    void removeLeftovers(const QString& id) const;

    // One entry of the autosave folder at start.
    void restoreEntry(const QString& name, int32_t id);
    // Whether a tick may write now for the canvas.
    static bool isQuiet(WidgetCanvas* canvas);
    // The current revision is saved already and no back-off is waited out:
    // a step would do nothing.
    static bool nothingNewToSave(WidgetCanvas* canvas);

    AutosaveHost* m_host = nullptr;
    QPointer<QTimer> m_tickTimer;
    int m_tickMs = 0; // the tick's own interval, between long waits
    bool m_enabled = true;
    QString m_autosaveFolder;
    QString m_backupFolder;
};
