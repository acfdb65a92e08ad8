#include "ui/dialogs/preferences/dialog_env_brush.h"

#include "_manga/canvas_settings.h"
#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/app/ini_settings.h"
#include "ui/app/settings_io.h"
#include "ui/dialogs/brush_edit/widget_brush_gamma.h"
#include "ui/texts/dialog_texts.h"
#include "ui/dialogs/preferences/preference_rows.h"
#include "ui/texts/preferences_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"

#include <QtCore/QSettings>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

using vemo::preferencesTexts;

constexpr double kMinGamma = 0.2;
constexpr double kMaxGamma = 4.0;

double clampedGamma(double gamma)
{
    // A NaN from a hand-edited file would otherwise pass every comparison.
    return gamma >= kMinGamma ? std::min(gamma, kMaxGamma) : kMinGamma;
}

} // namespace

namespace vemo {

bool TEnvBrushValues::operator==(const TEnvBrushValues& o) const
{
    return tabletApi == o.tabletApi && wintabPressureStart == o.wintabPressureStart &&
           brushCoordinates == o.brushCoordinates && rightButtonEyedropper == o.rightButtonEyedropper &&
           huion == o.huion && pressureGamma == o.pressureGamma;
}

TEnvBrushValues readEnvBrushValues(AppState& app)
{
    const TStoredSettings& stored = app.storedSettings();
    TEnvBrushValues v;
    v.tabletApi = app.canvasSettings()->tabletMode();
    v.wintabPressureStart = stored.wintabSensitive;
    v.brushCoordinates = stored.brushCoordinates;
    v.rightButtonEyedropper = app.canvasSettings()->rightButtonEyedropper != 0;
    v.huion = stored.tabletWorkaround;
    v.pressureGamma = app.paintState()->brushPressureGamma;
    return v;
}

void storeEnvBrushValues(const TEnvBrushValues& v, AppState& app, QSettings* config)
{
    TStoredSettings& stored = app.storedSettings();
    CCanvasSettings& canvas = *app.canvasSettings();
    CPaintState& paint = *app.paintState();
    // The kinds are 0..2; anything else keeps the kind the program starts with.
    if (v.tabletApi >= 0 && v.tabletApi <= 2)
        stored.tabletApi = v.tabletApi;
    canvas.setTabletMode(1);
    canvas.setTabletMode(stored.tabletApi);
    stored.wintabSensitive = v.wintabPressureStart;
    stored.brushCoordinates = v.brushCoordinates == 1 ? 1 : 0;
    canvas.rightButtonEyedropper = v.rightButtonEyedropper ? 1 : 0;
    stored.tabletWorkaround = v.huion;
    paint.pressureInputMode = !v.huion;
    paint.brushPressureGamma = clampedGamma(v.pressureGamma);
    if (!config)
        return;
    config->setValue(QStringLiteral("env/tabletAPI3"), stored.tabletApi);
    config->setValue(QStringLiteral("env/wintabSens"), stored.wintabSensitive);
    config->setValue(QStringLiteral("env/brushCoord"), stored.brushCoordinates);
    config->setValue(QStringLiteral("env/rightSpoit"), v.rightButtonEyedropper);
    config->setValue(QStringLiteral("env/huion"), v.huion);
    config->setValue(QStringLiteral("env/brushPressureGamma"), paint.brushPressureGamma);
    if (!saveIniSettings(*config))
        qWarning("Marrowlark: the settings could not be written");
}

} // namespace vemo

DialogEnvBrush::DialogEnvBrush(QWidget* parent)
    : QDialog(parent), apiLabel(new QLabel(preferencesTexts(70), this)), apiCombo(vemo::preferenceCombo({71, 72, 73}, this)),
      wintabLabel(new QLabel(preferencesTexts(45), this)),
      wintabPressureStartCheck(new QCheckBox(preferencesTexts(46), this)),
      brushCoordLabel(new QLabel(preferencesTexts(16), this)), brushCoordCombo(vemo::preferenceCombo({17, 18}, this)),
      rightButtonLabel(new QLabel(preferencesTexts(20), this)), rightButtonCombo(vemo::preferenceCombo({21, 22}, this)),
      penTabletLabel(new QLabel(preferencesTexts(43), this)), huionCheck(new QCheckBox(preferencesTexts(44), this)),
      pressureCurve(new WidgetBrushGamma(this))
{
    vemo::removeContextHelpButton(this);
    auto* rows = new QVBoxLayout(this);
    vemo::addPreferenceRow(rows, apiLabel, apiCombo);
    vemo::addPreferenceRow(rows, wintabLabel, wintabPressureStartCheck);
    vemo::addPreferenceRow(rows, brushCoordLabel, brushCoordCombo);
    vemo::addPreferenceRow(rows, rightButtonLabel, rightButtonCombo);
    vemo::addPreferenceRow(rows, penTabletLabel, huionCheck);
    {
        auto* label = new QLabel(preferencesTexts(61) + QLatin1Char(' ') + vemo::dialogTexts(vemo::kDialogTextGlobal),
                                 this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* curve = new QWidget(this);
        auto* line = new QHBoxLayout(curve);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(pressureCurve);
        line->addStretch(10);
        vemo::addPreferenceRow(rows, label, curve);
    }
    rows->addStretch();
    rows->addWidget(vemo::okCancelButtons(this));

    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(preferencesTexts(60));
}

QSize DialogEnvBrush::sizeHint() const { return QSize(vemo::scaleUi(500), 1); }

void DialogEnvBrush::setValues(const vemo::TEnvBrushValues& v)
{
    apiCombo->setCurrentIndex(v.tabletApi >= 0 && v.tabletApi <= 2 ? v.tabletApi : -1);
    wintabPressureStartCheck->setChecked(v.wintabPressureStart);
    brushCoordCombo->setCurrentIndex(v.brushCoordinates == 1 ? 1 : 0);
    rightButtonCombo->setCurrentIndex(v.rightButtonEyedropper ? 1 : 0);
    huionCheck->setChecked(v.huion);
    pressureCurve->gamma = clampedGamma(v.pressureGamma);
    pressureCurve->redraw();
    pressureCurve->update();
}

vemo::TEnvBrushValues DialogEnvBrush::values() const
{
    vemo::TEnvBrushValues v;
    v.tabletApi = apiCombo->currentIndex();
    v.wintabPressureStart = wintabPressureStartCheck->isChecked();
    v.brushCoordinates = brushCoordCombo->currentIndex() == 1 ? 1 : 0;
    v.rightButtonEyedropper = rightButtonCombo->currentIndex() == 1;
    v.huion = huionCheck->isChecked();
    v.pressureGamma = clampedGamma(pressureCurve->gamma);
    return v;
}

void DialogEnvBrush::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
}

void DialogEnvBrush::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

namespace vemo {

bool runBrushPreferencesDialog(QWidget* parent, const TBrushPreferenceHooks& hooks)
{
    if (hooks.endFloating)
        hooks.endFloating();
    AppState& app = *AppState::instance();
    DialogEnvBrush dialog(parent);
    dialog.setValues(readEnvBrushValues(app));
    const int result = hooks.runModal ? hooks.runModal(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    storeEnvBrushValues(dialog.values(), app, hooks.config);
    return true;
}

} // namespace vemo
