/*
 * Checks that nested long operations hand cursors back in reverse order and that the begin and end
 * hooks fire with the scope object. The override cursor and the hooks outlive a test, so both
 * tests undo what they set.
 */
#include "core/long_operation.h"

#include "support/offscreen_gui_application.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

namespace {

// A uint8_t flag can never be -1, so this value means no begin hook has run.
int g_lastFlag = -1;
int g_ends = 0;

Qt::CursorShape shown()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::ArrowCursor;
}

TEST(LongOperation, EndShowsTheCursorShownBeforeItsBeginAlsoWhenNested)
{
    ASSERT_NE(vemo::test::offscreenGuiApplication("test_core"), nullptr);
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    vemo::beginLongOperation(0);
    EXPECT_EQ(shown(), Qt::WaitCursor);
    vemo::beginLongOperation(1);
    vemo::endLongOperation();
    EXPECT_EQ(shown(), Qt::WaitCursor); // the outer operation still runs
    vemo::endLongOperation();
    EXPECT_EQ(shown(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
}

TEST(LongOperation, HooksGetTheLowByteOfTheFlagAndNoneIsSetAtStart)
{
    EXPECT_EQ(vemo::progressHook(), nullptr);
    vemo::idleHook(); // no hook: nothing happens
    vemo::setBeginHook([](uint8_t flag) { g_lastFlag = flag; });
    vemo::setEndHook([] { ++g_ends; });
    {
        // 0x101 is 257; its low byte is 0x01, so the hook receives 1.
        vemo::CLongOperationScope op(0x101);
        EXPECT_EQ(g_lastFlag, 1);
    }
    EXPECT_EQ(g_ends, 1);
    vemo::setBeginHook(nullptr);
    vemo::setEndHook(nullptr);
}

} // namespace
