// The colour dock's content: an information column (the foreground and
// background swatches, the transparent-colour switch, decimal R, G, B fields
// and the foreground's code) to the left of the colour picker. Everything
// acts on the paint state's foreground, background and transparent flag.
#pragma once

#include "canvas/image_view.h"

#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>

class QAction;
class QLineEdit;

namespace vemo {

class CPaintState;
class ClickableLabel;
class WidgetColorPicker;
class WidgetColor;

// Both swatches: a 32-bit image of trunc(30 x interface scale) pixels
// square, made once, painted and drawn at (0, 0).
class ColorSwatchWidget : public QWidget {
public:
    ColorSwatchWidget(WidgetColor& panel, QWidget* parent);
    QSize sizeHint() const override;
    const CImageView& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void paintSwatch(CImage32& image) = 0;

    WidgetColor& m_panel;

private:
    CImageView m_image;
};

// The foreground over the background; a press clears the transparent flag,
// or swaps the colours when it is clear.
class WidgetForeBG : public ColorSwatchWidget {
public:
    using ColorSwatchWidget::ColorSwatchWidget;

protected:
    void paintSwatch(CImage32& image) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// The transparent colour; a press sets the transparent flag.
class WidgetToumei : public ColorSwatchWidget {
public:
    using ColorSwatchWidget::ColorSwatchWidget;

protected:
    void paintSwatch(CImage32& image) override;
    void mousePressEvent(QMouseEvent* event) override;
};

class WidgetRGBCode : public QWidget {
public:
    explicit WidgetRGBCode(QWidget* parent);
    QLineEdit* edits[3] = {nullptr, nullptr, nullptr}; // R, G, B
    ClickableLabel* code = nullptr;
};

class WidgetColorInfo : public QWidget {
public:
    WidgetColorInfo(WidgetColor& panel, QWidget* parent);

    // The fields from the foreground: decimal channels, "#" and its code.
    void updateControl();
    void onEditRed() { onEditChannel(0); }
    void onEditGreen() { onEditChannel(1); }
    void onEditBlue() { onEditChannel(2); }
    // The code menu: prepared from the foreground and the clipboard, then
    // run modally at the cursor.
    void onColorCode();
    void prepareCodeMenu();
    void onActCopy1(bool);
    void onActCopy2(bool);
    void onActPaste(bool);

    QSize sizeHint() const override;

    WidgetForeBG* foreBG = nullptr;
    WidgetToumei* toumei = nullptr;
    WidgetRGBCode* rgbCode = nullptr;
    QAction* copyCodeAction = nullptr;
    QAction* copyHashCodeAction = nullptr;
    QAction* pasteCodeAction = nullptr;
    uint32_t pasteColor = 0xFF000000u; // what the paste entry applies

private:
    void onEditChannel(int channel);

    WidgetColor& m_panel;
};

class WidgetColor : public QWidget {
public:
    explicit WidgetColor(CPaintState& paint, QWidget* parent = nullptr);

    // After every change of the foreground from elsewhere: the picker and
    // the fields take it.
    void syncColor();
    void repaintAll();
    QSize sizeHint() const override;

    CPaintState& paint() { return m_paint; }
    WidgetColorInfo* info() const { return m_info; }
    WidgetColorPicker* picker() const { return m_picker; }

    // The main window's colour swap (which refuses while menus are
    // forbidden); unset, the swatch press swaps the colours itself.
    std::function<void()> swapColors;
    // Run after the foreground was typed in or a drag in the picker ended:
    // the palette's mark and the gradient previews follow it.
    std::function<void()> colorSettled;

    // Shared by the docked panels: hidden follows show and hide events
    // unless closing is set (around start-up and saving).
    bool hidden = false;
    bool closing = true;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CPaintState& m_paint;
    WidgetColorInfo* m_info = nullptr;
    WidgetColorPicker* m_picker = nullptr;
};

} // namespace vemo
