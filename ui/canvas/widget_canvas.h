// The window of one open document. It owns the canvas core of its view (the
// document slot with document and history, the view, the input controller)
// and the worker that can take its pen events off the GUI thread, shows the
// view's screen buffer with two scroll bars and the brush outline, sets the
// tool cursor, and turns mouse, wheel, tablet, touch and forwarded key
// events into pen events for the core. Edit and view commands that act on
// one document run here; opening and saving live in widget_canvas_io.cpp.
//
// A document may be shown in several windows at once: a window made on an
// existing slot is a further view of that document.
//
// The main window is reached through a CanvasWindowHost (set once; without
// one the window works on its own and every refresh is skipped), and the
// process-wide parts through the application services given.
#pragma once

#include "canvas/canvas_hooks.h"
#include "canvas/pen_input.h"
#include "formats/kvp/autosave.h"
#include "ui/canvas/autosave_manager.h"

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QCursor>
#include <QtWidgets/QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CanvasPenWindows;
class CanvasWindowHost;
class QAction;
class QPainter;
class QSettings;
class QScrollBar;
class QTimer;
class QTouchEvent;

namespace vemo {
struct TMemoryMark;
class CViewNavigator;
class CViewScrollBar;
class CCanvasAppServices;
class CCanvasCore;
class CTransformState;
class CCanvasPreviewCache;
class CDocumentSlot;
class CMangaDoc;
class LarkCanvasThread;
struct TPenSample;
struct TApngFrameList;
class CImage32;
struct TRasterizeOptions;
struct TFlatSaveOptions;
struct TPsdWriteOption;
} // namespace vemo

// The window's cursor images, in the order loadCursors makes them.
enum TCanvasCursor : int {
    kCursorBrush,
    kCursorBrushStr,
    kCursorEraser,
    kCursorBrushDis,
    kCursorBucket,
    kCursorCross,
    kCursorGrad,
    kCursorMove,
    kCursorMoveSelect,
    kCursorLayer,
    kCursorRot,
    kCursorDiv,
    kCursorSelect,
    kCursorSelectPlus,
    kCursorSelectMinus,
    kCursorSelectAnd,
    kCursorSellipse,
    kCursorSellipsePlus,
    kCursorSellipseMinus,
    kCursorSellipseAnd,
    kCursorSpolygon,
    kCursorSpolygonPlus,
    kCursorSpolygonMinus,
    kCursorSpolygonAnd,
    kCursorSrope,
    kCursorSropePlus,
    kCursorSropeMinus,
    kCursorSropeAnd,
    kCursorSelectMove,
    kCursorWand,
    kCursorWandPlus,
    kCursorWandMinus,
    kCursorWandAnd,
    kCursorSpoit,
    kCursorZoomIn,
    kCursorZoomOut,
    kCursorMaterialMove,
    kCanvasCursorCount // 37
};

class WidgetCanvas : public QWidget, public vemo::CCanvasWindowHooks {
    Q_OBJECT
public:
    // A new window. With a slot: a further view of that document (the slot
    // is shared and the view is set up at once). Without: a new empty
    // document slot whose autosave id is the current time in seconds; a
    // document must then be set by an initialiser or by opening. services:
    // not owned, outlives the window (null: the application state).
    explicit WidgetCanvas(QWidget* parent = nullptr, vemo::CDocumentSlot* slot = nullptr,
                          vemo::CCanvasAppServices* services = nullptr);
    // Drops the document's autosave files when this is its last view, then
    // stops the worker and deletes the core (which releases the slot).
    ~WidgetCanvas() override;

    // Not owned; set once right after construction.
    void setHost(CanvasWindowHost* host) { m_host = host; }
    CanvasWindowHost* host() const { return m_host; }

    vemo::CCanvasCore* core() const { return m_core.get(); }
    vemo::LarkCanvasThread* worker() const { return m_worker.get(); }
    vemo::CMangaDoc* document() const;
    vemo::CDocumentSlot* slot() const;
    // The core has a slot and a controller.
    bool isValid() const;

    // ---- Initialisers: each sets the document, then setupDocumentView.
    // False when the document could not be made.

    bool initNew(int width, int height, int dpi, int layerKind);
    // The flattened picture of a rasterize run, at its kind's depth.
    bool initFromRasterized(const vemo::TRasterizeOptions& result);
    bool initFromImage32(const vemo::CImage32& image);
    // The frames of an animation as layers, each in its own frame folder
    // with asFrames.
    bool initFromLayerImages(const vemo::TApngFrameList& frames, bool asFrames);

    // Binds the view to the window once a document exists.
    void setupDocumentView();
    // The display colour profile handed to the document's colour manager.
    void applyDisplayProfile();

    // ---- Ready flag: set by the main window once the window is in the
    // document area with its path set; painting does nothing before.
    bool isReady() const { return m_ready; }
    void setReady(bool ready) { m_ready = ready; }

    // ---- Repaint and layout

    // The core's repaint hand-off: that rectangle repainted at once.
    void repaintRect(const vemo::TRect& rect) override;

    // Recomposes the dirty part of the view and repaints it.
    void onUpdate();
    // The whole document marked dirty first (changes the dirty tracking
    // cannot see: grid, guides, background, a preview ended).
    void onUpdateDirty();
    // The view drawn again with the overlay the tool now asks for, unless
    // queued pen events still own the view.
    void redrawMarks();
    // The properties of the current layer's current panel frame, as the
    // material bar's fifth button asks: the click that asked is ended, the
    // dialog runs, an accepted change (one record) is drawn. Its flags.
    uint32_t openMaterialProperties();
    // The repaint of what is dirty; recomposed first only when the document
    // changed since the view last composed it.
    void requestRepaint();
    // The whole window repainted at once.
    void repaintNow();
    // Scroll bars, overlay panels and the view size placed again.
    void relayout();
    // The cursor the tool and keys call for; the window system hears of it
    // only when it changes.
    void updateCursor();
    void loadCursors();
    void updateTitle();
    // The outline of a brush of size (document pixels); centred: once at the
    // view centre by a full update, otherwise around the pointer.
    void showBrushCursorAt(double size, bool centred);
    void showBrushCursorIfInside(double size, bool centred);
    void setOutlineCentre(double x, double y);
    bool isBrushOutlineVisible() const;
    void repaintBrushOutline();
    // Repaints the busy indicator's corner while a post is on its way (and
    // once more after, so it goes).
    void drawPulseIndicator();
    // The pointer-inside state from the global cursor position.
    void updatePointerInside();
    bool isPointerInside() const { return m_pointerInside; }

    // The document slot's autosave id as decimal text.
    QString autosaveIdText() const;
    vemo::CAutoSave& autosave() { return m_autosave; }
    const vemo::CAutoSave& autosave() const { return m_autosave; }

    // ---- Input (also the entry of a native pointer handler)

    // The pen record (penInput) travels whole to the tools, however late
    // the worker handles it.
    void inputPress(const vemo::TPenInput& pen);
    void inputMove(const vemo::TPenInput& pen);
    void inputRelease(const vemo::TPenInput& pen);
    void dispatchTabletSample(const vemo::TPenSample& sample, int pointerId, int pointerType,
                              const vemo::TToolModifiers& modifiers);
    // A Qt tablet sample into the stroke. True when it went the road of the
    // pen events, whose press and release stand for the mouse events Qt
    // would make of it; false when the controller's direct road took it (or
    // the tool takes no samples) and the mouse events are to come.
    bool feedTabletSample(const vemo::TPenSample& sample, const vemo::TToolModifiers& modifiers);
    // The road of a tablet sample's contact (contact: one begins with it, and
    // the worker's queue mode is taken from the tool first): kUnset leaves
    // the contact to the pointer events Qt makes of the pen.
    vemo::TPenRoad tabletRoad(bool contact);
    // Shift, Ctrl and Alt as the window system reported them with an event,
    // and Space as this window's own key events left it (forgotten when the
    // window loses the activation, which may take the release elsewhere).
    vemo::TToolModifiers modifiersOf(Qt::KeyboardModifiers held) const;
    // The record of a mouse or touch event: the angles are the pen state's
    // now (the pen that made the mouse event), the time is now.
    vemo::TPenInput penInput(double x, double y, double pressure, int pointerId, int pointerType,
                             Qt::KeyboardModifiers held) const;
    // Proximity events the application object passes to the current canvas.
    void tabletProximity(QTabletEvent* event);
    // Key events the main window forwards.
    void keyPress(QKeyEvent* event);
    void keyRelease(QKeyEvent* event);
    bool acceptsMouseInput() const;
    double mousePressure(bool forRelease) const;
    bool hasTabletContact() const { return m_tabletContact; }
    bool isRightButtonHeld() const { return m_rightButton; }
    bool isSpaceHeld() const { return m_spaceHeld; }

    // ---- Edit commands

    void undo();
    void redo();
    void rotateCanvasLeft();
    void rotateCanvasRight();
    void mirrorCanvas();
    // Enter over a transform: commits it. Memory that runs out in it puts
    // the layers back as before the transform (or keeps what was drawn with
    // its record) and the box ends; std::bad_alloc then goes on to the
    // caller's edge.
    void commitTransformKey();
    // The Select menu's and the select bar's transform command: commits the
    // transform in progress (or ends one without changes); otherwise, when
    // the selected layers hold something to transform, starts a transform
    // of kind 0 (plain), 1 (mesh) or 2 (free) that samples with sampling
    // (0 nearest, 1 bilinear, 2 bicubic). True when a transform started.
    bool selectionTransform(int kind, int sampling);
    // The sampling of the transform box, its preview and its commit alike
    // (0 nearest, 1 bilinear, 2 bicubic; others bilinear).
    void setTransformSampling(int sampling);
    void cancelTransform();
    void hideTransformPanels();
    void toggleActiveLayerOnly();

    // ---- View commands

    void zoomIn();
    void zoomOut();
    void zoomFit();
    void zoom100();
    void zoom200();
    void flipView();
    void resetRotation();
    void rotateRight();
    void rotateLeft();

    // ---- Opening and saving (widget_canvas_io.cpp)

    // Under the document's name; an untitled one goes to saveAs, and so
    // does one opened from a damaged file until it has been saved under a
    // name: writing over that file would lose what could not be read,
    // unless the user chooses it again and confirms the replacement.
    bool save();
    // Asks for a path; false when the dialog was cancelled.
    bool saveAs();
    // A dated name in the save folder; the document keeps its name and
    // modified flag.
    bool saveAsDate();
    // By the path's suffix, asking nothing. forceNormalWriter: never the fast kvp writer;
    // adoptPath: the file becomes the document's name and the folder and
    // recent-file settings follow.
    bool saveDocument(const QString& path, bool forceNormalWriter, bool adoptPath);
    // The same after the format question of the path's suffix (see
    // askSaveOptions); false when it was cancelled. save, saveAs and
    // saveAsDate go through here.
    bool askAndSaveDocument(const QString& path, bool forceNormalWriter, bool adoptPath);
    // The same with the format's answers given: flat (its format follows
    // the suffix) and psd.
    bool saveDocumentAs(const QString& path, bool forceNormalWriter, bool adoptPath,
                        vemo::TFlatSaveOptions flat, const vemo::TPsdWriteOption& psd);
    // The chosen path, or empty.
    QString askSavePath();
    QString askSavePathWithDate(const QString& filters);
    static QString saveFilters();
    // On a window made without a document.
    void openDocument(const std::wstring& path);
    void openPsd(const std::wstring& path);
    // The same two, false when the file could not be read (the document
    // is then as it was, and the reader's own message was shown). A kvp
    // that failed on a layer's pixels names that layer in brokenLayers;
    // one that failed for want of memory sets noMemoryMebibytes to what
    // its pixels take, about (at least 1), and names no layer.
    // One whose layers were damaged or missing opens with what could be
    // read, names them in a warning, is marked modified and saves as
    // save() says.
    bool openKvpDocument(const std::wstring& path, QStringList* brokenLayers = nullptr,
                         quint64* noMemoryMebibytes = nullptr);
    // Whether the document came from a file that was not read whole and
    // has not been saved under a name since.
    bool isFromDamagedFile() const { return m_fromDamagedFile; }
    bool openPsdDocument(const std::wstring& path);
    // File > Open as Layer: the files chosen in the open dialog, in order,
    // through openFilesAsLayers.
    void openAsLayer();
    // Each picture becomes a new layer named after its file, each kvp file
    // adds its layers (a warning when the current place cannot take them);
    // files of other kinds add nothing. The number of files added.
    int openFilesAsLayers(const QStringList& files);

    // ---- One-picture exports (widget_canvas_export.cpp). Each asks for its
    // file and says when the write failed; true when a file was written.

    // PNG, JPEG or BMP through the export dialog.
    bool exportImage();
    // The flattened document as a CMYK PSD, while the CMYK proof view is on.
    bool exportCmykPsd();
    // An icon of the document's size, at most 256 a side.
    bool exportIco();
    // The Base64 text of a PNG of the document.
    bool exportBase64();
    // The animation as an APNG through its option dialog.
    bool exportApng();
    // The animation as an animated GIF through its option dialog.
    bool exportAnimatedGif();
    // Every animation frame as a numbered PNG in a folder chosen.
    bool exportSerialImages();
    // Time-lapse: recording into an APNG chosen, frames offered by the
    // 100 ms tick; the end offers the conversion to a GIF.
    bool beginTimeLapse();
    bool endTimeLapse();
    bool isRecordingTimeLapse() const;
    // Whether the window showing core records a time-lapse.
    static bool recordsTimeLapse(const vemo::CCanvasCore* core);
    // An animated PNG (a recording, or a file opened) converted to a GIF
    // through the conversion dialog; false on cancel or failure.
    static bool exportTimeLapseGif(QWidget* parent, const std::wstring& apngPath);
    // The animation as an MP4 video through ffmpeg; a missing or failing
    // encoder says so.
    bool fileExportMP4();
    // The format question of a save to a file with that suffix (png, jpg,
    // jpeg, jpe, psd): the answer goes into the options; false when the
    // user cancelled. Other suffixes ask nothing.
    bool askSaveOptions(const QString& suffix, vemo::TFlatSaveOptions& flat, vemo::TPsdWriteOption& psd);

    // Ask-to-save: set by an autosave recovery, cleared by a successful
    // save; makes closing ask.
    bool askToSave() const { return m_askToSave; }
    void setAskToSave(bool on) { m_askToSave = on; }
    // Set by the main window when the document's colour-management
    // settings changed; cleared by a successful save; makes closing ask.
    bool colorSettingsChanged() const { return m_colorSettingsChanged; }
    void setColorSettingsChanged(bool on) { m_colorSettingsChanged = on; }

    // Whether closing must be refused now: a filter preview on the view,
    // the document busy, or queued pen events not yet processed.
    bool isCloseRefused() const;
    // Whether closing must ask to save first: hasUnsavedChanges, or the
    // document marked modified.
    bool needsSaveQuestion() const;
    // What the title's modified mark shows: the document differs from its
    // file (an undo or redo back to the state last saved or opened makes it
    // alike again), its colour settings changed, or it was recovered.
    bool hasUnsavedChanges() const;

    // The widget position of the brush outline.
    double outlineCentreX() const { return m_outlineX; }
    double outlineCentreY() const { return m_outlineY; }
    // Milliseconds of the last partial paint.
    int paintTimeMs() const { return m_paintTimeMs; }
    QScrollBar* horizontalBar() const { return m_hBar; }
    QScrollBar* verticalBar() const { return m_vBar; }
    // The outline diameter of a brush radius at a zoom: rounded half away
    // from zero, and odd.
    static int brushDiameter(double radius, double zoom);
    // The scroll bars' thickness.
    static int barThickness();
    // The first autosave id from seconds on that no open document uses.
    static int32_t freeAutosaveId(int32_t seconds);
    // Open windows showing that document slot.
    static int viewsOfSlot(const vemo::CDocumentSlot* slot);
    // Whether the 20 ms and 100 ms ticks may reach into the document now.
    bool timersMayRun() const;

    // The cursor of an image, null before loadCursors.
    const QCursor* toolCursor(TCanvasCursor which) const;

Q_SIGNALS:
    // An accepted close.
    void closed(WidgetCanvas* canvas);

public Q_SLOTS:
    void timerBrush();
    void onScrollBar(int action);
    void onScrollBarReleased();
    void scrollBarMoved();
    void onActLarkClear(bool checked);
    void onActLarkGetShare(bool checked);
    void onActLarkGetWeb(bool checked);
    void onActLarkWork(bool checked);
    void onActLarkBeginLapse(bool checked);
    void onActLarkEndLapse(bool checked);
    void onActLarkPixivShare(bool checked);
    void onActLarkPixivWeb(bool checked);
    // The two overlay buttons' menus at the last pointer position.
    void showLarkMenu();
    void showPixivMenu();
    // Asks for a file name and saves a picture of the whole main window.
    bool saveWorkspaceImage();
    QAction* shareAction(int index) const { return m_actions[size_t(index)]; }

protected:
    void timerEvent(QTimerEvent* event) override;
    void captureTimeLapse();
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The paint itself, inside paintEvent's memory edge.
    void paintView(QPaintEvent* event);
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    bool event(QEvent* event) override;

private:
    // A document of one layer of the image's depth holding the image.
    void touchInput(QTouchEvent* event);
    // The diameter the outline has at the current brush size and zoom.
    int outlineDiameter() const;
    void drawBrushOutline(QPainter& painter);
    void afterPointerInput(uint32_t flags, bool refreshPanels);
    // The edge of the program's own input road: one press, move or release
    // handed to the worker, ending memory that runs out in it here rather
    // than in Qt's event dispatch; and after the event, once the pointer
    // is up and the queue drawn, a document that memory ran out in (in the
    // event, its refresh, or a queued event the worker drew) settled, the
    // panels refreshed and the painter told once (ui/app/memory_edge.h).
    uint32_t penStep(uint32_t (vemo::LarkCanvasThread::*step)(const vemo::TPenInput&),
                     const vemo::TPenInput& pen);
    void settlePenMemory(const vemo::TMemoryMark& mark);
    // A whole press, move, release or key at that edge: memory that runs
    // out in its refresh (the title, the panels, the cursor) or in a
    // transform the key commits ends here too, and the event is settled
    // as above.
    template <class Input>
    void atPenEdge(Input&& input);
    void commitActiveTransform(const vemo::CTransformState& transform);
    void moveAtEdge(const vemo::TPenInput& pen);
    void releaseAtEdge(const vemo::TPenInput& pen);
    void keyPressAtEdge(QKeyEvent* event);
    void keyReleaseAtEdge(QKeyEvent* event);
    // The timers' work at the same edge: the worker's drain poll, the
    // controller's tick.
    void pollWorker();
    void controllerTick();
    bool m_penOutOfMemory = false;
    bool m_penWarned = false; // told of the shortage a settle is still retrying
    // The text tool: a click off any text places a new one (canvas_text.cpp).
    void notePressForText(double x, double y);
    void placeTextOnRelease(double x, double y);
    bool editTextUnder(double x, double y);
    void refresh(uint32_t flags);
    // A view change under the wait cursor, the scroll bars recomputed, then
    // a full update (or only the repaint) and the panels refreshed.
    void viewCommand(void (vemo::CViewNavigator::*change)(), uint32_t flags, bool update);
    void zoomTo(double zoom);
    void rotateStep(int direction);
    // One whole-canvas turn of rotateDocumentCommand's kind, the content
    // under the view's centre kept there.
    void turnCanvas(int kind);
    QSettings* settings() const;
    bool settingOn(const char* key, bool fallback) const;
    int settingInt(const char* key, int fallback) const;
    void placeSharePanels();
    // The eight share actions and the two overlay buttons' pictures and
    // clicks (canvas_share.cpp).
    void createShareActions();
    void paintPulseIndicator(QPainter& painter);
    // The paint's line in the Debug Log's status lines: the system's paints
    // on line 4, the window's own (its dirty list) on line 5.
    void reportPaintRegion(const QRect& exposed);
    // The benchmark log's report of the stroke, fill or lasso just ended.
    void writeStrokeBenchmarks();
    QRect pulseRect() const;
    // The outline's square in widget pixels.
    QRect outlineSquare() const;
    void pointerEnteredOrLeft(bool inside);
    // The key's Windows virtual key through the engine's one table.
    static int virtualKeyOf(const QKeyEvent& event);
    // Keys wait while queued pen events are pending, and repeats are dropped.
    bool keysRefused(const QKeyEvent& event) const;

    CanvasWindowHost* m_host = nullptr;
    vemo::CCanvasAppServices* m_services = nullptr;
    // The controller's direct tablet road asks it whether the pen is over
    // this window; it outlives the controller's use of it.
    std::unique_ptr<CanvasPenWindows> m_penWindows;
    std::unique_ptr<vemo::CCanvasCore> m_core;
    std::unique_ptr<vemo::CCanvasPreviewCache> m_timeLapse; // made at the first recording
    std::unique_ptr<vemo::LarkCanvasThread> m_worker;
    vemo::CAutoSave m_autosave{AutosaveManager::clock()};

    bool m_ready = false;
    bool m_tabletContact = false;
    // The road of the pen contact under way (chosen when it began), which
    // every record of it carries; kUnset between contacts.
    vemo::TPenRoad m_contactRoad = vemo::TPenRoad::kUnset;
    bool m_askToSave = false;
    bool m_fromDamagedFile = false;
    bool m_colorSettingsChanged = false;
    bool m_pointerInside = false;
    bool m_rightButton = false;
    // Space went down in a key event of this window and has not come up.
    bool m_spaceHeld = false;
    bool m_centredOutline = false;
    // Whether the pointer was over an overlay panel; a change asks the next
    // move for a full repaint.
    mutable bool m_overPanel = false;
    mutable bool m_panelTransition = false;
    // The share panels show once their actions exist.
    bool m_shareActionsReady = false;
    double m_centredSize = 0.0;
    double m_outlineX = 0.0;
    double m_outlineY = 0.0;
    int m_keptWidth = 0;
    int m_keptHeight = 0;
    int m_slowTimerId = 0;
    int m_paintTimeMs = 0;
    // Set while the core repaints its dirty list through repaintRect.
    bool m_inAppPaint = false;
    vemo::TRect m_appPaintRect;
    uint32_t m_pushCountAtPress = 0;
    // Where the text tool's press lay (canvas pixels) and whether it counts.
    int m_textPressX = 0;
    int m_textPressY = 0;
    bool m_textPress = false;
    int m_hValue = 0;
    int m_vValue = 0;
    QPoint m_globalPointer;
    int m_pointerX = 0;
    int m_pointerY = 0;
    QRect m_lastOutline;
    QTimer* m_fastTimer = nullptr;
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    // The two bars as the view drives them.
    std::unique_ptr<vemo::CViewScrollBar> m_hScroll;
    std::unique_ptr<vemo::CViewScrollBar> m_vScroll;
    QSize m_shareIconSize;
    QSize m_pixivIconSize;
    std::array<QAction*, 8> m_actions{};
    std::array<std::unique_ptr<QCursor>, kCanvasCursorCount> m_cursors;
};
