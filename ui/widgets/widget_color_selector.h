// A small colour swatch (the brush editor's stroke colours): a press opens
// the colour dialog and hands the result, with the owner's tag, to the
// owner's callback.
#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class WidgetColorSelector : public QWidget {
    Q_OBJECT
public:
    // Called after every press of an enabled swatch, Cancel included (with
    // the unchanged colour).
    using TChangeCallback = void (*)(int color, int tag);
    // Asks for a colour starting from the given one; false when cancelled.
    using TColorChooser = std::function<bool(quint32& color)>;

    explicit WidgetColorSelector(QWidget* parent = nullptr);

    bool enabled = false;
    quint32 color = 0xFF000000u;
    TChangeCallback changeCallback = nullptr;
    int tag = 0;

    QSize sizeHint() const override;
    // The picture paintEvent draws.
    QImage render() const;
    // What a press runs; the default is the system colour dialog.
    void setColorChooser(TColorChooser chooser) { m_chooser = std::move(chooser); }

public Q_SLOTS:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent*) override {}
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TColorChooser m_chooser;
};
