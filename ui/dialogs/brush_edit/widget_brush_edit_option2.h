// The editor's option page of the unified brush: where and in which order
// its strokes paint, the eraser switches, which of the three strokes are on,
// the swap of a stroke with the one to its right, and one tab per stroke
// with that stroke's page.
// The page shows the unified block; the dialog stores it (the swap changes
// the brush directly).
#pragma once

#include <QtWidgets/QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;
class QScrollArea;
class QTabWidget;
class WidgetBrushEditStroke;

namespace vemo {
class CBrushInfo;
}

class WidgetBrushEditOption2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStrokes = 3;

    explicit WidgetBrushEditOption2(QWidget* parent = nullptr);

    // Shows the brush's unified block, then the enable rules.
    void init(vemo::CBrushInfo& brush);
    // The stroke pages let go of the brush's input curves.
    void unbind();
    void enableDisable(const vemo::CBrushInfo& brush);
    // The page's values into the unified block: destination, order, eraser
    // flags, which strokes are on, and each stroke page into its stroke.
    void store(vemo::CBrushInfo& brush) const;
    // Stroke i and i + 1 of the brush exchanged (only when both are on), i
    // the current stroke tab; then the page shows the brush again.
    void swapWithRight(vemo::CBrushInfo& brush);

    int destIndex() const;
    int orderIndex() const;
    bool isEraserChecked() const;
    bool isEraseThroughChecked() const;
    bool isStrokeChecked(int stroke) const;
    int currentStroke() const;
    void setCurrentStroke(int stroke);
    // The scroll area of stroke i's tab, which holds that stroke's page.
    QScrollArea* strokeArea(int stroke) const { return m_areas[stroke]; }
    WidgetBrushEditStroke* strokePage(int stroke) const { return m_pages[stroke]; }
    WidgetBrushEditStroke* currentStrokePage() const { return m_pages[currentStroke()]; }

    QComboBox* destCombo() const { return m_dest; }
    QComboBox* orderCombo() const { return m_order; }
    QCheckBox* eraserBox() const { return m_eraser; }
    QCheckBox* eraseThroughBox() const { return m_eraseThrough; }
    QCheckBox* strokeBox(int stroke) const { return m_strokeBoxes[stroke]; }
    QPushButton* swapButton() const { return m_swap; }
    QTabWidget* strokeTabs() const { return m_tabs; }
    QSize sizeHint() const override;

Q_SIGNALS:
    // A control changed the block; the dialog stores the page.
    void edited();
    // The swap button was clicked; the dialog swaps its brush's strokes.
    void swapRequested();
    // Another stroke tab is current.
    void strokeChanged(int stroke);

private:
    void updateSwapButton();

    QComboBox* m_dest;
    QComboBox* m_order;
    QCheckBox* m_eraser;
    QCheckBox* m_eraseThrough;
    QCheckBox* m_strokeBoxes[kStrokes] = {};
    QPushButton* m_swap;
    QTabWidget* m_tabs;
    QScrollArea* m_areas[kStrokes] = {};
    WidgetBrushEditStroke* m_pages[kStrokes] = {};
};
