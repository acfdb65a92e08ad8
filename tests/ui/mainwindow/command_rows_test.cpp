// Every row of the action table (the Layer, Filter and Select rows among
// them) run once, through the one runner, on a small document in the main
// window, with every modal dialog cancelled and every question answered
// "No": no row may fail, and the rows that change the document or shared
// state reach the window's refresh with the bits their change needs.
#include "main_window_fixture.h"

#include "_manga/manga_doc.h"
#include "brush/paint_state.h"
#include "canvas/manga_event.h"
#include "commands/select_commands.h"
#include "history/update_flags.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/action_table.h"
#include "ui/app/app_state.h"
#include "ui/commands/command_context.h"
#include "ui/texts/message_box.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <map>
#include <set>
#include <string>
#include <utility>

namespace {

using namespace vemo::update_flag;

// The main window with its refreshes recorded.
class RecordingWindow : public MainWindow {
public:
    void mangaUpdate(uint32_t flags) override
    {
        refreshed |= flags;
        ++refreshes;
        MainWindow::mangaUpdate(flags);
    }
    void pushColorHistory() override
    {
        ++colourPushes;
        MainWindow::pushColorHistory();
    }
    uint32_t refreshed = 0;
    int refreshes = 0;
    int colourPushes = 0;
};

// Takes the addresses handed to the system's browser, so no row reaches out.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    int count = 0;
public Q_SLOTS:
    void open(const QUrl&) { ++count; }
};

// Rows not run here, with the reason.
const std::map<std::string, const char*> kSkipped = {
    {"action_BrushStore", "its page loads from the brush store's server"},
    {"action_HelpStaff", "its page loads from the staff page's server"},
    {"action_LayerAddLM", "never shown; it would leave the rows after it editing a mask (the Layer menu's tests run it)"},
};

// What a row must return on the prepared document: the bits its refresh
// needs.
const std::map<std::string, uint32_t> kNeeds = {
    {"action_ColorTrans", COLOR},
    {"action_ColorSwap", COLOR},
    {"action_ColorInitialize", COLOR},
    {"action_EditCut", LAYER},
    {"action_EditPaste", CHILD | LAYER_R},
    {"action_AnimeOnion", CHILD_R | NAVI_R},
    {"action_AnimeOnionUpper", LAYER | CHILD_R | LAYERACTIVE},
    {"action_AnimeOnionLower", LAYER | CHILD_R | LAYERACTIVE},
    {"action_HelpDebugLayer", LAYER},
    {"action_ViewBG", NAVI_R},
    // The rows that change the document's layers or pixels: the layer
    // list, the navigator and the canvas follow.
    {"action_LayerAdd32", LAYER_R | NAVI_R},
    {"action_LayerDuplicate", LAYER_R | NAVI_R},
    {"action_LayerRemove", LAYER_R | CHILD_R},
    {"action_LayerVisible", LAYER_R | CHILD_R},
    {"action_LayerVertically", LAYER | CHILD | NAVI_R},
    {"action_FilterNegaPosi", LAYER | NAVI | CHILD},
    {"action_FilterMonoY", LAYER | NAVI | CHILD},
    {"action_FilterCloud", LAYER_R | CHILD_R | NAVI_R},
    // A cancelled filter dialog takes its preview off the canvas.
    {"action_FilterLevel", CHILD},
    {"action_FilterGauss", CHILD},
    // The selection's outline is drawn on the canvas.
    {"action_SelectAll", CHILD},
    {"action_SelectInverse", CHILD},
    {"action_SelectHighlight", CHILD},
};

class CommandRows : public mwtest::PrivateFolders {
protected:
    void SetUp() override
    {
        PrivateFolders::SetUp();
        window = std::make_unique<RecordingWindow>();
        m_previousBox = vemo::setMessageBoxHook(
            [](QMessageBox::Icon, const QString&, QMessageBox::StandardButtons buttons) {
                return buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No;
            });
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &urls, "open");
        // Every modal dialog a row opens is cancelled as soon as it shows.
        QObject::connect(&m_canceller, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        m_canceller.start(0);
    }
    void TearDown() override
    {
        m_canceller.stop();
        for (const char* scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        vemo::setMessageBoxHook(m_previousBox);
        window.reset();
    }

    // The current document window, made when there is none (a row may have
    // closed it), with all of it selected.
    WidgetCanvas* documentWindow()
    {
        WidgetCanvas* canvas = window->currentCanvas();
        if (!canvas) {
            canvas = new WidgetCanvas;
            canvas->setHost(window->canvasHost());
            EXPECT_TRUE(canvas->core()->initDocument32(64, 64, 0));
            QMdiSubWindow* sub = window->widgetCentral()->mdiArea()->addSubWindow(canvas);
            sub->show();
            window->widgetCentral()->mdiArea()->setActiveSubWindow(sub);
        }
        if (vemo::CMangaEvent* controller = canvas->core()->controller())
            (void)vemo::selectAll(controller);
        return canvas;
    }

    std::unique_ptr<RecordingWindow> window;
    UrlCatcher urls;

private:
    vemo::TMessageBoxHook m_previousBox;
    QTimer m_canceller;
};

TEST_F(CommandRows, EveryRowRunsOnceAndItsFlagsReachTheRefresh)
{
    window->show();
    std::set<std::string> seen;
    int canvasCommands = 0;
    int canvasChanges = 0;
    for (std::size_t i = 0; i < vemo::actionRowCount(); ++i) {
        const vemo::TActionRow& row = vemo::actionRows()[i];
        seen.insert(row.id);
        if (!row.run || kSkipped.count(row.id))
            continue;
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(documentWindow());
        // The colours start from the same place for every row.
        vemo::CPaintState& paint = *AppState::instance()->paintState();
        paint.resetColors();
        paint.foreTransparent = false;
        QAction* action = window->actionRegistry()->action(QLatin1String(row.id));
        ASSERT_TRUE(action);
        // As a trigger does, a checkable row hands over the state it turns to.
        const bool checked = action->isCheckable() && !action->isChecked();

        window->refreshed = 0;
        const uint32_t flags = vemo::runCommandRow(*window, row, checked);
        if (row.canvasCommand) {
            ++canvasCommands;
            canvasChanges += flags != 0;
        }
        // What the panels were told, not what the row said: the window's
        // refresh must have seen every bit this row's change needs.
        const auto need = kNeeds.find(row.id);
        if (need != kNeeds.end()) {
            EXPECT_EQ(window->refreshed & need->second, need->second)
                << "the refresh saw " << window->refreshed << ", the row returned " << flags;
        }
    }
    for (const auto& [id, reason] : kSkipped) {
        EXPECT_TRUE(seen.count(id)) << id << " is no row any more (" << reason << ")";
    }
    for (const auto& [id, need] : kNeeds) {
        EXPECT_TRUE(seen.count(id)) << id << " is no row any more";
    }
    EXPECT_GT(urls.count, 0) << "the folder and web rows went to the catcher";
    // Most rows that run a canvas command at once change the document they
    // run on (the rest need a layer or a selection of a kind it lacks).
    EXPECT_GT(canvasCommands, 40);
    EXPECT_GT(canvasChanges, 20);
}

// A row's handler hands the bits of its change back to the runner, which
// refreshes once; it never refreshes the window itself.
TEST_F(CommandRows, TheRowsThatAddALayerDrawOrSwitchColourManagementRefreshOnceThroughTheRunner)
{
    const std::pair<const char*, uint32_t> rows[] = {
        {"action_SnapAdd3D", LAYER_R | NAVI_R},
        {"action_SnapDraw", LAYER_R | NAVI_R | CHILD},
        {"action_ViewCMS", CHILD_R | NAVI_R | COLOR},
        {"action_ViewCMS", CHILD_R | NAVI_R | COLOR}, // and back
    };
    window->show();
    for (const auto& [id, needs] : rows) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(documentWindow());
        const vemo::TActionRow* row = vemo::findActionRow(id);
        ASSERT_TRUE(row);
        window->refreshed = 0;
        window->refreshes = 0;
        const uint32_t flags = vemo::runCommandRow(*window, *row, false);
        EXPECT_EQ(flags & needs, needs) << "the row returned " << flags;
        EXPECT_EQ(window->refreshes, 1);
        EXPECT_EQ(window->refreshed, flags);
    }
}

// Layer > Fill puts the colour it filled with into the colour history, as a
// stroke does; Clear paints no colour and puts none.
TEST_F(CommandRows, LayerFillPutsItsColourIntoTheColourHistory)
{
    (void)documentWindow();
    const vemo::TActionRow* fill = vemo::findActionRow("action_LayerFill");
    const vemo::TActionRow* clear = vemo::findActionRow("action_LayerClear");
    ASSERT_TRUE(fill && clear);
    EXPECT_NE(vemo::runCommandRow(*window, *fill, false), 0u);
    EXPECT_EQ(window->colourPushes, 1);
    EXPECT_NE(vemo::runCommandRow(*window, *clear, false), 0u);
    EXPECT_EQ(window->colourPushes, 1);
}

} // namespace

#include "command_rows_test.moc"
