// The reference dock: a picture kept in view while drawing, from an image
// file, a kvp document (its layers flattened) or the clipboard. The viewer
// pans with a drag, zooms with the wheel and the tool bar, turns in steps of
// 15 degrees and mirrors, all without touching any open document; with the
// eyedropper on, a left click takes the foreground colour from the picture
// (laid over white) and a right drag still pans. The picture's path is kept
// in "Reference.ini" (key "path") from one load to the next start.
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>

class QAction;
class QSettings;
class QToolBar;

namespace vemo {

class CPaintState;

class WidgetReferenceMain : public QWidget {
public:
    // settingsFile: the Reference.ini path; colourPicked runs after the
    // eyedropper set the foreground.
    WidgetReferenceMain(CPaintState& paint, QString settingsFile, QWidget* parent = nullptr);

    static constexpr int kSlots = 10;

    // Loads the picture of path into slot 0 (a missing file changes
    // nothing); a file that does not load warns "Open failed" and clears
    // the viewer. The settings file follows. False when nothing was loaded.
    bool openFile(const QString& path);
    // openFile, then the picture fitted into the view.
    bool openAndFit(const QString& path);
    void clearPicture();
    bool hasPicture() const { return !m_paths[0].isEmpty(); }
    QString path() const { return m_paths[0]; }
    const QImage& picture() const { return m_picture; }

    void zoomIn();
    void zoomOut();
    void fit();
    void rotateLeft();
    void rotateRight();
    void resetRotation();
    double zoom() const { return m_zoom; }
    double rotationDegrees() const { return m_rotation; }
    // Whether the tool bar's action number (0 add, 1 remove, 2 zoom in,
    // 3 zoom out, 4 fit, 5 eyedropper, 6 rotate left, 7 reset rotation,
    // 8 rotate right, 9 flip) can run now.
    bool slotState(int action) const;
    // Picture to widget coordinates, mirrored when mirrored() says so.
    QTransform viewTransform() const;
    // The picture's colour at a widget point laid over opaque white; false
    // off the picture.
    bool pickColor(const QPointF& at, uint32_t& colour) const;

    // Read at every paint and click: the tool bar's flip and eyedropper.
    std::function<bool()> mirrored;
    std::function<bool()> eyedropper;
    // Whether the wheel's direction is inverted, as for the canvas windows
    // ("env/wheel"); read at each wheel event. Unset: not inverted. The
    // wheel zooms like the canvas's: 120 upwards (or smaller deltas adding
    // up to it) is one step out, downwards one step in.
    std::function<bool()> wheelInverted;
    // The canvas windows' area colour, read at each paint and resize, so
    // the viewer's empty area matches theirs. Unset: their default grey.
    std::function<uint32_t()> areaColour;
    // The milliseconds clock the first show is stamped with (elapsedMs
    // unless a test gives its own).
    void setClock(int64_t (*clock)()) { m_clock = clock; }
    // After the picture or the view changed (the tool bar's states).
    std::function<void()> changed;
    std::function<void()> colourPicked;

    // Reference.ini: the non-empty slots written ("path", "path2" ..
    // "path10"), the file removed when all are empty; loadSettings reads
    // and removes it, then loads slot 0 (which writes it again). False, the
    // previous file as it was, when it could not be written.
    [[nodiscard]] bool saveSettings() const;
    void loadSettings();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // saveSettings, a failure only warned of (a slot change has no caller
    // to tell).
    void keepSettings() const;
    void zoomBy(int steps);
    void setRotation(double degrees);
    void updateCursor();
    void notify();

    CPaintState& m_paint;
    QString m_settingsFile;
    QStringList m_paths;
    QImage m_picture;
    double m_zoom = 1.0;
    double m_rotation = 0.0; // degrees, 0 <= r < 360
    QPointF m_centre;        // the picture point at the middle of the widget
    bool m_firstShow = true;
    bool m_dragging = false;
    bool m_rightDrag = false;
    QPoint m_dragFrom;
    int m_wheelRest = 0;
    // When the settings were read: the dock's first layouts within five
    // seconds of it fit the picture again.
    int64_t m_loadStampMs = 0;
    int64_t (*m_clock)() = nullptr;
    QCursor m_eyedropperCursor;
};

class WidgetReference : public QWidget {
public:
    WidgetReference(CPaintState& paint, const QString& settingsFile, QWidget* parent = nullptr);

    WidgetReferenceMain* viewer() const { return m_viewer; }
    // Tool bar action i as slotState numbers it; kRandomAction the random
    // picture, which the viewer's state never disables.
    static constexpr int kRandomAction = 10;
    QAction* action(int i) const { return i >= 0 && i < 11 ? m_actions[i] : nullptr; }
    // The random picture's address: the web service's base and its
    // reference-image endpoint. The action forms it and sends nothing.
    QUrl randomPictureAddress() const;
    QUrl lastRandomAddress() const { return m_randomAddress; }
    // The settings naming the web service's base address; unset: none.
    std::function<const QSettings*()> serviceSettings;
    QAction* importFromFile() const { return m_fromFile; }
    QAction* importFromClipboard() const { return m_fromClipboard; }
    // Each action enabled by the viewer's slotState.
    void updatePanel();
    // The clipboard's picture as "reference_clipboard.png" in folder, then
    // shown; false when the clipboard holds none or it does not save.
    bool importClipboard(const QString& folder);
    QSize sizeHint() const override;

    std::function<void()> colourPicked;
    // Whether the current canvas window is shown mirrored while the
    // reference window follows it (the environment's reference sync);
    // the flip action then mirrors the other way. Unset: never.
    std::function<bool()> canvasMirrored;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void traceLayout() const;
    void onAddRandom();

    WidgetReferenceMain* m_viewer;
    QToolBar* m_bar;
    QAction* m_actions[11] = {};
    QAction* m_fromFile;
    QAction* m_fromClipboard;
    QString m_dataFolder;
    QUrl m_randomAddress;
};

} // namespace vemo
