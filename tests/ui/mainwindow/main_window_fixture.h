// Private data folders for a test, and a main window over them with canvas
// windows of small documents placed in its document area.
#pragma once

#include "canvas/canvas_core.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/widget_central.h"
#include "ui/mainwindow/main_window.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include <memory>

namespace mwtest {

// The application, and the settings, data and cache folders inside a
// private folder for this test.
class PrivateFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        uitest::application();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, root.filePath(QString::fromLatin1(name)).toUtf8());
    }

    QTemporaryDir root;
};

class MainWindowFixture : public PrivateFolders {
protected:
    void SetUp() override
    {
        PrivateFolders::SetUp();
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override { window.reset(); }

    QMdiArea& area() { return *window->widgetCentral()->mdiArea(); }

    // A canvas window of a width by height document, made current.
    WidgetCanvas* addCanvas(int width = 64, int height = 64)
    {
        auto* canvas = new WidgetCanvas;
        canvas->setHost(window->canvasHost());
        EXPECT_TRUE(canvas->core()->initDocument32(width, height, 0));
        makeCurrent(area().addSubWindow(canvas));
        return canvas;
    }
    // Any other widget as a document-area window, made current.
    QMdiSubWindow* addOther(QWidget* widget)
    {
        QMdiSubWindow* sub = area().addSubWindow(widget);
        makeCurrent(sub);
        return sub;
    }
    void makeCurrent(QMdiSubWindow* sub)
    {
        sub->show();
        area().setActiveSubWindow(sub);
    }

    std::unique_ptr<MainWindow> window;
};

// While it lives and was started, accepts every modal dialog that comes up,
// looking every 20 ms: a command may ask more than once (a dialog, then a
// question).
class DialogAccepter {
public:
    explicit DialogAccepter(bool start)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        if (start)
            m_timer.start(20);
    }

private:
    QTimer m_timer;
};

} // namespace mwtest
