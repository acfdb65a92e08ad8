// The main window's central widget: the tabbed document area in which every
// canvas window lives, and under it strips that stay hidden until needed:
// the progress strip, the transform and mesh option strips (placed by
// installTransformStrips) and the timeline strip.
//
// A double click on the empty area runs the Open command when no canvas
// window is current; files dropped on it are opened one by one while
// document slots are free. Both go through the CentralDocumentHooks given.
#pragma once

#include <QtWidgets/QWidget>

class CentralDocumentHooks;
class QMdiArea;
class QVBoxLayout;
class WidgetProcessing;
class WidgetTimeline;

class WidgetCentral : public QWidget {
    Q_OBJECT
public:
    // hooks: not owned, outlives the widget (may be changed later).
    explicit WidgetCentral(CentralDocumentHooks* hooks, QWidget* parent = nullptr);

    void setHooks(CentralDocumentHooks* hooks) { m_hooks = hooks; }

    QMdiArea* mdiArea() const { return m_mdiArea; }
    WidgetProcessing* processing() const { return m_processing; }
    WidgetTimeline* timeline() const { return m_timeline; }
    QWidget* transformStrip() const { return m_transformStrip; }
    QWidget* meshStrip() const { return m_meshStrip; }

    // The progress strip's busy mark.
    bool isBusy() const;

    // Puts the transform and mesh option strips, hidden, between the progress
    // strip and the timeline; the widget takes them over. Once.
    void installTransformStrips(QWidget* transformStrip, QWidget* meshStrip);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    CentralDocumentHooks* m_hooks = nullptr;
    QMdiArea* m_mdiArea = nullptr;
    WidgetProcessing* m_processing = nullptr;
    QWidget* m_transformStrip = nullptr;
    QWidget* m_meshStrip = nullptr;
    WidgetTimeline* m_timeline = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
