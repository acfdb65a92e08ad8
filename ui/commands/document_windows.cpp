/*
 * Makes, opens, titles and finds the canvas windows of one main window. A new canvas, a clipboard
 * picture and a file all take the same path: check for a free slot, build a WidgetCanvas, give it
 * to the autosave manager, then place it with addCanvasWindow. For a file, the reader named by its
 * format picks the step that builds the canvas, and a null canvas means that no window is made.
 * The list of windows is not kept here but read from the area each time, so titles, searches and
 * ids follow what is open now.
 */
#include "ui/commands/document_windows.h"

#include "_manga/canvas_settings.h"
#include "_manga/layer_thumbnails.h"
#include "_manga/manga_doc.h"
#include "brush/paint_state.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "canvas/document_slot.h"
#include "canvas/filter_preview.h"
#include "color/color_manager.h"
#include "commands/document_image_files.h"
#include "commands/document_settings.h"
#include "commands/new_document.h"
#include "core/wait_cursor.h"
#include "formats/kvp/kvp_document.h"
#include "formats/png/png_reader.h"
#include "ui/app/app_state.h"
#include "ui/app/data_paths.h"
#include "ui/app/idle_timers.h"
#include "ui/app/ini_settings.h"
#include "ui/app/settings_io.h"
#include "ui/app/program_title.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/file_commands.h"
#include "ui/commands/own_clipboard.h"
#include "ui/dialogs/apng_open/dialog_open_apng.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"
#include "ui/widgets/dialog_glue.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>

namespace {

constexpr int kGeneralTextOpenImage = 55;
constexpr int kGeneralTextInvalidKvp = 91;
constexpr int kGeneralTextFilterRunning = 121;
constexpr int kGeneralTextCreateFolder = 96;
constexpr int kSaveMessageMemoryError = 5;
const QString kOpenFolderKey = QStringLiteral("main/openFolder");
const QString kUntitled = QStringLiteral("Untitled");
constexpr int kAutosaveTickMs = 100;

// The object installed last. It is not the owner: each object belongs to its main window as a
// QObject child, and an older one may live on after a newer one has taken this place.
DocumentWindows* g_installed = nullptr;

} // namespace

std::optional<TNewCanvasChoice> askNewCanvas(QWidget* parent, QSettings* settings, const QString& historyPath,
                                             AppState& app)
{
    const vemo::CCanvasSettings& canvas = *app.canvasSettings();
    // Runs inside the dialog's own loop, once it is shown: a scenario waits
    // for this line before it presses Enter.
    if (startupTraceEnabled())
        QTimer::singleShot(0, [] { startupTrace(QStringLiteral("dialog NewCanvas")); });
    return runNewCanvasDialog(parent, settings, historyPath, &app.paintState()->colorProfileSettings(), false,
                              canvas.defaultColorLayerKind(), canvas.defaultGrayLayerKind());
}

// AppState must exist before this object is made, as its instance is bound to a reference here.
// Without a canvas host, the canvases report to the file host that is a member of this object,
// which is why the destructor has to detach them.
DocumentWindows::DocumentWindows(QWidget* parent, QMdiArea* area, CanvasWindowHost* canvasHost)
    : QObject(parent), m_parent(parent), m_app(*AppState::instance()), m_area(area), m_canvasHost(canvasHost ? canvasHost : &m_fileHost),
      m_autosave(this)
{
}

DocumentWindows::~DocumentWindows()
{
    if (g_installed == this)
        g_installed = nullptr;
    // A window that outlives this object must not reach its file host.
    for (WidgetCanvas* canvas : canvasWindows())
        if (canvas->host() == &m_fileHost)
            canvas->setHost(nullptr);
}

DocumentWindows* DocumentWindows::install(QWidget* mainWindow, QMdiArea* area, const QString& dataFolder,
                                          const QString& configPath)
{
    // One per main window: a main window made while an older one still
    // stands gets its own, which the older one's end cannot take along.
    if (g_installed && g_installed->parent() == mainWindow)
        return g_installed;
    auto* windows = new DocumentWindows(mainWindow, area, nullptr);
    // m_ownSettings owns the settings and m_settings only points to them. The other methods use
    // the pointer and, where they can run without settings, test it for null.
    windows->m_ownSettings = newIniSettings(configPath);
    windows->m_settings = windows->m_ownSettings.get();
    windows->m_newHistoryPath = makeDataPaths(dataFolder).newHistory;
    AutosaveManager& autosave = windows->m_autosave;
    autosave.init();
    autosave.createFolders(dataFolder);
    autosave.setEnabled(windows->m_settings->value(QStringLiteral("env/autoSave"), true).toBool());
    // Set on the class and not on this manager, so installing a second main window sets the
    // interval for the first one too.
    AutosaveManager::setIntervalSeconds(
        windows->m_settings
            ->value(QStringLiteral("env/autoSaveSeconds"), AutosaveManager::kDefaultIntervalSeconds)
            .toInt());
    auto* timer = new QTimer(windows);
    timer->setObjectName(QStringLiteral("autosaveTick"));
    timer->setInterval(kAutosaveTickMs);
    QObject::connect(timer, &QTimer::timeout, windows, [windows] { windows->m_autosave.tick(); });
    // The tick sleeps with the other periodic ticks, but not while a
    // revision waits to be written: it stops itself once that is done.
    autosave.setTickTimer(timer);
    // The first callback wakes the tick and the second lets it sleep; this function does not start
    // the timer anywhere else. Both hold plain pointers, and the timer is a child of windows, so
    // the two end together.
    IdleTimers::instance().add(
        timer, [timer] { timer->start(); },
        [windows, timer] {
            if (!windows->m_autosave.waitingToWrite())
                timer->stop();
        });
    g_installed = windows;
    return windows;
}

DocumentWindows* DocumentWindows::instance() { return g_installed; }

void DocumentWindows::FileHost::updateWindowTitle(WidgetCanvas* canvas)
{
    if (!canvas || !canvas->document())
        return;
    const vemo::CMangaDoc& doc = *canvas->document();
    const QString name = QString::fromStdWString(doc.name());
    // The views of one document are numbered in the order of the area.
    int viewNumber = 1;
    // With the windows A, B, A in the area, where both A share a slot, the last one meets one
    // earlier window of its own slot and gets number 2, while B gets 1. The loop stops at the
    // canvas itself, so later views do not count.
    for (WidgetCanvas* other : m_owner.canvasWindows()) {
        if (other == canvas)
            break;
        if (other->slot() == canvas->slot())
            ++viewNumber;
    }
    QString profile;
    // The profile stays empty unless colour management is on and an RGB profile is there. While
    // proofing, the CMYK name takes its place, but only if there is a CMYK profile; otherwise the
    // RGB name is shown.
    if (const vemo::CColorManager* colour = doc.colorManager())
        if (colour->isEnabled() && colour->hasRgbProfile())
            profile = QString::fromStdString(colour->isProofing() && colour->hasCmykProfile()
                                                 ? colour->cmykProfileName()
                                                 : colour->rgbProfileName());
    const QString title = canvasWindowTitle(QDir::toNativeSeparators(name),
                                            m_owner.m_app.storedSettings().fullPathTitles,
                                            m_owner.m_app.slotRefCount(canvas->slot()),
                                            viewNumber, profile);
    // "[*]" is where the window and its tab show the modified mark.
    const QString text = (title.isEmpty() ? name : title) + QStringLiteral("[*]");
    // The comparison avoids setting the same title again on every refresh. The modified state is
    // set outside it, because it can change while the text stays the same.
    if (canvas->windowTitle() != text)
        canvas->setWindowTitle(text);
    canvas->setWindowModified(canvas->hasUnsavedChanges());
}

void DocumentWindows::FileHost::addMruFile(const QString& path)
{
    if (m_owner.m_addRecentFile)
        m_owner.m_addRecentFile(path);
}

QList<WidgetCanvas*> DocumentWindows::canvasWindows() const
{
    QList<WidgetCanvas*> list;
    if (!m_area)
        return list;
    // Sub windows that hold some other widget are passed over. The list is a snapshot, so a loop
    // over it is not upset when the area changes meanwhile, but the pointers are good only as long
    // as their windows live.
    for (QMdiSubWindow* sub : m_area->subWindowList())
        if (auto* canvas = qobject_cast<WidgetCanvas*>(sub->widget()))
            list << canvas;
    return list;
}

WidgetCanvas* DocumentWindows::currentCanvasWindow() const
{
    // Qt reports no active sub window while the focus is in a window outside the main one, such as
    // a floating panel. The current sub window is then taken instead, so that commands still find
    // their canvas.
    QMdiSubWindow* sub = m_area ? m_area->activeSubWindow() : nullptr;
    if (!sub && m_area && !m_area->subWindowList().isEmpty())
        sub = m_area->currentSubWindow();
    return sub ? qobject_cast<WidgetCanvas*>(sub->widget()) : nullptr;
}

WidgetCanvas* DocumentWindows::findCanvasWindow(const QString& path) const
{
    // Document names are compared exactly, letter case included. openFile names its documents with
    // native separators, so the path is brought to the same form first: on Windows C:/a/b.png is
    // looked up as C:\a\b.png. With several views of a document, the first in the area's order is
    // returned.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    for (WidgetCanvas* canvas : canvasWindows())
        if (canvas->document() && canvas->document()->name() == name)
            return canvas;
    return nullptr;
}

void DocumentWindows::refreshCanvasWindows()
{
    // All windows are retitled, not just the one that changed, because a title depends on how many
    // views share the slot and on the windows that come before it.
    for (WidgetCanvas* canvas : canvasWindows())
        canvas->updateTitle();
}

WidgetCanvas* DocumentWindows::makeCanvas()
{
    // Until addCanvasWindow places it, the canvas is only a child of the main widget. A caller
    // whose document fails to load must delete it, or it stays in memory until the main widget
    // goes.
    auto* canvas = new WidgetCanvas(m_parent);
    canvas->setHost(m_canvasHost);
    return canvas;
}

void DocumentWindows::addCanvasWindow(WidgetCanvas* canvas, const QString& name)
{
    if (!m_area || !canvas)
        return;
    // A document read or made whole has pictures no edit drew a thumbnail
    // of, and the list's tick only redraws what changed since.
    if (vemo::CMangaDoc* doc = canvas->document())
        vemo::drawEveryThumbnail(*doc);
    // From here on the sub window owns the canvas, and closing the window deletes both.
    QMdiSubWindow* sub = m_area->addSubWindow(canvas, Qt::Window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The window's own menu closes with the system's close key, Ctrl+W
    // here, which File > Close holds in every focus: two holders make Qt
    // refuse the key as ambiguous. The menu keeps its rows, without keys.
    if (QMenu* own = sub->systemMenu())
        for (QAction* row : own->actions())
            row->setShortcuts({});
    sub->showMaximized();
    // Named before the titles are refreshed, since updateWindowTitle builds the title from the
    // document's name.
    if (canvas->document())
        vemo::nameDocument(*canvas->document(), name.toStdWString());
    canvas->setReady(true);
    refreshCanvasWindows();
    if (startupTraceEnabled())
        startupTrace(QStringLiteral("document ") + name);
    const vemo::CMangaDoc* doc = canvas->document();
    // One side too large is enough: in a canvas of 1200 x 800 a document of 1000 x 1000 is fitted,
    // as 800 < 1000, while one of 600 x 400 keeps its zoom. The test comes after showMaximized, so
    // that it sees the size of the shown window.
    if (doc && (canvas->width() < doc->width() || canvas->height() < doc->height()))
        canvas->zoomFit();
}

void DocumentWindows::warnOpenFailed(const QString& nativePath, const QString& reason)
{
    vemo::showMessageBox(m_parent, QMessageBox::Warning,
                         vemo::generalTextWithPath(vemo::kGeneralTextOpenFailed, nativePath)
                             + QStringLiteral("\n\n") + reason);
}

namespace {

// Why a picture did not open, for the line after its path.
QString openFailureReason(int result, int systemError)
{
    switch (result) {
    case vemo::kRasterSystemError:
        // The number was stored when the reading failed. The system's own last error may be
        // another by now, because openRaster restores the cursor and deletes the canvas before it
        // asks for this text.
        return qt_error_string(systemError);
    case vemo::kRasterUnsupported:
        return vemo::saveMessageTexts(vemo::kSaveMessageUnsupportedKind);
    case vemo::kRasterTooLarge:
        return vemo::saveMessageTexts(vemo::kSaveMessageTooLarge);
    case vemo::kRasterNoMemory:
    case vemo::kRasterRefused:
        return vemo::saveMessageTexts(kSaveMessageMemoryError);
    // Every code without a case of its own is told as a damaged file, so a new result of the
    // reader needs a case here if it means something else.
    default:
        return vemo::saveMessageTexts(vemo::kSaveMessageDamagedFile);
    }
}

} // namespace

// Returns the new window's canvas, or null when none was made. The checks that can end the call
// all come before a canvas is built. With remember false neither the folder setting nor the recent
// files are touched.
WidgetCanvas* DocumentWindows::openFile(const QString& path, bool remember)
{
    const QString nativePath = QDir::toNativeSeparators(path);
    if (startupTraceEnabled())
        startupTrace(QStringLiteral("open ") + path);
    if (!QFileInfo(path).isFile()) {
        vemo::showMessageBox(m_parent, QMessageBox::Warning,
                             vemo::generalTextWithPath(vemo::kGeneralTextFileMissing, nativePath));
        return nullptr;
    }
    if (WidgetCanvas* current = currentCanvasWindow(); current && current->core() && current->core()->view()) {
        const vemo::CFilterPreview* preview = current->core()->view()->filterPreview();
        if (preview && preview->isActive()) {
            vemo::showMessageBox(m_parent, QMessageBox::Warning, vemo::generalTexts(kGeneralTextFilterRunning));
            return nullptr;
        }
    }
    // OK reads the file again into a second, separate document of the same name. Any other answer
    // brings the window that is already open to the front.
    if (WidgetCanvas* open = findCanvasWindow(nativePath)) {
        const QMessageBox::StandardButton answer =
            vemo::execMessageBox(m_parent, QMessageBox::Question, vemo::alreadyOpenText(nativePath),
                                 QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget()))
                m_area->setActiveSubWindow(sub);
            return nullptr;
        }
    }
    if (!hasFreeSlotOrWarn())
        return nullptr;
    // Stored before the file is read, so the next file dialog starts in this folder even if the
    // open fails.
    if (remember && m_settings)
        m_settings->setValue(kOpenFolderKey, QFileInfo(path).absolutePath());

    WidgetCanvas* canvas = nullptr;
    // A file read without a window coming of it (an animation without a
    // frame) still joins the recent files.
    bool handled = false;
    const vemo::TFileFormat* format = vemo::fileFormatForPath(path.toStdWString());
    const OpenStep step = format ? openStepFor(format->reader) : nullptr;
    // The steps tell the user of their own failures, so the warning here is only for a suffix
    // without a format or a reader without a step.
    if (step)
        canvas = (this->*step)(path, *format, handled);
    else
        warnOpenFailed(nativePath, vemo::saveMessageTexts(vemo::kSaveMessageUnsupportedKind));
    if (!canvas) {
        if (handled && remember && m_addRecentFile)
            m_addRecentFile(nativePath);
        return nullptr;
    }
    m_autosave.adoptNewDocument(canvas);
    addCanvasWindow(canvas, nativePath);
    if (remember && m_addRecentFile)
        m_addRecentFile(nativePath);
    return canvas;
}

DocumentWindows::OpenStep DocumentWindows::openStepFor(vemo::TOpenRoad road)
{
    // One row for each step name of the format table; a name without a row
    // opens nothing ("Failed to open").
    struct TOpenStepRow {
        vemo::TOpenRoad road;
        OpenStep open;
    };
    // Raster and TIFF files share a step, because openRaster passes the row's raster value on to
    // the loader. A new reader needs a row here before its files can open.
    static const TOpenStepRow kSteps[] = {
        {vemo::kOpenPng, &DocumentWindows::openPngStep},
        {vemo::kOpenApng, &DocumentWindows::openApngStep},
        {vemo::kOpenRaster, &DocumentWindows::openPictureStep},
        {vemo::kOpenTiff, &DocumentWindows::openPictureStep},
        {vemo::kOpenKvp, &DocumentWindows::openKvpStep},
        {vemo::kOpenPsd, &DocumentWindows::openPsdStep},
    };
    for (const TOpenStepRow& row : kSteps)
        if (row.road == road)
            return row.open;
    return nullptr;
}

WidgetCanvas* DocumentWindows::openPngStep(const QString& path, const vemo::TFileFormat& row, bool& handled)
{
    return openPngFile(path, row, true, handled);
}

WidgetCanvas* DocumentWindows::openApngStep(const QString& path, const vemo::TFileFormat& row, bool& handled)
{
    return openPngFile(path, row, false, handled);
}

// The frame count decides before the suffix does. A file of 12 frames goes to the animation
// question and a file of one animation frame opens as a picture, from either step. Only a file
// without animation data depends on stillOpens: openPngStep passes true and it opens, openApngStep
// passes false and it is reported as damaged.
WidgetCanvas* DocumentWindows::openPngFile(const QString& path, const vemo::TFileFormat& row, bool stillOpens,
                                           bool& handled)
{
    int width = 0, height = 0, frames = 0, plays = 0;
    const bool animated = vemo::readApngInfo(path.toStdWString(), width, height, frames, plays);
    // One frame is a still picture (the program's own PNG saves write
    // one): its default image opens like any PNG.
    if (animated && frames > 1)
        return openAnimatedPng(path, handled);
    if (animated || stillOpens)
        return openRaster(path, row);
    // A still image under this suffix is not what it claims.
    warnOpenFailed(QDir::toNativeSeparators(path), vemo::saveMessageTexts(vemo::kSaveMessageDamagedFile));
    return nullptr;
}

WidgetCanvas* DocumentWindows::openPictureStep(const QString& path, const vemo::TFileFormat& row, bool&)
{
    return openRaster(path, row);
}

WidgetCanvas* DocumentWindows::openKvpStep(const QString& path, const vemo::TFileFormat&, bool&)
{
    return openKvp(path, QDir::toNativeSeparators(path));
}

WidgetCanvas* DocumentWindows::openKvp(const QString& path, const QString& nativePath)
{
    const std::wstring file = path.toStdWString();
    WidgetCanvas* canvas = nullptr;
    QStringList brokenLayers;
    quint64 noMemoryMebibytes = 0;
    if (vemo::isKvpSizeValid(file)) {
        canvas = makeCanvas();
        if (!canvas->openKvpDocument(file, &brokenLayers, &noMemoryMebibytes)) {
            delete canvas;
            canvas = nullptr;
        }
    }
    // The amount stays 0 unless the reader ran short of memory, so a value above 0 is what tells
    // this failure from a bad file. A file that fails the size check is not read at all and ends
    // in the branch for invalid files.
    if (!canvas && noMemoryMebibytes > 0) {
        // Not enough memory says nothing of the file: it is not called invalid.
        vemo::showMessageBox(m_parent, QMessageBox::Warning,
                             vemo::openNoMemoryText(nativePath, noMemoryMebibytes));
    } else if (!canvas) {
        QString detail = vemo::generalTexts(vemo::kGeneralTextNotKvpFile);
        // The path is filled in before the layer names are added, so a layer that happens to have
        // %1 in its name keeps it.
        detail.replace(QStringLiteral("%1"), nativePath);
        // The layers whose pixels broke the open, so the user knows what was lost.
        if (!brokenLayers.isEmpty())
            detail += QStringLiteral("\n\n") + vemo::missingLayerDataText(brokenLayers);
        vemo::showMessageBox(m_parent, QMessageBox::Critical,
                             vemo::generalTexts(kGeneralTextInvalidKvp) + QStringLiteral("\n\n") + detail);
    }
    return canvas;
}

WidgetCanvas* DocumentWindows::openPsdStep(const QString& path, const vemo::TFileFormat&, bool&)
{
    WidgetCanvas* canvas = makeCanvas();
    // The reader shows its own message when the file is not a PSD it can read.
    if (canvas->openPsdDocument(path.toStdWString()))
        return canvas;
    delete canvas;
    return nullptr;
}

WidgetCanvas* DocumentWindows::openRaster(const QString& path, const vemo::TFileFormat& row)
{
    WidgetCanvas* canvas = makeCanvas();
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    int systemError = 0;
    bool damaged = false;
    // The canvas takes the picture inside the callback, while the loader still holds it. A false
    // return reports that the canvas could not take it. A file without a resolution comes with a
    // dpi of 0 or less and leaves the document's own value alone.
    const int result = vemo::loadRasterImage(
        path.toStdWString(), row.raster,
        [canvas](const vemo::CImage32& image, int dpi) {
            if (!canvas->initFromImage32(image))
                return false;
            if (dpi > 0 && canvas->document())
                vemo::setDocumentDpi(*canvas->document(), dpi);
            return true;
        },
        &systemError, &damaged);
    // Restored before any message box, so that none is shown under the wait cursor.
    vemo::restoreCursor(cursor);
    if (result == vemo::kRasterOpened) {
        // What the file lacked is clear in the picture; the user hears why.
        if (damaged)
            vemo::showMessageBox(m_parent, QMessageBox::Warning,
                                 QDir::toNativeSeparators(path) + QStringLiteral("\n\n")
                                     + vemo::saveMessageTexts(vemo::kSaveMessageDamagedFile));
        // A profile the file carries comes with it.
        vemo::CColorManager* colours = canvas->document() ? canvas->document()->colorManager() : nullptr;
        // Formats that carry no profile leave row.profile empty, and the document then keeps the
        // colour settings it was made with.
        if (colours && row.profile)
            row.profile(*colours, path.toStdWString());
        return canvas;
    }
    delete canvas;
    warnOpenFailed(QDir::toNativeSeparators(path), openFailureReason(result, systemError));
    return nullptr;
}

WidgetCanvas* DocumentWindows::openAnimatedPng(const QString& path, bool& handled)
{
    // The dialog is told whether a converter is set and must offer Convert only then: the case
    // below calls m_convertApng without a test, and calling an empty std::function throws.
    switch (askApngOpenChoice(m_parent, bool(m_convertApng))) {
    case kApngOpenCancel:
        return nullptr;
    case kApngOpenConvert:
        m_convertApng(path);
        return nullptr;
    case kApngOpenLoad:
        break;
    }
    vemo::TApngFrameList frames;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    const int loaded = vemo::loadApngFrameList(path.toStdWString(), frames);
    vemo::restoreCursor(cursor);
    if (loaded == vemo::kApngNoMemory) {
        vemo::showMessageBox(m_parent, QMessageBox::Warning, vemo::saveMessageTexts(kSaveMessageMemoryError));
        return nullptr;
    }
    // From here the file counts as read, even if no window comes of it, and openFile may list it
    // among the recent files. Cancel, Convert and a lack of memory during reading have returned
    // before this and leave it out.
    handled = true;
    if (loaded != vemo::kApngLoaded || frames.count == 0)
        return nullptr;
    // Asked between two separate wait cursors, so the user answers with the normal one, and only
    // once there are frames to place.
    const bool asFrames = vemo::execMessageBox(m_parent, QMessageBox::Question,
                                               vemo::generalTexts(kGeneralTextCreateFolder),
                                               QMessageBox::Yes | QMessageBox::No)
                          == QMessageBox::Yes;
    WidgetCanvas* canvas = makeCanvas();
    const vemo::TCursorHandle building = vemo::beginWaitCursor();
    const bool made = canvas->initFromLayerImages(frames, asFrames);
    vemo::restoreCursor(building);
    if (made)
        return canvas;
    delete canvas;
    vemo::showMessageBox(m_parent, QMessageBox::Warning, vemo::saveMessageTexts(kSaveMessageMemoryError));
    return nullptr;
}

// Returns at once; chosen runs later, when a file is picked, so whatever it captures must still be
// alive then. The connection is tied to this object and is dropped if it goes first. An empty
// inFolder means the folder of the last remembered open.
void DocumentWindows::askOpenFile(std::function<void(const QString&)> chosen, const QString& inFolder)
{
    QString folder = inFolder;
    if (folder.isEmpty() && m_settings)
        folder = m_settings->value(kOpenFolderKey).toString();
    folder = vemo::existingFolder(folder);
    auto* dialog = new QFileDialog(m_parent, vemo::generalTexts(kGeneralTextOpenImage), folder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setNameFilters(vemo::openFileFilters().split(QStringLiteral(";;")));
    QObject::connect(dialog, &QFileDialog::fileSelected, this, std::move(chosen));
    // Shown without waiting: the main window goes on with its events.
    dialog->open();
}

void DocumentWindows::newCanvas()
{
    // Checked before the dialog, so that nobody fills it in for a document that cannot be made.
    if (!hasFreeSlotOrWarn())
        return;
    const std::optional<TNewCanvasChoice> choice = askNewCanvas(m_parent, m_settings, m_newHistoryPath, m_app);
    if (!choice)
        return;
    // Both initNew and buildNewDocument take this clamped spec and not the raw choice, so that the
    // canvas and the rebuilt document agree on size and dpi.
    const vemo::TNewDocumentSpec spec = vemo::clampedSpec(choice->spec);
    WidgetCanvas* canvas = makeCanvas();
    if (!canvas->initNew(spec.width, spec.height, spec.dpi, spec.layerKind)) {
        delete canvas;
        return;
    }
    // The window is not shown yet and its worker is idle, so the blank
    // document may be rebuilt to the whole choice in place.
    vemo::buildNewDocument(*canvas->document(), spec);
    applyProfiles(*choice, canvas->document()->colorManager());
    // The view was set up for the blank document of initNew, so after the rebuild whatever it has
    // drawn is out of date.
    if (vemo::CCanvasView* view = canvas->core()->view())
        view->invalidateAll();
    m_autosave.adoptNewDocument(canvas);
    addCanvasWindow(canvas, kUntitled);
}

void DocumentWindows::newCanvasFromClipboard()
{
    if (!hasFreeSlotOrWarn())
        return;
    const vemo::TPasteSource source = vemo::choosePasteSource(m_parent);
    if (source == vemo::kPasteNothing)
        return;
    WidgetCanvas* canvas = makeCanvas();
    if (!vemo::newDocumentFromClipboard(canvas->core(), source)) {
        delete canvas;
        return;
    }
    // The document was made through the core and not by one of the canvas's own init methods, so
    // its view has to be set up here before the window is shown.
    canvas->setupDocumentView();
    m_autosave.adoptNewDocument(canvas);
    addCanvasWindow(canvas, kUntitled);
}

void DocumentWindows::openWithDialog()
{
    askOpenFile([this](const QString& path) {
        if (!path.isEmpty())
            openFile(path, true);
    });
}

void DocumentWindows::closeCurrent()
{
    // Unlike currentCanvasWindow this has no fallback, so nothing closes while no sub window is
    // active. The window may refuse to close; if it does close, WA_DeleteOnClose deletes it.
    if (QMdiSubWindow* sub = m_area ? m_area->activeSubWindow() : nullptr)
        sub->close();
}

void DocumentWindows::dropCanvasAutosave(WidgetCanvas* canvas)
{
    if (canvas)
        m_autosave.removeFiles(canvas->autosaveIdText(), true);
}

bool DocumentWindows::hasFreeSlot() { return m_app.hasFreeSlot(); }

// The limit counts document slots, not windows: views of one document share a slot, so more
// windows can be open than there are slots in use.
bool DocumentWindows::hasFreeSlotOrWarn()
{
    if (hasFreeSlot())
        return true;
    vemo::showMessageBox(m_parent, QMessageBox::Warning,
                         vemo::documentLimitText(m_app.slotsInUse()));
    return false;
}
bool DocumentWindows::hasCurrentCanvas() { return currentCanvasWindow() != nullptr; }
void DocumentWindows::openFileByExtension(const QString& path, bool remember) { openFile(path, remember); }
void DocumentWindows::openFileDialog() { openWithDialog(); }

void DocumentWindows::relayoutCurrentCanvas()
{
    if (WidgetCanvas* canvas = currentCanvasWindow())
        canvas->relayout();
}

WidgetCanvas* DocumentWindows::currentCanvas() { return currentCanvasWindow(); }
// Opened with remember false, so a recovered file's folder and path do not end up in the settings
// or the recent files.
WidgetCanvas* DocumentWindows::openRecovered(const QString& path) { return openFile(path, false); }

// Gives one entry for each window with a slot, so a document shown in two views has its id in the
// list twice.
std::vector<int32_t> DocumentWindows::openDocumentIds()
{
    std::vector<int32_t> ids;
    for (WidgetCanvas* canvas : canvasWindows())
        if (canvas->slot())
            ids.push_back(canvas->slot()->createdTime);
    return ids;
}

void DocumentWindows::showStatusMessage(const QString& text)
{
    if (m_showStatus)
        m_showStatus(text);
    else
        m_app.setStatusText(text);
}

QWidget* DocumentWindows::messageParent() { return m_parent; }
