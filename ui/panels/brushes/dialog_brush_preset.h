// Picking one of the built-in brushes to add to the list: a combo of their
// names over a preview of the brush on offer. Accepting without a choice
// offers the plain record ("NONAME", a pen).
//
// DialogBrushPreset2 does the same for the four unified-brush presets; its
// combo starts with "---", and the brush on offer before a choice is a
// unified brush named "Default Pen".
//
// The preview draws the brush with its tip images and textures, read into
// the dialog's own images: the brush that paints keeps its own.
#pragma once

#include "brush/brush_info.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>

namespace vemo {
struct TBrushImageSet;
}

class QComboBox;
class QLabel;

class DialogBrushPreset : public QDialog {
    Q_OBJECT
public:
    explicit DialogBrushPreset(QWidget* parent = nullptr);
    ~DialogBrushPreset() override;

    const vemo::CBrushInfo& brush() const { return m_brush; }
    QComboBox* combo() const { return m_combo; }
    QLabel* preview() const { return m_preview; }

    QSize sizeHint() const override;

public Q_SLOTS:
    void onComboSelect(int index);

protected:
    // Makes the brush on offer the choice of a combo index.
    using TMakeChoice = void (*)(vemo::CBrushInfo* brush, int index);
    DialogBrushPreset(QWidget* parent, const QStringList& choices, TMakeChoice make);

    vemo::CBrushInfo& brushOnOffer() { return m_brush; }
    void updateBrushPreview();

private:
    vemo::CBrushInfo m_brush;
    std::unique_ptr<vemo::TBrushImageSet> m_images;
    TMakeChoice m_make;
    QLabel* m_preview;
    QComboBox* m_combo;
};

class DialogBrushPreset2 : public DialogBrushPreset {
    Q_OBJECT
public:
    explicit DialogBrushPreset2(QWidget* parent = nullptr);
};

constexpr int kUnifiedPresetCount = 4;

// The name of unified preset k (1 to 4), the same in every language; "" for
// any other k.
QString unifiedPresetName(int k);
// Resets brush to the defaults of a new brush, then makes it unified preset k
// (1 to 4) and names it; another k leaves the defaults with an empty name.
// Nothing for a null brush.
void makeUnifiedPreset(vemo::CBrushInfo* brush, int k);
