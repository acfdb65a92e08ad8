// File > Brush Environment Settings: the pen-pressure interface, how a
// Wintab stroke starts, which coordinates a brush follows, what the right
// button does, the whole-pixel tablet workaround and the global pressure
// curve. As with the environment dialog, the opener fills it, and on OK
// writes every value into the program and into Config.ini at once.
#pragma once

#include <QtWidgets/QDialog>

#include <functional>

class AppState;
class QCheckBox;
class QComboBox;
class QLabel;
class QSettings;
class WidgetBrushGamma;

namespace vemo {

struct TEnvBrushValues {
    int tabletApi = 1; // 0 touch computer and tablet, 1 computer and tablet, 2 tablet computer
    bool wintabPressureStart = false;
    int brushCoordinates = 0; // 0 tablet, 1 mouse
    bool rightButtonEyedropper = false;
    bool huion = false;
    double pressureGamma = 1.0; // 0.2..4.0

    bool operator==(const TEnvBrushValues& o) const;
};

TEnvBrushValues readEnvBrushValues(AppState& app);
// The values into the program (the tablet mode follows the interface
// choice; the paint state's sub-pixel pen flag is the workaround's
// negation) and, with config, under their "env/" keys.
void storeEnvBrushValues(const TEnvBrushValues& values, AppState& app, QSettings* config);

} // namespace vemo

class DialogEnvBrush : public QDialog {
    Q_OBJECT
public:
    explicit DialogEnvBrush(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    void setValues(const vemo::TEnvBrushValues& values);
    vemo::TEnvBrushValues values() const;

    QLabel* apiLabel;
    QComboBox* apiCombo;
    QLabel* wintabLabel;
    QCheckBox* wintabPressureStartCheck;
    QLabel* brushCoordLabel;
    QComboBox* brushCoordCombo;
    QLabel* rightButtonLabel;
    QComboBox* rightButtonCombo;
    QLabel* penTabletLabel;
    QCheckBox* huionCheck;
    WidgetBrushGamma* pressureCurve;

protected Q_SLOTS:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

namespace vemo {

struct TBrushPreferenceHooks {
    QSettings* config = nullptr;
    std::function<void()> endFloating;
    std::function<int(QDialog&)> runModal; // exec() when empty
};

// File > Brush Environment Settings over AppState::instance(). True when
// accepted; Cancel changes nothing.
bool runBrushPreferencesDialog(QWidget* parent, const TBrushPreferenceHooks& hooks);

} // namespace vemo
