// Memory that runs out inside an event handler ends that event alone: the
// application catches it where Qt delivers events, warns once the event loop
// is back, and goes on delivering.
#include "support/unity_id.h"
#include "ui/app/memory_edge.h"
#include "ui/app/tablet_application.h"
#include "ui/document_file_fixtures.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <new>
#include <vector>

namespace MARROWLARK_UNITY_ID {
namespace {

// Throws bad_alloc on every user event while `failing`; counts the others.
class Receiver : public QObject {
public:
    bool failing = true;
    int handled = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (failing)
            throw std::bad_alloc();
        ++handled;
        return true;
    }
};

TEST(ApplicationMemory, AnEventThatRunsOutOfMemoryEndsAloneAndIsToldOnce)
{
    auto* app = dynamic_cast<TabletApplication*>(uitest::application());
    ASSERT_NE(app, nullptr) << "the tests run in the program's own kind of application";
    uitest::MessageRecorder messages;
    QStringList& shown = messages.texts;
    const int ended = app->eventsOutOfMemory();
    Receiver receiver;
    // Sent and posted alike: both go through the application's delivery.
    QEvent sent(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &sent));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
    EXPECT_EQ(app->eventsOutOfMemory(), ended + 3);
    EXPECT_TRUE(shown.isEmpty()) << "the warning waits for the event loop";
    QTest::qWait(50);
    ASSERT_EQ(shown.size(), 1) << "one warning for a run of failed events";
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Memory"))) << shown.first().toStdString();

    // The next events are delivered as ever, and a later failure warns again.
    receiver.failing = false;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
    EXPECT_EQ(receiver.handled, 1);
    receiver.failing = true;
    QEvent again(QEvent::User);
    (void)QCoreApplication::sendEvent(&receiver, &again);
    QTest::qWait(50);
    EXPECT_EQ(shown.size(), 2);
}

// The memory warning is one box while it is open: a run of failures that
// each warn (events, commands, pen events) does not stack boxes the painter
// would have to close one by one; once closed, the next failure warns again.
TEST(ApplicationMemory, TheMemoryWarningIsOneBoxWhileItIsOpen)
{
    uitest::application();
    const auto openBoxes = [] {
        std::vector<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                boxes.push_back(box);
        return boxes;
    };
    const auto closeAll = [&] {
        for (QMessageBox* box : openBoxes())
            box->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    closeAll();
    const int before = vemo::memoryWarningsShown();
    for (int i = 0; i < 5; ++i)
        vemo::warnOutOfMemory(nullptr);
    ASSERT_EQ(openBoxes().size(), 1u);
    EXPECT_TRUE(openBoxes().front()->text().contains(QStringLiteral("Memory")));
    EXPECT_EQ(vemo::memoryWarningsShown(), before + 1);
    closeAll();
    ASSERT_TRUE(openBoxes().empty());
    vemo::warnOutOfMemory(nullptr);
    EXPECT_EQ(openBoxes().size(), 1u);
    EXPECT_EQ(vemo::memoryWarningsShown(), before + 2);
    closeAll();
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
