// The animation's playback window: the frames of the current canvas window's
// document played in a preview at a chosen speed. Rendered frames are kept,
// one per frame position for animations of at most 1024 frames, and a kept
// frame is used again while its layer has not changed. The title shows the
// rate reached and the memory the kept frames hold.
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QTimer;

namespace vemo {
class CMangaDoc;

// The speed list of the playback window and of the new document's animation
// page: 60, 30, 24, 12, 10, 8, 6, 5, 4, 3, 2 and 1 frames per second.
void onionFpsTable(QComboBox* box);
// The speed of entry index; 8 for an index outside the list.
int onionFpsAt(int index);
// Selects the entry of fps; a speed the list lacks changes nothing.
void onionSelectFps(QComboBox* box, int fps);
} // namespace vemo

// Where the preview takes its frames from: the document to play (null for
// none), whether drawing must wait (a stroke, a transform, busy work) and
// the clock the layers' change times are read against (the process clock
// when empty).
struct TPlaybackSource {
    std::function<vemo::CMangaDoc*()> document;
    std::function<bool()> mustWait;
    std::function<int64_t()> now;
};

class WidgetOnionFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCacheSize = 1024;

    WidgetOnionFrame(TPlaybackSource source, QWidget* parent);
    QSize sizeHint() const override;

    // Every kept frame forgotten; the play position stays.
    void clearCache();
    // The frame to show rendered or taken from the kept ones; true when the
    // play position is to move on (the frame has been shown for as many
    // ticks as its layer lasts). A frame edited within the last second is
    // held without drawing, and an edit of the base frame drops the kept
    // frames once it has rested a second, so a stroke in progress is not
    // rendered tick after tick.
    bool renderNext(bool highQuality);
    void advance() { ++m_playCounter; }
    // A resize waits until the size has stayed for 250 ms.
    void markResized();
    bool needsResize() const { return m_needsResize; }
    void idleResize();

    bool shownFromCache() const { return m_fromCache; }
    int playPosition() const { return m_playCounter; }
    const QImage& frameImage() const { return m_frame; }
    int keptFrames() const;
    double keptMegabytes() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int64_t nowMs() const;

    struct TKept {
        QImage image;
        int layerId = -1;
        int changeCount = 0;
        bool valid = false;
    };

    TPlaybackSource m_source;
    std::vector<TKept> m_cache;
    QImage m_frame;
    QSize m_box;
    bool m_fromCache = false;
    // The kept frames' document by its serial: a new document made where a
    // closed one lay is another document.
    uint64_t m_cachedDocument = 0;
    int m_playCounter = 0;
    int m_baseChangeCount = -1;
    int m_holdCounter = 0;
    int64_t m_resizeMark = 0;
    bool m_needsResize = true;
};

class DialogOnionPlay : public QDialog {
    Q_OBJECT
public:
    DialogOnionPlay(TPlaybackSource source, QWidget* parent);
    QSize sizeHint() const override;

    void selectFps(int fps);
    void clearFrameCache();
    WidgetOnionFrame* preview() const { return m_preview; }
    QComboBox* fpsBox() const { return m_fps; }
    QTimer* timer() const { return m_timer; }
    QCheckBox* playBox() const { return m_play; }

public Q_SLOTS:
    void onCombo(int index);
    void onCheckHQ();
    void timerAnim();

protected:
    void changeEvent(QEvent* event) override;
    // The playback ticks run only while the window shows: a hidden player
    // has nothing to draw and must not wake the idle program.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Paused, the ticks run only until a pending resize of the preview is
    // taken: nothing else is left for them to do.
    void updateTimer();

    TPlaybackSource m_source;
    WidgetOnionFrame* m_preview;
    QComboBox* m_fps;
    QCheckBox* m_highQuality;
    QCheckBox* m_play;
    QTimer* m_timer;
    std::vector<int64_t> m_ticks;
};
