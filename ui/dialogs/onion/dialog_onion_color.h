// Onion Skin Settings: the tints of the previous and the next frame, each a
// swatch that opens the colour chooser when pressed. A chosen colour goes to
// the shared canvas settings at once and the canvas shows it; the command
// that runs the dialog puts both back when it is cancelled.
#pragma once

#include "ui/dialogs/export/placed_dialog.h"

#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>

class DialogOnionColor;

class WidgetOnionColor : public QWidget {
    Q_OBJECT
public:
    enum TKind : int { kPrevious = 0, kNext = 1 };
    WidgetOnionColor(DialogOnionColor* dialog, TKind kind, QWidget* parent);
    QSize sizeHint() const override;
    uint32_t color() const;
    // The colour chosen for this swatch (made opaque): stored, shown, and the
    // current canvas laid out again.
    void setColor(uint32_t argb);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    DialogOnionColor* m_dialog;
    TKind m_kind;
};

class DialogOnionColor : public PlacedDialog {
    Q_OBJECT
public:
    // onChange runs after each colour a swatch takes (the canvas relayout).
    DialogOnionColor(std::function<void()> onChange, QWidget* parent = nullptr);
    QSize sizeHint() const override;

    WidgetOnionColor* swatch(WidgetOnionColor::TKind kind) const { return m_swatches[kind]; }
    void colorChanged() const;

private:
    std::function<void()> m_onChange;
    WidgetOnionColor* m_swatches[2];
};
