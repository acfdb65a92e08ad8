// The filter dialogs' frame: previews wait for the values to rest, run once
// per rest, and never run while the apply works; the timer ticks only while
// it has work.
#include "ui/dialogs/filter_frame/filter_dialog_frame.h"

#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtWidgets/QWidget>

using namespace vemo;

namespace {

class CountingDialog : public FilterDialogFrame {
public:
    CountingDialog(TDialogPlace& place, int quietMs, QWidget* over = nullptr)
        : FilterDialogFrame(place, TFilterFrameTiming{5, quietMs}, over)
    {
        finishConstruction();
    }
    void change() { valueChanged(); }
    void startWork(int count)
    {
        stepsWanted = count;
        keepTicking();
    }

    int previews = 0;
    int steps = 0, stepsWanted = 0;
    bool allowed = true;
    int applies = 0;
    int previewsDuringApply = 0;
    bool changeDuringApply = false;

protected:
    void runPreview() override
    {
        ++previews;
        if (applying)
            ++previewsDuringApply;
    }
    void runApply() override
    {
        applying = true;
        ++applies;
        if (changeDuringApply)
            valueChanged();
        // A long filter whose progress report processes events.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 60)
            QCoreApplication::processEvents();
        applying = false;
    }

    bool previewAllowed() const override { return allowed; }
    bool hasTickWork() const override { return steps < stepsWanted; }
    void tickWork() override { ++steps; }

private:
    bool applying = false;
};

TEST(FilterDialogFrame, ManyChangesGiveOnePreviewOnceTheValuesRest)
{
    uitest::application();
    TDialogPlace place;
    CountingDialog dialog(place, 0);
    dialog.show();
    EXPECT_FALSE(dialog.isTimerRunning()) << "an untouched dialog wakes nobody";
    for (int i = 0; i < 5; ++i)
        dialog.change();
    ASSERT_TRUE(dialog.isTimerRunning());
    QElapsedTimer limit; // a bound for a broken timer, not a measurement
    limit.start();
    while (dialog.previews == 0 && limit.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(dialog.previews, 1);
    EXPECT_FALSE(dialog.previewPending());
    EXPECT_FALSE(dialog.isTimerRunning()) << "the timer ticks on with nothing to do";
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 40)
        QCoreApplication::processEvents();
    EXPECT_EQ(dialog.previews, 1) << "nothing changed since";
}

TEST(FilterDialogFrame, NoPreviewBeforeTheQuietTime)
{
    uitest::application();
    TDialogPlace place;
    CountingDialog dialog(place, 3600 * 1000);
    dialog.show();
    dialog.change();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 40)
        QCoreApplication::processEvents();
    EXPECT_EQ(dialog.previews, 0);
    EXPECT_TRUE(dialog.previewPending());
    dialog.previewNow();
    EXPECT_EQ(dialog.previews, 1);
}

// The dialog's own steps keep the timer going until they are done; a
// preview held back (an unchecked box) stays pending without a timer.
TEST(FilterDialogFrame, TheTimerTicksOnlyWhileItHasWork)
{
    uitest::application();
    TDialogPlace place;
    CountingDialog dialog(place, 0);
    dialog.show();
    dialog.startWork(3);
    ASSERT_TRUE(dialog.isTimerRunning());
    QElapsedTimer limit; // a bound for a broken timer, not a measurement
    limit.start();
    while (dialog.isTimerRunning() && limit.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(dialog.steps, 3);
    EXPECT_FALSE(dialog.isTimerRunning());

    dialog.allowed = false;
    dialog.change();
    EXPECT_FALSE(dialog.isTimerRunning());
    EXPECT_TRUE(dialog.previewPending());
    dialog.allowed = true;
    dialog.change();
    limit.restart();
    while (dialog.previews == 0 && limit.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    EXPECT_EQ(dialog.previews, 1);
}

TEST(FilterDialogFrame, TheApplyStopsThePreviewTimer)
{
    uitest::application();
    TDialogPlace place;
    CountingDialog dialog(place, 0);
    dialog.show();
    dialog.changeDuringApply = true; // a value changed just before OK
    dialog.apply();
    EXPECT_EQ(dialog.applies, 1);
    EXPECT_EQ(dialog.previewsDuringApply, 0);
    EXPECT_FALSE(dialog.isTimerRunning());
}

TEST(FilterDialogFrame, FirstOpeningCentredLaterOnesWhereItWasHidden)
{
    uitest::application();
    QWidget main;
    main.setGeometry(100, 100, 801, 601);
    TDialogPlace place;
    {
        CountingDialog dialog(place, 50, &main);
        dialog.resize(201, 101);
        dialog.show();
        EXPECT_EQ(dialog.pos(), QPoint(500 - 100, 400 - 50));
        dialog.move(30, 40);
        dialog.hide();
        EXPECT_FALSE(dialog.isTimerRunning());
    }
    ASSERT_TRUE(place.stored);
    CountingDialog again(place, 50, &main);
    again.show();
    EXPECT_EQ(again.pos(), place.position);
}

} // namespace
