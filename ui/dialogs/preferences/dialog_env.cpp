#include "ui/dialogs/preferences/dialog_env.h"

#include "_manga/canvas_settings.h"
#include "core/ui_utils.h"
#include "ui/app/app_state.h"
#include "ui/app/ini_settings.h"
#include "ui/app/settings_io.h"
#include "ui/texts/general_texts.h"
#include "ui/dialogs/preferences/preference_rows.h"
#include "ui/texts/preferences_texts.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/dialog_position.h"

#include <QtCore/QSettings>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

using vemo::preferencesTexts;

constexpr int kRotateSteps[] = {90, 45, 30, 15};

QCheckBox* checkBox(int text, QWidget* parent) { return new QCheckBox(preferencesTexts(text), parent); }

QLabel* caption(int text, QWidget* parent)
{
    return new QLabel(text < 0 ? QString() : preferencesTexts(text), parent);
}

} // namespace

namespace vemo {

bool TEnvValues::operator==(const TEnvValues& o) const
{
    return wheelInvert == o.wheelInvert && rotateStep == o.rotateStep && zoomType == o.zoomType &&
           zoomDirection == o.zoomDirection && initAA == o.initAA && showNaviRotation == o.showNaviRotation &&
           fullPath == o.fullPath && autoSave == o.autoSave && larkButton == o.larkButton &&
           pixivButton == o.pixivButton && multiTouchRotate == o.multiTouchRotate &&
           singleTouchPaint == o.singleTouchPaint && rotateSnap == o.rotateSnap &&
           undoLayerVisible == o.undoLayerVisible && layerFolderType == o.layerFolderType &&
           referenceSync == o.referenceSync && rightHanded == o.rightHanded;
}

TEnvValues readEnvValues(AppState& app)
{
    const CCanvasSettings& canvas = *app.canvasSettings();
    const TStoredSettings& stored = app.storedSettings();
    TEnvValues v;
    v.wheelInvert = canvas.invertZoomDirection != 0;
    v.rotateStep = canvas.rotateStep;
    v.zoomType = canvas.zoomDragMode;
    v.zoomDirection = canvas.zoomDragAxis;
    v.initAA = stored.initAA;
    v.showNaviRotation = stored.showNaviRotation;
    v.fullPath = stored.fullPathTitles;
    v.autoSave = stored.autoSave;
    v.larkButton = stored.showLarkButton;
    v.pixivButton = stored.showPixivButton;
    v.multiTouchRotate = app.multiTouchRotate();
    v.singleTouchPaint = app.singleTouchPaint();
    v.rotateSnap = canvas.rotateSnap != 0;
    v.undoLayerVisible = canvas.undoLayerVisibility != 0;
    v.layerFolderType = canvas.newFolderType;
    v.referenceSync = stored.referenceSync;
    v.rightHanded = canvas.rightHanded != 0;
    return v;
}

void storeEnvValues(const TEnvValues& v, AppState& app, QSettings* config)
{
    CCanvasSettings& canvas = *app.canvasSettings();
    TStoredSettings& stored = app.storedSettings();
    // The same ranges the settings file is read with.
    const int rotateStep = std::clamp(v.rotateStep, 1, 90);
    const int zoomType = std::clamp(v.zoomType, 0, 3);
    const int zoomDirection = std::clamp(v.zoomDirection, 0, 1);
    const int folderType = std::clamp(v.layerFolderType, 0, 1);
    canvas.invertZoomDirection = v.wheelInvert ? 1 : 0;
    canvas.rotateStep = rotateStep;
    canvas.zoomDragMode = zoomType;
    canvas.zoomDragAxis = zoomDirection;
    stored.initAA = v.initAA;
    stored.showNaviRotation = v.showNaviRotation;
    stored.fullPathTitles = v.fullPath;
    stored.autoSave = v.autoSave;
    stored.showLarkButton = v.larkButton;
    stored.showPixivButton = v.pixivButton;
    app.setTouchOptions(v.singleTouchPaint, v.multiTouchRotate);
    canvas.rotateSnap = v.rotateSnap ? 1 : 0;
    canvas.undoLayerVisibility = v.undoLayerVisible ? 1 : 0;
    canvas.newFolderType = folderType;
    stored.referenceSync = v.referenceSync;
    canvas.rightHanded = v.rightHanded ? 1 : 0;
    if (!config)
        return;
    config->setValue(QStringLiteral("env/wheel"), v.wheelInvert);
    config->setValue(QStringLiteral("env/rotate"), rotateStep);
    config->setValue(QStringLiteral("env/zoomType"), zoomType);
    config->setValue(QStringLiteral("env/zoomDir"), zoomDirection);
    config->setValue(QStringLiteral("env/initAA"), v.initAA);
    config->setValue(QStringLiteral("env/showNaviRot"), v.showNaviRotation);
    config->setValue(QStringLiteral("env/fullPath"), v.fullPath);
    config->setValue(QStringLiteral("env/autoSave"), v.autoSave);
    config->setValue(QStringLiteral("env/showLarkButton"), v.larkButton);
    config->setValue(QStringLiteral("env/showPixivButton"), v.pixivButton);
    config->setValue(QStringLiteral("env/multiTouchRotate"), v.multiTouchRotate);
    config->setValue(QStringLiteral("env/singleTouchPaint"), v.singleTouchPaint);
    config->setValue(QStringLiteral("env/rotateSnap"), v.rotateSnap);
    config->setValue(QStringLiteral("env/undoLayerVisible"), v.undoLayerVisible);
    config->setValue(QStringLiteral("env/layerFolderType"), folderType);
    config->setValue(QStringLiteral("env/referenceSync"), v.referenceSync);
    config->setValue(QStringLiteral("env/rightHanded"), v.rightHanded);
    if (!saveIniSettings(*config))
        qWarning("Marrowlark: the settings could not be written");
}

} // namespace vemo

DialogEnv::DialogEnv(QWidget* parent)
    : QDialog(parent), wheelInvertCheck(checkBox(1, this)), rotateStepCombo(new QComboBox(this)),
      dragZoomCombo(vemo::preferenceCombo({7, 8, 11}, this)), dragDirectionCombo(vemo::preferenceCombo({9, 10}, this)),
      antiAliasLabel(new QLabel(vemo::generalTexts(20), this)), antiAliasCheck(checkBox(19, this)),
      naviLabel(new QLabel(vemo::generalTexts(43), this)), rotationBarCheck(checkBox(26, this)),
      filePathLabel(caption(41, this)), fullPathCheck(checkBox(42, this)), autoSaveCheck(checkBox(51, this)),
      larkButtonCheck(checkBox(53, this)), pixivButtonCheck(checkBox(54, this)),
      touchRotateCheck(checkBox(81, this)), touchPaintCheck(checkBox(82, this)),
      rotateSnapCheck(checkBox(83, this)), undoLayerVisibleCheck(checkBox(91, this)),
      layerFolderCombo(vemo::preferenceCombo({101, 102}, this)), referenceSyncCheck(checkBox(121, this)),
      dominantHandCombo(vemo::preferenceCombo({131, 132}, this))
{
    vemo::removeContextHelpButton(this);
    for (int degrees : kRotateSteps)
        rotateStepCombo->addItem(QString::number(degrees));

    auto* rows = new QVBoxLayout(this);
    vemo::addPreferenceRow(rows, caption(0, this), wheelInvertCheck);
    {
        auto* step = new QWidget(this);
        auto* line = new QHBoxLayout(step);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(rotateStepCombo, 5);
        line->addWidget(caption(3, step), 15);
        vemo::addPreferenceRow(rows, caption(2, this), step);
    }
    vemo::addPreferenceRow(rows, caption(6, this), dragZoomCombo);
    vemo::addPreferenceRow(rows, caption(-1, this), dragDirectionCombo);
    vemo::addPreferenceRow(rows, antiAliasLabel, antiAliasCheck);
    vemo::addPreferenceRow(rows, naviLabel, rotationBarCheck);
    vemo::addPreferenceRow(rows, filePathLabel, fullPathCheck);
    vemo::addPreferenceRow(rows, caption(50, this), autoSaveCheck);
    vemo::addPreferenceRow(rows, caption(52, this), larkButtonCheck);
    vemo::addPreferenceRow(rows, caption(-1, this), pixivButtonCheck);
    vemo::addPreferenceRow(rows, caption(80, this), touchRotateCheck);
    vemo::addPreferenceRow(rows, caption(-1, this), touchPaintCheck);
    vemo::addPreferenceRow(rows, caption(-1, this), rotateSnapCheck);
    vemo::addPreferenceRow(rows, caption(90, this), undoLayerVisibleCheck);
    vemo::addPreferenceRow(rows, caption(100, this), layerFolderCombo);
    vemo::addPreferenceRow(rows, caption(120, this), referenceSyncCheck);
    vemo::addPreferenceRow(rows, caption(130, this), dominantHandCombo);
    rows->addStretch();
    rows->addWidget(vemo::okCancelButtons(this));

    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    setWindowTitle(preferencesTexts(4));
}

QSize DialogEnv::sizeHint() const { return QSize(vemo::scaleUi(500), 1); }

int DialogEnv::rotateStepIndex(int degrees)
{
    switch (degrees) {
    case 15:
        return 3;
    case 30:
        return 2;
    case 45:
        return 1;
    default:
        return 0;
    }
}

int DialogEnv::rotateStepDegrees(int index)
{
    return index >= 0 && index < 4 ? kRotateSteps[index] : 90;
}

void DialogEnv::setValues(const vemo::TEnvValues& v)
{
    wheelInvertCheck->setChecked(v.wheelInvert);
    rotateStepCombo->setCurrentIndex(rotateStepIndex(v.rotateStep));
    dragZoomCombo->setCurrentIndex(v.zoomType >= 0 && v.zoomType < dragZoomCombo->count() ? v.zoomType : 0);
    dragDirectionCombo->setCurrentIndex(v.zoomDirection == 1 ? 1 : 0);
    antiAliasCheck->setChecked(v.initAA);
    rotationBarCheck->setChecked(v.showNaviRotation);
    fullPathCheck->setChecked(v.fullPath);
    autoSaveCheck->setChecked(v.autoSave);
    larkButtonCheck->setChecked(v.larkButton);
    pixivButtonCheck->setChecked(v.pixivButton);
    touchRotateCheck->setChecked(v.multiTouchRotate);
    touchPaintCheck->setChecked(v.singleTouchPaint);
    rotateSnapCheck->setChecked(v.rotateSnap);
    undoLayerVisibleCheck->setChecked(v.undoLayerVisible);
    layerFolderCombo->setCurrentIndex(v.layerFolderType == 1 ? 1 : 0);
    referenceSyncCheck->setChecked(v.referenceSync);
    dominantHandCombo->setCurrentIndex(v.rightHanded ? 0 : 1);
}

vemo::TEnvValues DialogEnv::values() const
{
    vemo::TEnvValues v;
    v.wheelInvert = wheelInvertCheck->isChecked();
    v.rotateStep = rotateStepDegrees(rotateStepCombo->currentIndex());
    v.zoomType = std::max(0, dragZoomCombo->currentIndex());
    v.zoomDirection = std::max(0, dragDirectionCombo->currentIndex());
    v.initAA = antiAliasCheck->isChecked();
    v.showNaviRotation = rotationBarCheck->isChecked();
    v.fullPath = fullPathCheck->isChecked();
    v.autoSave = autoSaveCheck->isChecked();
    v.larkButton = larkButtonCheck->isChecked();
    v.pixivButton = pixivButtonCheck->isChecked();
    v.multiTouchRotate = touchRotateCheck->isChecked();
    v.singleTouchPaint = touchPaintCheck->isChecked();
    v.rotateSnap = rotateSnapCheck->isChecked();
    v.undoLayerVisible = undoLayerVisibleCheck->isChecked();
    v.layerFolderType = std::max(0, layerFolderCombo->currentIndex());
    v.referenceSync = referenceSyncCheck->isChecked();
    v.rightHanded = dominantHandCombo->currentIndex() != 1;
    return v;
}

void DialogEnv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    placeDialogOnShow(this);
}

void DialogEnv::hideEvent(QHideEvent* event)
{
    keepDialogPosition(this);
    QDialog::hideEvent(event);
}

namespace vemo {

bool runPreferencesDialog(QWidget* parent, const TPreferenceHooks& hooks)
{
    if (hooks.endFloating)
        hooks.endFloating();
    AppState& app = *AppState::instance();
    const TEnvValues before = readEnvValues(app);
    DialogEnv dialog(parent);
    dialog.setValues(before);
    const int result = hooks.runModal ? hooks.runModal(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    const TEnvValues after = dialog.values();
    storeEnvValues(after, app, hooks.config);
    if (hooks.relayoutCurrent)
        hooks.relayoutCurrent();
    if (after.rightHanded != before.rightHanded && hooks.reloadCursors)
        hooks.reloadCursors();
    if (hooks.applied)
        hooks.applied(after);
    return true;
}

} // namespace vemo
