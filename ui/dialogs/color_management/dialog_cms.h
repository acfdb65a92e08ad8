// Color Management Settings: the document's colour manager edited live.
// Every control changes the manager at once and the canvas shows it; the
// command that runs the dialog keeps a copy and puts it back on Cancel.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace vemo {
class CColorManager;
struct TColorProfileSettings;
} // namespace vemo

class DialogCMS : public PlacedDialog {
    Q_OBJECT
public:
    // The profile boxes list lists' files; refresh draws the canvas again
    // after a change; folder is the program's own profile folder.
    DialogCMS(vemo::CColorManager& manager, const vemo::TColorProfileSettings& lists, std::function<void()> refresh,
              QString folder, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    // Every control from the manager; the profile boxes keep their choice.
    void updateControls();
    bool useMonitorProfile() const;

    QCheckBox* enableBox() const { return m_enable; }
    QCheckBox* proofBox() const { return m_proof; }
    QComboBox* rgbBox() const { return m_rgbCombo; }
    QComboBox* cmykBox() const { return m_cmykCombo; }
    QComboBox* intentBox() const { return m_intent; }
    QLabel* rgbLabel() const { return m_rgbLabel; }

public Q_SLOTS:
    void onEnabled(bool on);
    void onProof(bool on);
    void onComboRGB(int index);
    void onComboCMYK(int index);
    void onCheckMonitor(bool on);
    void onComboIntent(int index);
    void onBlackPoint(bool on);
    void onICCFolder();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Index 0 is the box's title, 1 takes the profile away, from 2 on the
    // listed files; a file that is gone changes nothing.
    void chooseProfile(bool cmyk, int index);
    void changed(bool rebuild);

    vemo::CColorManager& m_manager;
    const vemo::TColorProfileSettings& m_lists;
    std::function<void()> m_refresh;
    QString m_folder;
    QCheckBox* m_enable;
    QCheckBox* m_proof;
    QLabel* m_rgbLabel;
    QLabel* m_cmykLabel;
    QLabel* m_displayLabel;
    QComboBox* m_rgbCombo;
    QComboBox* m_cmykCombo;
    QCheckBox* m_monitor;
    QComboBox* m_intent;
    QCheckBox* m_blackPoint;
};
