// The floor the program's start is measured against: a bare QMainWindow
// with as many actions as the action table has rows (the menu rows in two
// menus, the tool rows on a left tool bar, the snap rows on the brush bar),
// the undo bar, the 15 option bars (only the brush bar shown) and a status
// bar, sized as the program's first start sizes its window. It writes the
// same "first paint" trace line as the program, so the start-up benchmark
// reads both the same way. No icons, texts tables, settings or documents.
#include "ui/actions/action_table.h"
#include "ui/app/first_paint.h"
#include "ui/app/program_title.h"

#include <QtGui/QScreen>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>

namespace {

constexpr int kOptionBars = 15;

QToolBar* addBar(QMainWindow& window, Qt::ToolBarArea area, const QString& name, bool visible)
{
    auto* bar = new QToolBar(name);
    bar->setObjectName(name);
    window.addToolBar(area, bar);
    bar->setVisible(visible);
    return bar;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("&Edit"));
    QToolBar* tools = addBar(window, Qt::LeftToolBarArea, QStringLiteral("ToolBar"), true);
    QToolBar* undo = addBar(window, Qt::TopToolBarArea, QStringLiteral("UndoBar"), true);
    QToolBar* brush = nullptr;
    for (int i = 0; i < kOptionBars; ++i) {
        QToolBar* bar = addBar(window, Qt::TopToolBarArea, QStringLiteral("OptionBar%1").arg(i), i == 0);
        brush = brush ? brush : bar;
    }
    for (std::size_t i = 0; i < vemo::actionRowCount(); ++i) {
        const vemo::TActionRow& row = vemo::actionRows()[i];
        auto* action = new QAction(QString::fromLatin1(row.english ? row.english : row.id), &window);
        action->setCheckable(row.checkable);
        switch (row.group) {
        case vemo::kGroupTool:
            tools->addAction(action);
            break;
        case vemo::kGroupSnap:
            brush->addAction(action);
            break;
        case vemo::kGroupUndo:
            undo->addAction(action);
            break;
        case vemo::kGroupEdit:
            edit->addAction(action);
            break;
        default:
            file->addAction(action);
            break;
        }
    }
    window.statusBar();
    window.setCentralWidget(new QWidget);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        const QSize size = area.size() * 0.8;
        window.setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    watchFirstPaint(window, [] { startupTrace(QStringLiteral("first paint")); });
    window.show();
    return app.exec();
}
