// The animation page of the new canvas dialog: size and resolution, a
// transparent or white background, the frame count, a folder per frame and
// the frame rate. The opener reads it after OK; nothing here reacts beyond
// the size fields.
#pragma once

#include "ui/dialogs/new_canvas/new_size_page.h"

class QCheckBox;

class WidgetNewAnime : public WidgetNewSizePage {
    Q_OBJECT
public:
    static constexpr int kMaxFrames = 180;

    explicit WidgetNewAnime(QWidget* parent = nullptr);

    // The frame count box's text within 1..180 (not a number gives 1).
    int frameCount() const;
    bool folderPerFrame() const;
    // The rate of the frame rate entry: 60, 30, 24, 12, 10, 8, 6, 5, 4, 3, 2, 1.
    int fps() const;
    int backgroundIndex() const;

    void setFrameCount(int frames);
    // Selects the entry of that rate; a rate not in the list changes nothing.
    void setFps(int fps);
    void setBackgroundIndex(int index);

    QComboBox* frameCountBox() const { return m_frames; }
    QCheckBox* folderCheck() const { return m_folder; }
    QComboBox* frameRateBox() const { return m_rate; }
    QComboBox* backgroundBox() const { return m_background; }

public Q_SLOTS:
    void onComboBG(int) {}

private:
    QComboBox* m_background = nullptr;
    QComboBox* m_frames = nullptr;
    QCheckBox* m_folder = nullptr;
    QComboBox* m_rate = nullptr;
};
