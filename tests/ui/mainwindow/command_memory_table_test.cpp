// Every command that allocates, run from its row with memory running out
// after 0, 1, 2, ... allocations, until it runs with no failure: after each
// run the command has finished, or put the document back, or kept what it
// did with its undo record and its changed marks; the painter was told once
// when it did not finish; the layer panel lists the document's layers with
// its current one; the canvas shows the document; and the next fast save
// writes what the document holds.
//
// Memory runs out in two ways: this binary's operator new throws once on
// the interface thread (t_failAfter allocations still allowed, -1 never),
// or the image allocations fail from the n-th on until the command returns.
#include "canvas_screen.h"
#include "main_window_fixture.h"
#include "support/unity_id.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "history/doc_compare.h"
#include "history/history_refresh.h"
#include "history/undo_history.h"
#include "history/update_flags.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "image/image_base.h"
#include "ui/actions/action_registry.h"
#include "ui/actions/action_table.h"
#include "ui/app/app_state.h"
#include "ui/app/memory_edge.h"
#include "ui/app/tablet_application.h"
#include "ui/commands/command_context.h"
#include "ui/document_file_fixtures.h"
#include "controls/layer_list_view.h"
#include "ui/panels/layers/layer_list_widget.h"
#include "ui/panels/layers/layer_panel.h"
#include "ui/mainwindow/main_window_docks.h"
#include "ui/dialogs/canvas_size/dialog_canvas_resize.h"
#include "ui/dialogs/image_size/dialog_canvas_reso2.h"
#include "ui/panels/tool_options/select_option_bar.h"
#include "canvas/canvas_view.h"
#include "canvas/transform_state.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QTabletEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
thread_local long t_failAfter = -1;
thread_local long t_thrown = 0;

// Qt's own libraries and plug-ins are built without exceptions: an allocation that
// throws inside them leaves their state broken whatever the program does,
// so the failure waits for the next allocation outside them.
bool calledFromQt(const void* caller)
{
    Dl_info info;
    return dladdr(caller, &info) != 0 && info.dli_fname
           && (std::strstr(info.dli_fname, "libQt5") || std::strstr(info.dli_fname, "/qt5/plugins/"));
}

} // namespace

void* operator new(std::size_t size)
{
    if (t_failAfter == 0 && !calledFromQt(__builtin_return_address(0))) {
        t_failAfter = -1;
        ++t_thrown;
        // As the library's operator new does when malloc finds nothing.
        if (std::new_handler handler = std::get_new_handler())
            handler();
        throw std::bad_alloc();
    }
    if (t_failAfter > 0)
        --t_failAfter;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

constexpr int kSide = 96;

enum TFailKind { kOperatorNew, kImageAlloc };

struct TFailing {
    TFailKind kind = kOperatorNew;
    long after = -1;
    const TActionRow* row = nullptr;
    bool hit = false; // memory ran out inside the command
    long thrownBefore = 0;
    uint64_t failedBefore = 0;
};

TFailing g_failing;

// Memory runs out from the armed count on, until disarm, which says
// whether anything inside ran out.
void arm(TFailKind kind, long after)
{
    g_failing.hit = false;
    g_failing.thrownBefore = t_thrown;
    g_failing.failedBefore = imageAllocFailureCount();
    if (kind == kOperatorNew)
        t_failAfter = after;
    else
        setImageAllocFailAfter(int(after));
}

// What the painter types into a dialog is not the command: while it is
// typed no allocation on this thread fails, and the count goes on after.
class CTypingScope {
public:
    CTypingScope() : m_left(t_failAfter) { t_failAfter = -1; }
    ~CTypingScope() { t_failAfter = m_left; }
    CTypingScope(const CTypingScope&) = delete;
    CTypingScope& operator=(const CTypingScope&) = delete;

private:
    long m_left;
};

void disarm()
{
    t_failAfter = -1;
    setImageAllocFailAfter(-1);
    g_failing.hit = t_thrown != g_failing.thrownBefore || imageAllocFailureCount() != g_failing.failedBefore;
}

// The row's own handler, with memory running out inside it alone: the
// dispatcher's refresh and warning after it find memory back, as a painter
// who closes a document after the warning does.
TUpdateFlags failingRun(TCommandContext& context)
{
    arm(g_failing.kind, g_failing.after);
    try {
        const TUpdateFlags flags = g_failing.row->run(context);
        disarm();
        return flags;
    } catch (...) {
        disarm();
        throw;
    }
}

struct DocCopy {
    explicit DocCopy(const CMangaDoc& source) { test::copyDocument(source, doc); }
    TPartsBundle parts;
    CMangaDoc doc{&parts};
};

// How a case reaches its command: its menu row, a pen stroke on the
// canvas window, the Enter key over a free transform, or a click on the
// eye of the layer list's lower row.
enum TRoad { kMenuRow, kPenStroke, kTransformEnter, kLayerListEye };

struct TTableCase {
    const char* name;
    std::vector<const char*> setup; // rows run before, with memory
    const char* row;                // the row run with memory running out
    bool acceptDialog = false;
    int typedWidth = 0; // typed into a size dialog's width field before OK
    TRoad road = kMenuRow;
    // False for a road that runs under a failing operator new only.
    bool imageAllocations = true;
};

// While it lives, fills in every modal dialog that comes up and accepts
// it, looking every 20 ms; a size dialog gets the width typed first.
class CDialogAnswer {
public:
    CDialogAnswer(bool start, int typedWidth)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [typedWidth] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            const CTypingScope typing;
            QLineEdit* width = nullptr;
            if (auto* resize = qobject_cast<DialogCanvasResize*>(dialog))
                width = resize->widthField();
            else if (auto* image = qobject_cast<DialogCanvasReso2*>(dialog))
                width = image->widthField();
            if (width && typedWidth > 0) {
                width->setText(QString::number(typedWidth));
                Q_EMIT width->textEdited(width->text());
            }
            dialog->accept();
        });
        if (start)
            m_timer.start(20);
    }

private:
    QTimer m_timer;
};

class CommandMemoryTable : public mwtest::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        AppState::instance()->canvasSettings()->selectionDisplay = 1;
        window->resize(800, 600);
        window->show();
        // The offscreen dock leaves the list a few rows; here it shows all.
        window->docks()->layerPanel()->list()->resize(260, 600);
        file = root.filePath(QStringLiteral("table.kvp"));
        savedAs = root.filePath(QStringLiteral("table as.kvp"));
    }

    QAction* action(const char* id) const
    {
        QAction* a = window->actionRegistry()->action(QLatin1String(id));
        if (!a)
            a = window->findChild<QAction*>(QLatin1String(id));
        EXPECT_TRUE(a) << id;
        return a;
    }

    void trigger(const char* id, bool acceptDialog)
    {
        QAction* a = action(id);
        ASSERT_TRUE(a);
        window->updateActionStates();
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->accept();
        });
        if (acceptDialog)
            answer.start(20);
        a->trigger();
    }

    // A white document of two layers with ink in both, saved under its name
    // so that the next save is the fast one.
    WidgetCanvas* inkedCanvas()
    {
        for (QMdiSubWindow* sub : area().subWindowList())
            delete sub;
        WidgetCanvas* canvas = addCanvas(kSide, kSide);
        canvas->setReady(true);
        canvas->parentWidget()->resize(kSide * 3, kSide * 3);
        CMangaDoc& doc = *canvas->document();
        doc.setCheckerBackground(false);
        doc.setBackgroundColor(0xFFFFFFFFu);
        canvas->zoom100();
        canvas->onUpdateDirty();
        int pos = 0;
        EXPECT_NE(doc.addLayer32(pos, true, false), nullptr);
        doc.setCurrentLayer(pos);
        for (int i = 0; i < doc.layerCount(); ++i) {
            CMangaLayer& layer = *doc.layerAt(i);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    if (i == 0 ? (x >= 10 && x < 80 && std::abs(x - y) < 6) : (x >= 30 && x < 60 && y >= 20 && y < 70))
                        layer.grid32.setPixel(x, y, i == 0 ? 0xFF203040u : 0xFF40A020u);
            refreshLayerRebuild(canvas->core()->view()->historyView(), &layer);
        }
        EXPECT_TRUE(canvas->saveDocument(file, true, true));
        window->mangaUpdate(update_flag::LAYER | update_flag::NAVI_R | update_flag::CHILD);
        return canvas;
    }

    // The checks after one run; a description of the first fault, empty
    // when the run left everything as the rule says.
    std::string checkAfter(WidgetCanvas* canvas, const DocCopy& before, uint32_t serialBefore,
                           int countBefore, bool hit, const QStringList& shown, int lastWordBefore)
    {
        if (lastWord() != lastWordBefore)
            return "memory that ran out reached the application's last catch, through Qt's frames";
        CMangaDoc& doc = *canvas->document();
        CMangaUndo& history = *canvas->core()->history();
        test::TDocCompareOptions withCurrent;
        withCurrent.currentLayer = true;
        const std::string unchanged = test::compareDocuments(before.doc, doc, withCurrent);
        const bool recorded = history.serial() != serialBefore;
        if (!unchanged.empty() && !recorded)
            return "the document changed without an undo record: " + unchanged;
        if (recorded && history.count() != countBefore + 1 && history.count() != countBefore)
            return "more than one record";
        if (recorded && !doc.isModified())
            return "a recorded change left no modified mark";
        int warnings = 0;
        for (const QString& text : shown)
            warnings += text.contains(QStringLiteral("Memory")) ? 1 : 0;
        if (warnings != shown.size())
            return "a box other than the memory warning: " + shown.join(QStringLiteral(" | ")).toStdString();
        if (warnings > 1)
            return "the painter was told " + std::to_string(warnings) + " times: " + shown.join(QStringLiteral(" | ")).toStdString();
        if (hit && unchanged.empty() && warnings == 0)
            return "memory ran out, nothing was done and nothing was said";

        // The painter closes the warning.
        if (warnings == 1)
            redrawAfterMemoryWarning();
        QCoreApplication::processEvents();
        // The list shows the document's rows from where it is scrolled to,
        // as many as its picture holds, each named as the document names it.
        LayerListWidget* list = window->docks()->layerPanel()->list();
        const CLayerListView& listed = list->view();
        std::vector<CMangaLayer*> rows;
        std::vector<int> indices;
        doc.shownRows(rows, indices);
        std::vector<std::wstring> expected;
        const int rh = CLayerListView::rowHeight();
        for (int i = 0; i < int(indices.size()); ++i) {
            const int y = i * rh - listed.scrollValue();
            if (y + rh > 0 && y < listed.image().height)
                expected.push_back(layerRowText(doc, indices[indices.size() - 1 - size_t(i)]));
        }
        std::vector<std::wstring> named;
        for (const TLayerRowLabel& label : listed.labels())
            named.push_back(label.text);
        if (named != expected)
            return "the layer panel shows " + std::to_string(named.size()) + " rows where the document gives "
                   + std::to_string(expected.size());

        std::string where;
        const std::vector<uint32_t> screen = mwtest::shown(canvas);
        const int off = mwtest::differing(screen, mwtest::flattened(doc), doc.width(), where);
        if (off != 0)
            return "the canvas does not show the document at " + std::to_string(off) + " pixels, first "
                   + where;

        // The fast save writes what the document holds, what the screen
        // shows and what a Save As of the same document writes.
        if (!canvas->saveDocument(file, false, false))
            return "the fast save failed";
        if (!canvas->saveDocument(savedAs, true, false))
            return "the Save As failed";
        TPartsBundle parts, partsAs;
        CMangaDoc read(&parts), readAs(&partsAs);
        TKvpLoadParam load, loadAs;
        if (!openKvp(read, file.toStdWString(), load, nullptr))
            return "the fast-saved file does not open";
        if (!openKvp(readAs, savedAs.toStdWString(), loadAs, nullptr))
            return "the file saved as does not open";
        const std::string saved = test::compareDocuments(doc, read, test::TDocCompareOptions());
        if (!saved.empty())
            return "the fast-saved file differs from the document: " + saved;
        const std::string asSaved = test::compareDocuments(readAs, read, test::TDocCompareOptions());
        if (!asSaved.empty())
            return "the fast-saved file differs from the one saved as: " + asSaved;
        const int offRead = mwtest::differing(screen, mwtest::flattened(read), read.width(), where);
        if (offRead != 0)
            return "the fast-saved file does not show what the canvas shows at " + std::to_string(offRead)
                   + " pixels, first " + where;

        // Undo takes a recorded change back.
        if (recorded && !unchanged.empty()) {
            trigger("action_EditUndo", false);
            const std::string undone = test::compareDocuments(before.doc, doc, test::TDocCompareOptions());
            if (!undone.empty())
                return "undo did not take the change back: " + undone;
        }
        return {};
    }

    // act run with memory running out after 0, 1, 2, ... allocations (every
    // count up to everyCountTo) on a fresh document that setup prepared,
    // each run checked as checkAfter says, until act runs with no failure.
    void runFailing(const char* name, TFailKind kind, long everyCountTo, const std::function<void()>& setup,
                    const std::function<void(long after)>& act)
    {
        bool finished = false;
        int faults = 0;
        // Every count at first, where a command takes its first steps; then
        // counts further apart, up to a command of many thousand allocations.
        for (long after = 0; !finished && after < 200000 && faults < 3;
             after += after < everyCountTo ? 1 : after / 16) {
            WidgetCanvas* canvas = inkedCanvas();
            setup();
            window->endFloating();
            window->mangaUpdate(update_flag::LAYER | update_flag::NAVI_R | update_flag::CHILD);
            QCoreApplication::processEvents();
            const DocCopy before(*canvas->document());
            const uint32_t serial = canvas->core()->history()->serial();
            const int count = canvas->core()->history()->count();
            uitest::MessageRecorder messages;
            const int lastWordBefore = lastWord();
            act(after);
            window->endFloating();
            finished = !g_failing.hit;
            canvas = window->currentCanvas();
            if (!canvas) {
                ADD_FAILURE() << name << ", failing after " << after << ": no canvas window";
                return;
            }
            if (finished && canvas->core()->history()->serial() == serial)
                ADD_FAILURE() << name << ": ran without running out and recorded nothing";
            const std::string fault =
                checkAfter(canvas, before, serial, count, g_failing.hit, messages.texts, lastWordBefore);
            if (!fault.empty()) {
                ++faults;
                ADD_FAILURE() << name << (kind == kOperatorNew ? ", operator new" : ", image allocations")
                              << " failing after " << after << ": " << fault;
            }
        }
        EXPECT_TRUE(finished) << name << ": never ran without running out";
    }

    // Events that memory ran out in and that only the application's last
    // catch ended.
    static int lastWord()
    {
        const auto* app = dynamic_cast<TabletApplication*>(QCoreApplication::instance());
        return app ? app->eventsOutOfMemory() : 0;
    }

    void tablet(WidgetCanvas* canvas, QEvent::Type type, double x, double y, double pressure)
    {
        const TPointD s = canvas->core()->view()->canvasToScreen(x, y);
        const QPointF at(s.x, s.y);
        QTabletEvent event(type, at, canvas->mapToGlobal(at.toPoint()), QTabletEvent::Stylus, QTabletEvent::Pen,
                           pressure, 0, 0, 0, 0, 0, Qt::NoModifier, 1,
                           type == QEvent::TabletRelease ? Qt::LeftButton : Qt::NoButton,
                           type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
        QApplication::sendEvent(canvas, &event);
    }

    // A pen stroke across both inked layers' ink, as the tablet sends it.
    void penStroke(WidgetCanvas* canvas)
    {
        tablet(canvas, QEvent::TabletPress, 8, 80, 0.8);
        for (int x = 8; x <= 88; x += 4)
            tablet(canvas, QEvent::TabletMove, x, 80 - x * 0.6, 0.8);
        tablet(canvas, QEvent::TabletMove, 88, 27, 0.0);
        tablet(canvas, QEvent::TabletRelease, 88, 27, 0.0);
    }

    void key(int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &release);
    }

    void runTable(const TTableCase& c, TFailKind kind, long everyCountTo)
    {
        const TActionRow* row = c.road == kMenuRow ? findActionRow(c.row) : nullptr;
        ASSERT_TRUE(c.road != kMenuRow || (row && row->run)) << c.row;
        TActionRow failing = row ? *row : TActionRow();
        failing.run = &failingRun;
        const auto setup = [&] {
            for (const char* id : c.setup)
                trigger(id, c.acceptDialog);
        };
        runFailing(c.name, kind, everyCountTo, setup, [&](long after) {
            WidgetCanvas* canvas = window->currentCanvas();
            switch (c.road) {
            case kMenuRow: {
                g_failing.kind = kind;
                g_failing.after = after;
                g_failing.row = row;
                const CDialogAnswer answer(c.acceptDialog, c.typedWidth);
                window->updateActionStates();
                (void)runCommandRow(*window, failing, false);
                break;
            }
            case kPenStroke:
                arm(kind, after);
                penStroke(canvas);
                disarm();
                // As the painter's pen moves on: a settle that met the
                // shortage again is tried at the next event.
                tablet(canvas, QEvent::TabletMove, 50, 50, 0.0);
                break;
            case kTransformEnter: {
                // Begun and turned with memory; Enter commits it without.
                window->selectionTransform(kSelectTransformFree);
                CTransformState* box = canvas->core()->view()->transformState();
                ASSERT_TRUE(box && box->isActive());
                double cx = 0, cy = 0;
                box->cornersCentroid(cx, cy);
                box->rotateCorners(cx, cy, 0.3);
                box->translateAll(7, 3);
                canvas->onUpdateDirty();
                arm(kind, after);
                key(Qt::Key_Return);
                disarm();
                if (box->isActive())
                    ADD_FAILURE() << c.name << ", failing after " << after << ": the box is still open";
                break;
            }
            case kLayerListEye: {
                LayerListWidget* list = window->docks()->layerPanel()->list();
                const int rh = CLayerListView::rowHeight();
                const QPoint eye(CLayerListView::rowIndent(*canvas->document(), 0) + CLayerListView::eyeWidth() / 2,
                                 rh + rh / 2 - list->view().scrollValue());
                arm(kind, after);
                QTest::mousePress(list, Qt::LeftButton, Qt::NoModifier, eye);
                QTest::mouseRelease(list, Qt::LeftButton, Qt::NoModifier, eye);
                disarm();
                break;
            }
            }
        });
    }

    QString file;
    QString savedAs;
};

const TTableCase kCases[] = {
    {"erase through", {"action_SelectAll"}, "action_LayerClearThrough"},
    {"paste", {"action_SelectAll", "action_EditCopy", "action_SelectDeselect"}, "action_EditPaste"},
    {"layer add", {}, "action_LayerAdd32"},
    {"duplicate", {}, "action_LayerDuplicate"},
    {"merge", {}, "action_LayerMerge"},
    {"filter", {}, "action_FilterNegaPosi"},
    {"transform", {}, "action_LayerHorizontally"},
    {"canvas rotation", {}, "action_EditRotateLeft"},
};

// The commands behind a dialog, the pen, a key or the layer list: many
// thousand allocations each, so after the first steps their counts go
// further apart sooner, and they are tests of their own, which CTest runs
// beside the menu rows'.
const TTableCase kRoadCases[] = {
    {"canvas size", {}, "action_EditResize", true, 120, kMenuRow},
    {"image size", {}, "action_EditResolution", true, 72, kMenuRow},
    {"pen stroke", {}, nullptr, false, 0, kPenStroke},
    {"free transform", {"action_SelectAll"}, nullptr, false, 0, kTransformEnter},
    {"layer list eye", {}, nullptr, false, 0, kLayerListEye},
};

class CommandMemoryRoads : public CommandMemoryTable {};

constexpr long kEveryCount = 128;
constexpr long kEveryCountOnRoads = 32;

TEST_F(CommandMemoryTable, OperatorNewFailingAfterEachCount)
{
    for (const TTableCase& c : kCases)
        runTable(c, kOperatorNew, kEveryCount);
}

TEST_F(CommandMemoryTable, ImageAllocationsFailingAfterEachCount)
{
    for (const TTableCase& c : kCases)
        runTable(c, kImageAlloc, kEveryCount);
}

TEST_F(CommandMemoryRoads, OperatorNewFailingOnEveryRoad)
{
    for (const TTableCase& c : kRoadCases)
        runTable(c, kOperatorNew, kEveryCountOnRoads);
}

TEST_F(CommandMemoryRoads, ImageAllocationsFailingOnEveryRoad)
{
    for (const TTableCase& c : kRoadCases)
        if (c.imageAllocations)
            runTable(c, kImageAlloc, kEveryCountOnRoads);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
