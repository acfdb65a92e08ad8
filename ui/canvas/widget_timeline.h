// The timeline strip under the document area: a dark grey band with a white
// square at its left end and a disabled scroll bar along its bottom. Nothing
// shows it yet; it keeps its place in the layout.
#pragma once

#include <QtGui/QImage>
#include <QtWidgets/QWidget>

class QScrollBar;

class WidgetTimeline : public QWidget {
    Q_OBJECT
public:
    explicit WidgetTimeline(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    const QImage& view() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_view; // the strip's picture, the widget's size
    QScrollBar* m_scrollBar = nullptr;
};
