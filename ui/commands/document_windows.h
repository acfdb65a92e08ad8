// The document windows of the main window's document area: how they come
// into being (File > New, opening a file by its suffix from the Open
// dialog, the command line, dropped files and recovery), how they are
// registered and titled, File > New, Open and Close, and the autosave that
// runs over them.
//
// The document area is the list: nothing here keeps windows of its own.
// Opening a file that cannot be read shows its message and leaves every
// open document as it was; no window is made for it.
#pragma once

#include "commands/document_image_files.h"
#include "commands/file_formats.h"
#include "ui/canvas/autosave_manager.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/central_document_hooks.h"
#include "ui/dialogs/new_canvas/dialog_new.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

class AppState;
class QMdiArea;
class QSettings;
class QWidget;
class WidgetCanvas;

// Runs the new canvas dialog over the settings (its "newDialog" group), the
// size history at historyPath and the application state's defaults; nothing
// when it was cancelled. The dialog is modal and OK is its default button,
// so Enter accepts it.
std::optional<TNewCanvasChoice> askNewCanvas(QWidget* parent, QSettings* settings, const QString& historyPath,
                                             AppState& app);

class DocumentWindows : public QObject, public CentralDocumentHooks, public AutosaveHost {
public:
    // parent: the main window (the canvas windows' parent and the message
    // boxes', and this object's owner); area: its document area;
    // canvasHost: given to every canvas window, null for the one here, which
    // answers the file side of a host (settings, titles, autosave files).
    // None owned.
    DocumentWindows(QWidget* parent, QMdiArea* area, CanvasWindowHost* canvasHost);
    ~DocumentWindows() override;

    // The one the main window uses: made once with the main window as owner,
    // its autosave folders in dataFolder (ending in a separator) and its
    // settings in the Config.ini at configPath; the autosave then ticks every
    // 100 ms. "env/autoSave" switches it, "env/autoSaveSeconds" (1..60,
    // default 60) is the wait between a change and its autosave.
    static DocumentWindows* install(QWidget* mainWindow, QMdiArea* area, const QString& dataFolder,
                                    const QString& configPath);
    // The installed one, or null.
    static DocumentWindows* instance();
    // The host every canvas window made from now on gets; null goes back to
    // the file side alone. The main window gives itself and forwards the
    // file calls to fileHost().
    void setCanvasHost(CanvasWindowHost* host) { m_canvasHost = host ? host : &m_fileHost; }
    CanvasWindowHost* fileHost() { return &m_fileHost; }

    AutosaveManager& autosave() { return m_autosave; }
    // Config.ini as the main window keeps it (the open folder), or null.
    void setSettings(QSettings* settings) { m_settings = settings; }
    // The new canvas dialog's size history (NewHistory.ini); empty: none.
    void setNewHistoryPath(const QString& path) { m_newHistoryPath = path; }
    QSettings* settings() const { return m_settings; }
    // Where a path goes to join the recent files, and where status texts go.
    void setRecentFileSink(std::function<void(const QString&)> sink) { m_addRecentFile = std::move(sink); }
    void setStatusSink(std::function<void(const QString&)> sink) { m_showStatus = std::move(sink); }
    // What converts an animated PNG to an animated GIF when the user picks
    // that on opening one; without it only loading is offered.
    void setApngConverter(std::function<void(const QString&)> convert) { m_convertApng = std::move(convert); }

    QList<WidgetCanvas*> canvasWindows() const;
    WidgetCanvas* currentCanvasWindow() const;
    // The window whose document has this name (native separators), or null.
    WidgetCanvas* findCanvasWindow(const QString& path) const;
    void refreshCanvasWindows();
    // Registers a new window under name, shown maximised.
    void addCanvasWindow(WidgetCanvas* canvas, const QString& name);

    // Opens one file by the open step its suffix's format row names; the
    // new window, or null (after its message) when nothing was opened.
    WidgetCanvas* openFile(const QString& path, bool remember);
    // A format row's open step: opens the file as the row says; the new
    // window, or null (after its message). handled is set when the file was
    // read though no window came of it (an animation without a frame).
    using OpenStep = WidgetCanvas* (DocumentWindows::*)(const QString& path, const vemo::TFileFormat& row,
                                                        bool& handled);
    // The open step of the name a format row holds, or null.
    static OpenStep openStepFor(vemo::TOpenRoad road);
    // The Open dialog, in folder (empty: the open folder); chosen gets the
    // file picked.
    void askOpenFile(std::function<void(const QString&)> chosen, const QString& folder = QString());

    // ---- File menu
    void newCanvas();
    // A new window from the clipboard, asking which one as Paste does;
    // nothing when there is nothing to take or the choice was cancelled.
    void newCanvasFromClipboard();
    void openWithDialog();
    void closeCurrent();
    // Deletes the autosave files of the window's document.
    void dropCanvasAutosave(WidgetCanvas* canvas);

    // ---- CentralDocumentHooks
    bool hasFreeSlot() override;
    bool hasCurrentCanvas() override;
    void openFileByExtension(const QString& path, bool remember) override;
    void openFileDialog() override;
    void relayoutCurrentCanvas() override;

    // ---- AutosaveHost
    WidgetCanvas* currentCanvas() override;
    WidgetCanvas* openRecovered(const QString& path) override;
    std::vector<int32_t> openDocumentIds() override;
    void showStatusMessage(const QString& text) override;
    QWidget* messageParent() override;

private:
    // A window without a document yet, for a new or opened document.
    WidgetCanvas* makeCanvas();
    // The open steps (openStepFor).
    WidgetCanvas* openPngStep(const QString& path, const vemo::TFileFormat& row, bool& handled);
    WidgetCanvas* openApngStep(const QString& path, const vemo::TFileFormat& row, bool& handled);
    WidgetCanvas* openPictureStep(const QString& path, const vemo::TFileFormat& row, bool& handled);
    WidgetCanvas* openKvpStep(const QString& path, const vemo::TFileFormat& row, bool& handled);
    WidgetCanvas* openPsdStep(const QString& path, const vemo::TFileFormat& row, bool& handled);
    // An animated file asks (openAnimatedPng); a still one opens as the
    // row's picture when stillOpens, else it is not what its suffix claims.
    WidgetCanvas* openPngFile(const QString& path, const vemo::TFileFormat& row, bool stillOpens, bool& handled);
    WidgetCanvas* openKvp(const QString& path, const QString& nativePath);
    // One picture by the row's raster reader, with the profile it carries
    // when the row reads one.
    WidgetCanvas* openRaster(const QString& path, const vemo::TFileFormat& row);
    // The choice of DialogOpenApng, then the frames as layers; handled is
    // set once the file was read, whether a window came of it or not.
    WidgetCanvas* openAnimatedPng(const QString& path, bool& handled);
    // "Failed to open", the path and why.
    void warnOpenFailed(const QString& nativePath, const QString& reason);
    // hasFreeSlot; when every slot is in use, a warning says so first.
    bool hasFreeSlotOrWarn();

    // The file side of a canvas window's host, for windows without another.
    class FileHost : public CanvasWindowHost {
    public:
        explicit FileHost(DocumentWindows& owner) : m_owner(owner) {}
        WidgetCanvas* currentCanvas() override { return m_owner.currentCanvasWindow(); }
        QSettings* settings() override { return m_owner.m_settings; }
        void updateWindowTitle(WidgetCanvas* canvas) override;
        void refreshCanvasWindows() override { m_owner.refreshCanvasWindows(); }
        void dropCanvasAutosave(WidgetCanvas* canvas) override { m_owner.dropCanvasAutosave(canvas); }
        void addMruFile(const QString& path) override;

    private:
        DocumentWindows& m_owner;
    };

    QWidget* m_parent;
    // The application state the documents' slots and titles are kept in.
    AppState& m_app;
    // The area may go first when both are children of the main window.
    QPointer<QMdiArea> m_area;
    FileHost m_fileHost{*this};
    CanvasWindowHost* m_canvasHost;
    QSettings* m_settings = nullptr;
    std::unique_ptr<QSettings> m_ownSettings;
    QString m_newHistoryPath;
    AutosaveManager m_autosave;
    std::function<void(const QString&)> m_addRecentFile;
    std::function<void(const QString&)> m_showStatus;
    std::function<void(const QString&)> m_convertApng;
};
