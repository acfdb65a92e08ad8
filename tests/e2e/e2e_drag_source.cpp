// A drag source for the scenarios: a small window that, when pressed,
// starts a drag of the files named on its command line (as file URLs, the
// way a desktop file manager offers them) and ends when the drag is over.
// Under the scenarios' X server both it and the program speak XDND, so a
// press here, pointer moves and a release over the program make a real drop.
//
//   e2e_drag_source X Y FILE...
//
// Prints "drag source ready WxH+X+Y" (screen coordinates) once it is shown
// and "drag source done copy|move|link|none" after the drop, then hides and
// keeps offering the data until it is ended (a minute at most).
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>

namespace {

const char* actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::LinkAction:
        return "link";
    default:
        return "none";
    }
}

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : m_urls(std::move(urls))
    {
        setWindowTitle(QStringLiteral("e2e drag source"));
        setFixedSize(120, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 200, 0));
    }

    void showEvent(QShowEvent*) override
    {
        // Once mapped: the scenario presses where this says.
        QTimer::singleShot(200, this, [this] {
            const QPoint at = mapToGlobal(QPoint(0, 0));
            std::printf("drag source ready %dx%d+%d+%d\n", width(), height(), at.x(), at.y());
            std::fflush(stdout);
        });
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || m_started)
            return;
        m_started = true;
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction done = drag->exec(Qt::CopyAction, Qt::CopyAction);
        std::printf("drag source done %s\n", actionName(done));
        std::fflush(stdout);
        // The target asks for the files only after the drop: the data must
        // stay on offer, so the program goes on (out of sight) until the
        // scenario ends it, or for a minute at most.
        hide();
        QTimer::singleShot(60000, qApp, &QApplication::quit);
    }

private:
    QList<QUrl> m_urls;
    bool m_started = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: e2e_drag_source X Y FILE...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (int i = 3; i < args.size(); ++i)
        urls << QUrl::fromLocalFile(QFileInfo(args[i]).absoluteFilePath());
    DragSource source(urls);
    source.move(args[1].toInt(), args[2].toInt());
    source.show();
    return app.exec();
}
