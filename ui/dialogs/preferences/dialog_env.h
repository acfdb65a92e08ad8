// File > Environment Settings: wheel and drag zoom, the rotation step, the
// start-up anti-aliasing, the navigator's rotation bar, file paths in
// titles, autosave, the canvas posting buttons, touch input, rotation snap,
// undo of layer display changes, the blend of new folders, the reference
// window's mirroring and the dominant hand.
//
// The dialog only holds controls. runPreferencesDialog fills it from the
// program's values, and on OK writes every value back into the program and
// into Config.ini at once, so the canvas windows, which read some of these
// keys whenever they need them, follow without a restart.
#pragma once

#include <QtWidgets/QDialog>

#include <functional>

class AppState;
class QCheckBox;
class QComboBox;
class QLabel;
class QSettings;

namespace vemo {

// What the dialog shows and takes back, in the order of its rows.
struct TEnvValues {
    bool wheelInvert = false;
    int rotateStep = 30; // degrees, 1..90
    int zoomType = 0;    // 0 preset steps, 1 smooth, 2 off
    int zoomDirection = 0;
    bool initAA = true;
    bool showNaviRotation = false;
    bool fullPath = false;
    bool autoSave = true;
    bool larkButton = true;
    bool pixivButton = true;
    bool multiTouchRotate = true;
    bool singleTouchPaint = true;
    bool rotateSnap = true;
    bool undoLayerVisible = true;
    int layerFolderType = 0;
    bool referenceSync = true;
    bool rightHanded = true;

    bool operator==(const TEnvValues& o) const;
    bool operator!=(const TEnvValues& o) const { return !(*this == o); }
};

// The program's current values (the canvas settings, the touch options and
// the values kept for the main window).
TEnvValues readEnvValues(AppState& app);
// The values into the program and, with config, under their "env/" keys.
void storeEnvValues(const TEnvValues& values, AppState& app, QSettings* config);

} // namespace vemo

class DialogEnv : public QDialog {
    Q_OBJECT
public:
    explicit DialogEnv(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    void setValues(const vemo::TEnvValues& values);
    vemo::TEnvValues values() const;

    // The rotation list shows 90, 45, 30 and 15: 15, 30 and 45 have their
    // own entries, anything else shows 90; an unknown index reads as 90.
    static int rotateStepIndex(int degrees);
    static int rotateStepDegrees(int index);

    QCheckBox* wheelInvertCheck;
    QComboBox* rotateStepCombo;
    QComboBox* dragZoomCombo;
    QComboBox* dragDirectionCombo;
    QLabel* antiAliasLabel;
    QCheckBox* antiAliasCheck;
    QLabel* naviLabel;
    QCheckBox* rotationBarCheck;
    QLabel* filePathLabel;
    QCheckBox* fullPathCheck;
    QCheckBox* autoSaveCheck;
    QCheckBox* larkButtonCheck;
    QCheckBox* pixivButtonCheck;
    QCheckBox* touchRotateCheck;
    QCheckBox* touchPaintCheck;
    QCheckBox* rotateSnapCheck;
    QCheckBox* undoLayerVisibleCheck;
    QComboBox* layerFolderCombo;
    QCheckBox* referenceSyncCheck;
    QComboBox* dominantHandCombo;

protected Q_SLOTS:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

namespace vemo {

// What the opener does around the dialog; every member may be empty.
struct TPreferenceHooks {
    QSettings* config = nullptr; // Config.ini, open
    std::function<void()> endFloating;
    // The current canvas window's relayout (nothing without one).
    std::function<void()> relayoutCurrent;
    // Every canvas window's cursors, after the dominant hand changed.
    std::function<void()> reloadCursors;
    // The panels and windows that show a value: the navigator's rotation
    // bar, the reference panel, autosave, the window titles.
    std::function<void(const TEnvValues&)> applied;
    // Runs the dialog modally; exec() when empty.
    std::function<int(QDialog&)> runModal;
};

// File > Environment Settings over AppState::instance(). True when accepted;
// Cancel changes nothing.
bool runPreferencesDialog(QWidget* parent, const TPreferenceHooks& hooks);

} // namespace vemo
