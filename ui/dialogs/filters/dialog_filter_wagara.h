// The traditional pattern dialog: the pattern chosen in a list or on a
// strip of thumbnails, its cell size, angle and (for the dots) density,
// a transparent background, and two buttons that swap or randomise the two
// colours. The preview runs at once for a pattern, colour or background
// change and half a second after a slider rests; OK fills the current
// layer with the pattern as one undo record.
#pragma once

#include "commands/wagara_filter.h"
#include "ui/dialogs/filter_frame/filter_dialog_frame.h"
#include "ui/dialogs/filters/filter_dialog_host.h"

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSlider;

namespace vemo {

// A horizontally scrolling strip of the pattern thumbnails; a click on a
// cell picks that pattern.
class WidgetWagara : public QWidget {
public:
    explicit WidgetWagara(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    int cellSize() const { return m_cell; }
    QScrollBar* scrollBar() const { return m_bar; }
    const QImage& strip() const { return m_strip; }
    // The framed cell.
    void setCurrent(int index);
    int current() const { return m_current; }
    // The index under a click at x (the scroll offset added), or -1.
    int indexAt(int x) const;
    std::function<void(int)> picked;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_cell = 64;
    int m_current = 0;
    QScrollBar* m_bar = nullptr;
    QImage m_strip;
};

class DialogFilterWagara : public FilterDialogFrame {
public:
    DialogFilterWagara(TFilterDialogHost host, QWidget* centreOver, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The dialog's current choice, as the preview and the apply take it.
    TWagaraSettings settings() const;
    double angleRadians() const;

    void onComboType(int index);
    void onSizeChange(int);
    void onRotChange(int);
    void onDensityChange(int);
    void onCheckTransparent(bool);
    void onButtonExchange(bool);
    void onButtonRandom(bool);
    // Picks pattern i (0 .. 18): the list, the strip and the density row
    // follow, and the preview runs at once.
    void selectPattern(int index);

    QComboBox* patternBox() const { return m_combo; }
    WidgetWagara* strip() const { return m_strip; }
    QSlider* sizeSlider() const { return m_size; }
    QSlider* angleSlider() const { return m_angle; }
    QSlider* densitySlider() const { return m_density; }
    QLabel* sizeLabel() const { return m_sizeLabel; }
    QLabel* angleLabel() const { return m_angleLabel; }
    QLabel* densityLabel() const { return m_densityLabel; }
    QLabel* densityTitle() const { return m_densityTitle; }
    QCheckBox* transparentBox() const { return m_transparent; }
    QPushButton* exchangeButton() const { return m_exchange; }
    QPushButton* randomButton() const { return m_random; }
    uint32_t colour() const { return m_colour; }
    uint32_t background() const { return m_background; }
    int previewCount() const { return m_previews; }

    // Kept for the life of the process, not saved.
    static TDialogPlace& place() { return dialogPlaceOf<DialogFilterWagara>(); }
    static int& lastIndex() { return keptValueOf<DialogFilterWagara, 0>(0); }
    static int& lastSize() { return keptValueOf<DialogFilterWagara, 1>(32); }
    static int& lastAngle() { return keptValueOf<DialogFilterWagara, 2>(0); }
    static int& lastDensity() { return keptValueOf<DialogFilterWagara, 3>(40); }

protected:
    void showEvent(QShowEvent* event) override;
    void runPreview() override;
    void runApply() override;

private:
    void updateLabels();

    TFilterDialogHost m_host;
    QComboBox* m_combo = nullptr;
    WidgetWagara* m_strip = nullptr;
    QSlider* m_size = nullptr;
    QSlider* m_angle = nullptr;
    QSlider* m_density = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_angleLabel = nullptr;
    QLabel* m_densityLabel = nullptr;
    QLabel* m_densityTitle = nullptr;
    QCheckBox* m_transparent = nullptr;
    QPushButton* m_exchange = nullptr;
    QPushButton* m_random = nullptr;
    uint32_t m_colour = 0xFF000000u;
    uint32_t m_background = 0xFFFFFFFFu;
    int m_previews = 0;
};

} // namespace vemo
