// The editor's texture page for every kind but the unified brush: the paper
// texture of stroke 0, how it combines with the dabs, its strength and its
// random shift per stroke. The texture list is read from the texture folder
// once, when the page is built.
#pragma once

#include "ui/widgets/trackbar_widgets.h"

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QLabel;

namespace vemo {
class CBrushInfo;
}

// The png and kvp files of a folder (suffixes in any case) by file name, in
// file-name order ignoring case; none for a missing folder.
QStringList brushFolderImages(const QString& folder);

// The prefix of the interface language in a texture's layer names: its code
// and ":" ("ja:"), "en:" while the texts are all English.
QString textureLanguagePrefix();

// Refills names and combo from the folder: first the empty name shown as
// "---", then brushFolderImages, a png by its file name and a kvp by the
// name its layers carry for languagePrefix (else for "en:"). A missing
// folder leaves only "---".
void fillTextureCombo(QStringList& names, QComboBox* combo, const QString& folder,
                      const QString& languagePrefix = textureLanguagePrefix());

class WidgetBrushEditTexture : public QWidget {
    Q_OBJECT
public:
    explicit WidgetBrushEditTexture(QWidget* parent = nullptr);

    QStringList textureNames;

    // Shows stroke 0's texture settings; the texture list is enabled only for
    // kinds that take a texture.
    void getBrushInfo(const vemo::CBrushInfo& brush);
    // The blend list and the strength bar are enabled while a texture is
    // chosen.
    void updateEnabled();
    // The strength bar's value in percent.
    double strength() const { return m_strength->bar.value(); }
    void showStrength(double percent);

    QComboBox* textureCombo() const { return m_texture; }
    QComboBox* blendCombo() const { return m_blend; }
    QCheckBox* randomBox() const { return m_random; }
    QLabel* strengthLabel() const { return m_value; }
    vemo::WidgetTrackbarSimple2* strengthBar() const { return m_strength; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // What the page's controls ask of the brush; the dialog does it.
    void textureChosen(const QString& fileName);
    void blendChosen(int op);
    void randomChosen(bool on);

private:
    vemo::WidgetTrackbarSimple2* m_strength;
    QComboBox* m_texture;
    QComboBox* m_blend;
    QLabel* m_value;
    QCheckBox* m_random;
};
