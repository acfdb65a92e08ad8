// The central document area: its strips in order, files dropped on it,
// double clicks on its empty background, the timeline strip's picture.
#include "support/offscreen_application.h"

#include "ui/canvas/central_document_hooks.h"
#include "ui/canvas/widget_central.h"
#include "ui/widgets/widget_processing.h"
#include "ui/canvas/widget_timeline.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/logs/dialog_debug.h"

#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QScrollBar>

namespace {

// Records what the drop and double-click handlers ask for instead of opening anything. Slots and
// the canvas flag change with each successful open, so a handler that asks again between files
// sees the new state.
class FakeHooks : public CentralDocumentHooks {
public:
    int freeSlots = 32;
    bool canvas = false;
    QStringList opened;
    QStringList refused; // handed on with every slot in use (the real open says so)
    int dialogs = 0;
    int relayouts = 0;

    bool hasFreeSlot() override { return freeSlots > 0; }
    bool hasCurrentCanvas() override { return canvas; }
    // A call with no slot left is noted in refused and changes nothing else. A successful one uses
    // up a slot and makes hasCurrentCanvas() true from then on.
    void openFileByExtension(const QString& path, bool remember) override
    {
        EXPECT_TRUE(remember);
        if (freeSlots <= 0) {
            refused << path;
            return;
        }
        opened << path;
        --freeSlots;
        canvas = true;
    }
    void openFileDialog() override { ++dialogs; }
    void relayoutCurrentCanvas() override { ++relayouts; }
};

// Qt hands a drop only to the target of a drag in progress, so the test calls
// the handler itself.
class DroppableCentral : public WidgetCentral {
public:
    using WidgetCentral::WidgetCentral;
    using WidgetCentral::dropEvent;
};

class CentralTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no widget is built without an
        // application object.
        ASSERT_TRUE(vemo::test::offscreenApplication());
        central = std::make_unique<DroppableCentral>(&hooks);
        central->show();
    }

    // The event only borrows the data, so the caller still has to delete it. The handler has
    // finished by the time this returns, and the hooks can be read at once.
    void drop(QMimeData* data)
    {
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        central->dropEvent(&event);
    }

    void doubleClick()
    {
        // The event goes straight to the central widget. Qt does no hit test on the way, so the
        // position never hands the click to the document area lying above the background.
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(central.get(), &event);
    }

    // Declared before central and therefore destroyed after it: the widget keeps a pointer to
    // these hooks.
    FakeHooks hooks;
    std::unique_ptr<DroppableCentral> central;
};

TEST_F(CentralTest, DocumentsAboveTheHiddenStripsInTheirOrder)
{
    auto* transform = new QWidget;
    auto* mesh = new QWidget;
    central->installTransformStrips(transform, mesh);
    QLayout* layout = central->layout();
    // Fatal, because itemAt() gives null past the end and the loop below dereferences it.
    ASSERT_EQ(layout->count(), 5);
    const QWidget* order[] = {central->mdiArea(), central->processing(), transform, mesh, central->timeline()};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(layout->itemAt(i)->widget(), order[i]) << i;
    // Starts at 1 since the document area itself stays visible; the four strips below it begin
    // hidden.
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(order[i]->isHidden()) << i;
    EXPECT_EQ(central->mdiArea()->viewMode(), QMdiArea::TabbedView);
    EXPECT_TRUE(central->acceptDrops());
    EXPECT_EQ(WidgetProcessing::current(), central->processing());
}

TEST_F(CentralTest, DroppedFilesOpenWhileSlotsAreFreeAndTheFirstOneLeftOverIsRefusedAloud)
{
    // With one slot, the first file takes it, the second is still handed on so that the refusal is
    // heard, and the third is never handed on. That is why refused holds one path, not two.
    hooks.freeSlots = 1; // 31 documents open already
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/a/ä.kvp")), QUrl::fromLocalFile(QStringLiteral("/b.psd")),
                   QUrl::fromLocalFile(QStringLiteral("/c.png"))});
    drop(data);
    EXPECT_EQ(hooks.opened, QStringList{QStringLiteral("/a/ä.kvp")});
    EXPECT_EQ(hooks.refused, QStringList{QStringLiteral("/b.psd")});
    // One relayout for the whole drop, although two files were handed on.
    EXPECT_EQ(hooks.relayouts, 1);
    delete data;
}

TEST_F(CentralTest, OnlyLocalFilesOfADropOpen)
{
    auto* data = new QMimeData;
    // Another program's list: addresses elsewhere, a file of another host,
    // a name without a place and a path cut by a NUL name no file to open.
    data->setData(QStringLiteral("text/uri-list"),
                  "https://elsewhere.test/x.kvp\r\nfile:relative.png\r\nfile:///tmp/a%00.kvp\r\n"
                  "smb://host/share/y.psd\r\nfile://host/tmp/d.png\r\nfile:///tmp/c.png\r\n");
    drop(data);
    // Qt's isLocalFile() looks only at the scheme, so it would also accept the relative name and
    // the file on another host. This expectation needs stricter checks than that. With 32 slots
    // free, nothing is left out for want of room.
    EXPECT_EQ(hooks.opened, QStringList{QStringLiteral("/tmp/c.png")});
    delete data;
}

TEST_F(CentralTest, EachDroppedAddressAndTheFileItNamesGoToTheDebugLog)
{
    openDebugLog();
    debugLogWindow()->addLogCheck()->setChecked(true);
    // Line numbers are taken relative to this count, so lines already in the log do not matter.
    const int first = debugLogLineCount();
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), "file:///tmp/a%20b.kvp\r\nhttps://elsewhere.test/x.kvp\r\n");
    drop(data);
    const QString text = debugLogWindow()->log()->toPlainText();
    // Each address writes two lines, its own path and then the local file it names. The first
    // gives "/tmp/a b.kvp" twice, with %20 decoded; the second gives "/x.kvp" and then an empty
    // line, four in all.
    for (const QString& line : {QStringLiteral("[%1] /tmp/a b.kvp").arg(first), QStringLiteral("[%1] /tmp/a b.kvp").arg(first + 1),
                                QStringLiteral("[%1] /x.kvp").arg(first + 2)})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    EXPECT_EQ(debugLogLineCount(), first + 4); // the address elsewhere names no file here: an empty line
    EXPECT_EQ(hooks.opened, QStringList{QStringLiteral("/tmp/a b.kvp")});
    // The log window does not belong to the fixture, so it is removed here rather than left
    // standing for later tests.
    delete debugLogWindow();
    delete data;
}

TEST_F(CentralTest, DropWithoutFilesIsIgnored)
{
    auto* data = new QMimeData;
    data->setText(QStringLiteral("some text"));
    drop(data);
    EXPECT_TRUE(hooks.opened.isEmpty());
    // The relayout depends on the drop carrying files; plain text must not trigger it.
    EXPECT_EQ(hooks.relayouts, 0);
    delete data;
}

TEST_F(CentralTest, DoubleClickOpensTheDialogOnlyWithoutACanvas)
{
    doubleClick();
    EXPECT_EQ(hooks.dialogs, 1);
    // Set by hand, because the fake dialog only counts and opens nothing. The second double click
    // must then leave the count at 1.
    hooks.canvas = true;
    doubleClick();
    EXPECT_EQ(hooks.dialogs, 1);
}

TEST(Timeline, DarkBandWithAWhiteSquareAndADisabledScrollBar)
{
    ASSERT_TRUE(vemo::test::offscreenApplication());
    WidgetTimeline timeline;
    timeline.resize(300, 60);
    // Qt puts off the resize event of a hidden widget until it is shown, so the picture is read
    // only after this.
    timeline.show();
    const QImage& view = timeline.view();
    ASSERT_EQ(view.size(), QSize(300, 60));
    // At a height of 60 the white square covers columns 0 to 59. This pixel is its bottom right
    // corner, and x = 60 is the first dark column.
    EXPECT_EQ(view.pixel(59, 59), qRgb(255, 255, 255));
    EXPECT_EQ(view.pixel(60, 0), qRgb(64, 64, 64));
    EXPECT_EQ(view.pixel(299, 59), qRgb(64, 64, 64));
    const QScrollBar* bar = timeline.findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isEnabled());
    // The bar takes the lowest 20 pixels over the full width: 40 + 20 = 60.
    EXPECT_EQ(bar->geometry(), QRect(0, 40, 300, 20));
    EXPECT_EQ(timeline.sizeHint().height(), 200);
}

} // namespace
