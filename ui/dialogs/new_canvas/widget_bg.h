// The background swatch of the standard page: a checkerboard for a
// transparent background or the chosen colour, in the left half of the
// widget inside a dark frame. A press lets the user choose the colour.
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <functional>

class WidgetBG : public QWidget {
    Q_OBJECT
public:
    // Asks the user for a colour, starting from the given 0xAARRGGBB; false
    // when cancelled.
    using TColorChooser = std::function<bool(QWidget* parent, quint32& color)>;

    explicit WidgetBG(QWidget* parent = nullptr);

    int mode() const { return m_mode; }
    quint32 color() const { return m_color; }
    void setMode(int mode) { m_mode = mode; }
    // Stores both and rebuilds the picture; the next paint shows it.
    void setBackground(int mode, quint32 color);
    void render();
    const QImage& swatch() const { return m_swatch; }

    // What a press runs; the default is the background colour dialog.
    void setColorChooser(TColorChooser chooser) { m_chooser = std::move(chooser); }
    // Called after a colour was chosen (the page turns its choice to Color).
    std::function<void()> onColorChosen;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QImage m_swatch;
    int m_mode = 0;
    quint32 m_color = 0xFFFFFFFFu;
    TColorChooser m_chooser;
};
