// The canvas window's share buttons: both show over the view, and the
// product menu's entries are enabled by the layer and the recording.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "support/canvas_app_services.h"
#include "support/offscreen_application.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/canvas/settings_canvas_host.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace {

using ShareHost = vemo::test::CSettingsCanvasHost;

// Runs show (a menu's exec) and closes the menu it opens, keeping the
// names of its enabled entries.
QStringList enabledEntries(const std::function<void()>& show)
{
    QStringList names;
    QTimer closer;
    // A menu's exec blocks in its own event loop, where this timer still fires. The captured
    // locals stay alive because show() has not returned yet.
    QObject::connect(&closer, &QTimer::timeout, [&names, &closer] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The menu is not open yet; the timer keeps running and looks again 10 ms later.
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                names << action->objectName();
        // Closing the menu ends its exec and lets show() return, so the entries must be read
        // before this.
        menu->close();
        closer.stop();
    });
    // Must start before show(), which would otherwise block with nothing to close the menu. If no
    // menu opens, the list comes back empty.
    closer.start(10);
    show();
    return names;
}

class CanvasShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the
        // window without checking it.
        ASSERT_TRUE(vemo::test::offscreenApplication());
        window = std::make_unique<WidgetCanvas>(nullptr, nullptr, &services);
        window->setHost(&host);
        ASSERT_TRUE(window->initNew(60, 40, 0, vemo::kLayerType32Bit));
        window->setReady(true);
        window->resize(400, 300);
    }
    vemo::test::CCanvasServices services;
    ShareHost host;
    // Declared last and so destroyed first, before the host and services it points to.
    std::unique_ptr<WidgetCanvas> window;
};


TEST_F(CanvasShare, BothButtonsShowOverTheView)
{
    window->relayout();
    const auto& panels = window->core()->view()->panels();
    // Guards the indexing below, which would run past the end with fewer than two panels.
    ASSERT_GE(panels.size(), 2u);
    EXPECT_TRUE(panels[0]->visible);
    EXPECT_TRUE(panels[1]->visible);
    EXPECT_TRUE(panels[0]->hasAction());
    // Screen y grows downwards, so the second button sits below the first.
    EXPECT_GT(panels[1]->rect.y, panels[0]->rect.y);
    // Hidden by the preference.
    host.config.setValue(QStringLiteral("env/showPixivButton"), false);
    // The changed preference is expected to show once the layout is done again.
    window->relayout();
    EXPECT_FALSE(panels[1]->visible);
}

TEST_F(CanvasShare, ClearLayerNeedsARasterLayerWithContent)
{
    // The layer is still blank and no recording runs, so clearing and ending are disabled while
    // sharing and beginning are enabled.
    const QStringList empty = enabledEntries([this] { window->showLarkMenu(); });
    EXPECT_FALSE(empty.contains(QStringLiteral("action_LarkClear")));
    EXPECT_TRUE(empty.contains(QStringLiteral("action_LarkGetShare")));
    EXPECT_TRUE(empty.contains(QStringLiteral("action_LarkBeginLapse")));
    EXPECT_FALSE(empty.contains(QStringLiteral("action_LarkEndLapse")));

    // One opaque pixel counts as content. It is set straight in the grid with no update call, and
    // the menu opened next has to notice it.
    window->document()->layerAt(0)->grid32.setPixel(3, 3, 0xFF000000u);
    const QStringList inked = enabledEntries([this] { window->showLarkMenu(); });
    EXPECT_TRUE(inked.contains(QStringLiteral("action_LarkClear")));

    const QStringList sketch = enabledEntries([this] { window->showPixivMenu(); });
    // Compares the whole list, so an extra enabled entry or another order fails too.
    EXPECT_EQ(sketch, (QStringList{QStringLiteral("action_LarkPixivShare"), QStringLiteral("action_LarkPixivWeb")}));
}

} // namespace
