// Brush > Brush Script Editor...: one editor for the run, shown and hidden
// by the row, which is checked exactly while the editor shows; the editor's
// import of the current brush follows the brush list.
#include "main_window_fixture.h"

#include "brush/brush_info.h"
#include "support/unity_id.h"
#include "ui/actions/action_registry.h"
#include "ui/dialogs/brush_script/dialog_bs.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/panels/brushes/widget_brush.h"
#include "ui/panels/brushes/widget_brush_list.h"

#include <QtWidgets/QAction>
#include <QtWidgets/QPushButton>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

namespace {

class BrushScriptRow : public mwtest::MainWindowFixture {
protected:
    QAction* row() const { return window->actionRegistry()->action(QStringLiteral("action_BrushBS")); }
    void refresh() { window->refreshMenu(vemo::kMenuBrush); }
};

} // namespace

TEST_F(BrushScriptRow, TheRowShowsAndHidesOneEditor)
{
    refresh();
    EXPECT_TRUE(row()->isCheckable());
    EXPECT_FALSE(row()->isChecked());
    EXPECT_EQ(window->findChild<DialogBS*>(), nullptr);

    row()->trigger();
    DialogBS* editor = window->findChild<DialogBS*>();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    refresh();
    EXPECT_TRUE(row()->isChecked());

    row()->trigger();
    EXPECT_FALSE(editor->isVisible());
    refresh();
    EXPECT_FALSE(row()->isChecked());

    row()->trigger();
    EXPECT_EQ(window->findChildren<DialogBS*>().size(), 1);
    EXPECT_EQ(window->findChild<DialogBS*>(), editor);
    EXPECT_TRUE(editor->isVisible());
    editor->hide();
}

TEST_F(BrushScriptRow, ImportCurrentBrushFollowsTheBrushList)
{
    WidgetBrush* dock = window->findChild<WidgetBrush*>();
    ASSERT_TRUE(dock);
    ASSERT_TRUE(dock->brushList()->selectBrush(0));
    row()->trigger();
    DialogBS* editor = window->findChild<DialogBS*>();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->importCurrentButton()->isEnabled());
    vemo::CBrushInfo script;
    script.setScriptKind();
    script.options.setScriptFile(L"dots.bs");
    ASSERT_GE(dock->brushList()->insertBrushAfterCurrent(script), 0);
    ASSERT_TRUE(dock->brushList()->selectBrush(1));
    EXPECT_TRUE(editor->importCurrentButton()->isEnabled());
    editor->hide();
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
