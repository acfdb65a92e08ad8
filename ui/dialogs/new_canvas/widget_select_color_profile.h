// The strip below the new canvas dialog's pages where the RGB and CMYK
// working profiles of the new document are chosen from the profiles found at
// start-up. The choice is kept as file paths; each is shown by its
// description.
#pragma once

#include <QtWidgets/QWidget>

class QComboBox;
class QLabel;

namespace vemo {
class CColorManager;
struct TColorProfileSettings;
} // namespace vemo

class WidgetSelectColorProfile : public QWidget {
    Q_OBJECT
public:
    // lists may be null (no profiles to offer); it must outlive the widget.
    WidgetSelectColorProfile(QWidget* parent, const vemo::TColorProfileSettings* lists);

    QString rgbPath;
    QString cmykPath;

    // Each label shows its profile's shortened description when the path
    // names a profile of its colour space, else "-----".
    void updateLabels();
    // Hands the chosen files to the manager, each only when it is a profile
    // of its slot's colour space (a CMYK profile never lands in the RGB slot).
    void applyTo(vemo::CColorManager* manager) const { applyPaths(manager, rgbPath, cmykPath); }
    static void applyPaths(vemo::CColorManager* manager, const QString& rgb, const QString& cmyk);

    static QString shortenProfileName(const QString& name);
    static QString noProfileText() { return QStringLiteral("-----"); }

    QComboBox* rgbBox() const { return m_rgbBox; }
    QComboBox* cmykBox() const { return m_cmykBox; }
    QLabel* rgbLabel() const { return m_rgbLabel; }
    QLabel* cmykLabel() const { return m_cmykLabel; }

Q_SIGNALS:
    void selectionChangedRGB();
    void selectionChangedCMYK();

public Q_SLOTS:
    void onComboProfileRGB(int index);
    void onComboProfileCMYK(int index);

private:
    const vemo::TColorProfileSettings* m_lists;
    QLabel* m_rgbLabel = nullptr;
    QComboBox* m_rgbBox = nullptr;
    QLabel* m_cmykLabel = nullptr;
    QComboBox* m_cmykBox = nullptr;
};
