/*
 * Checks the key history, the exact-set modifier queries that read it, and the system key state
 * seen through a replaceable fake. The history tests feed press and release events, some with
 * explicit times, and read back the held set, the ring slots and the tap duration. The modifier
 * tests attach a history by pointer and ask the queries about its current set, with the tool
 * state's override number as a second input. Escape and the all-keys-up check bypass the history
 * and read the fake, which stands in for the system only while it is in scope.
 */
#include "canvas/modifier_keys.h"

#include "_manga/tool_state.h"
#include "core/key_state.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {

namespace {

using vemo::CKeyHistory;
using vemo::CModifierKeys;

// Windows virtual-key codes. Letter codes equal the upper-case characters, so 65 here and 'A'
// further down are the same key.
constexpr int kShift = 16, kCtrl = 17, kAlt = 18, kEsc = 27, kNonConvert = 29, kSpace = 32,
              kA = 65, kZ = 90;

// The return value tells whether the event changed the held set. A rejected repeat or stray
// release also leaves position() alone, so such events use up no ring slot.
TEST(KeyHistory, RepeatedPressIsHeldOnceAndOneReleaseEmptiesIt)
{
    CKeyHistory h;
    EXPECT_TRUE(h.keyDown(kShift));
    EXPECT_FALSE(h.keyDown(kShift)); // auto-repeat
    EXPECT_EQ(h.heldKeys(), std::vector<int>{kShift});
    EXPECT_EQ(h.position(), 1);

    EXPECT_FALSE(h.keyUp(kA)); // never pressed: nothing recorded
    EXPECT_EQ(h.position(), 1);
    EXPECT_TRUE(h.keyUp(kShift));
    EXPECT_TRUE(h.noKeysHeld());
    EXPECT_FALSE(h.keyUp(kShift));
}

TEST(KeyHistory, ReleaseKeepsTheOrderOfTheOtherKeys)
{
    CKeyHistory h;
    h.keyDown(kShift);
    h.keyDown(kA);
    h.keyDown(kCtrl);
    h.keyUp(kShift);
    EXPECT_EQ(h.heldKeys(), (std::vector<int>{kA, kCtrl}));
    h.keyUp(kCtrl);
    EXPECT_TRUE(h.isOnlyKey(kA));
    EXPECT_TRUE(h.heldEquals({kA}));
    h.keyDown(kShift);
    // The held order is now A, Shift, so this match shows that heldEquals ignores order. The next
    // two lines show that it takes neither a subset nor a superset of the held keys.
    EXPECT_TRUE(h.heldEquals({kShift, kA}));
    EXPECT_FALSE(h.heldEquals({kShift}));
    EXPECT_FALSE(h.heldEquals({kShift, kA, kCtrl}));
}

// A tap counts only when the release directly follows the press of the same key in the event
// sequence. While the key is still down there is no duration to give.
TEST(KeyHistory, TapIsThePressAndReleaseOfOneKeyInARow)
{
    CKeyHistory h;
    uint32_t ms = 0;
    h.keyDownAt(kNonConvert, 1000);
    EXPECT_FALSE(h.tapDuration(kNonConvert, ms));
    h.keyUpAt(kNonConvert, 1150);
    ASSERT_TRUE(h.tapDuration(kNonConvert, ms));
    EXPECT_EQ(ms, 150u);
    EXPECT_FALSE(h.tapDuration(kSpace, ms));

    // Another key between press and release.
    h.keyDownAt(kNonConvert, 2000);
    h.keyDownAt(kShift, 2010);
    h.keyUpAt(kNonConvert, 2050);
    EXPECT_FALSE(h.tapDuration(kNonConvert, ms));

    // The clock wraps between press and release.
    CKeyHistory w;
    // Unsigned subtraction carries over the wrap: the press is 16 ticks before zero and the
    // release 16 after it, so 0x10 - 0xFFFFFFF0 gives 0x20, or 32.
    w.keyDownAt(kNonConvert, 0xFFFFFFF0u);
    w.keyUpAt(kNonConvert, 0x10u);
    ASSERT_TRUE(w.tapDuration(kNonConvert, ms));
    EXPECT_EQ(ms, 0x20u);
}

TEST(KeyHistory, ClearStartsAtSlotZeroWithAnEmptyCurrentSet)
{
    CKeyHistory h;
    h.keyDown(kSpace);
    h.keyDown(kAlt);
    h.clear();
    EXPECT_TRUE(h.noKeysHeld()); // slot 63's set, emptied
    // slotAt counts back from the newest slot, which is the one before position(). At position 0
    // that wraps to 63, so the set there is the current one and must be empty after a clear.
    EXPECT_EQ(h.slotAt(0), 63);
    h.keyDown(kCtrl);
    EXPECT_EQ(h.slotAt(0), 0);
    EXPECT_TRUE(h.isOnlyKey(kCtrl));
    EXPECT_EQ(h.eventAt(0).key, kCtrl);
    EXPECT_TRUE(h.eventAt(0).down);
}

TEST(KeyHistory, RingWrapsAndTheNewestSetStaysRight)
{
    CKeyHistory h;
    // 64 events fill the ring; the 65th overwrites slot 0.
    for (int i = 0; i < 32; ++i) {
        h.keyDownAt(kA, uint32_t(i));
        h.keyUpAt(kA, uint32_t(i));
    }
    // 32 rounds of two events make 64, so the write position is back at 0.
    EXPECT_EQ(h.position(), 0);
    h.keyDownAt(kZ, 99);
    EXPECT_EQ(h.slotAt(0), 0);
    // Slot 0 held the set {A} from the first press. Only Z may be seen now, so the new set must be
    // built from the newest slot, 63, and not from what the overwritten slot contained.
    EXPECT_TRUE(h.isOnlyKey(kZ));
    EXPECT_EQ(h.eventAt(1).key, kA);
    EXPECT_FALSE(h.eventAt(1).down);
    EXPECT_TRUE(h.setAt(1).empty());
}

// Held keys and override against every query. Columns of `expect`, in order:
// ShiftOrOverride, CtrlOrOverride, ShiftCtrlOrOverride, ShiftDown (plain),
// NotShiftOrCtrl, NoneOrShift, ShiftDown2, CtrlDown, AltDown, SpaceDown,
// ADown, ZDown, AltShift, AltCtrl, SpaceCtrl, SpaceCtrlAlt, RotateKeys.
struct TModifierCase {
    std::vector<int> held;
    // 0 is no override, 1 acts as Shift, 2 as Ctrl and 3 as both.
    int override;
    const char* expect;
};

std::string answers(const CModifierKeys& m, const vemo::CToolState& t)
{
    // The order here must match the columns of the expected strings; a query added in one place
    // needs its column in every row.
    const bool v[] = {
        m.isShiftOrOverride(t), m.isCtrlOrOverride(t), m.isShiftCtrlOrOverride(t),
        m.isShiftDown(t),       m.isNotShiftOrCtrl(t), m.isNoneOrShift(),
        m.isShiftDown2(),       m.isCtrlDown(),        m.isAltDown(),
        m.isSpaceDown(),        m.isADown(),           m.isZDown(),
        m.isAltShiftDown(),     m.isAltCtrlDown(),     m.isSpaceCtrlDown(),
        m.isSpaceCtrlAltDown(), m.isRotateKeys(),
    };
    std::string s;
    for (bool b : v)
        s += b ? '1' : '0';
    return s;
}

TEST(ModifierKeys, EachQueryNeedsItsExactSet)
{
    // Reading a row: {kShift} has ones in columns 1, 4, 6 and 7, so isShiftOrOverride,
    // isShiftDown, isNoneOrShift and isShiftDown2 answer true. Column 4, isShiftDown with the tool
    // state, is also true for no keys, for Ctrl, for Shift with Ctrl and in the override rows, so
    // it can't be read by its name.
    const TModifierCase cases[] = {
        //                                   SCBPNnSCASAZacsxR
        {{}, 0, /*                        */ "00011100000000000"},
        {{kShift}, 0, /*                  */ "10010110000000000"},
        {{kCtrl}, 0, /*                   */ "01010001000000000"},
        {{kShift, kCtrl}, 0, /*           */ "00110000000000000"},
        {{kCtrl, kShift}, 0, /*           */ "00110000000000000"},
        {{kShift, kA}, 0, /*              */ "00001000000000000"},
        {{kA}, 0, /*                      */ "00001000001000000"},
        {{kZ}, 0, /*                      */ "00001000000100000"},
        {{kAlt}, 0, /*                    */ "00001000100000000"},
        {{kSpace}, 0, /*                  */ "00001000010000000"},
        {{kSpace, kShift}, 0, /*          */ "00001000000000001"},
        {{kSpace, kAlt}, 0, /*            */ "00001000000000001"},
        {{kNonConvert}, 0, /*             */ "00001000000000001"},
        {{kAlt, kShift}, 0, /*            */ "00001000000010000"},
        {{kAlt, kCtrl}, 0, /*             */ "00001000000001000"},
        {{kSpace, kCtrl}, 0, /*           */ "00001000000000100"},
        {{kSpace, kCtrl, kAlt}, 0, /*     */ "00001000000000010"},
        {{kShift, kCtrl, kAlt}, 0, /*     */ "00001000000000000"},
        // The override stands in for the keys in the queries that take it.
        {{}, 1, /*                        */ "10010100000000000"},
        {{}, 2, /*                        */ "01010100000000000"},
        {{}, 3, /*                        */ "00110100000000000"},
        {{kSpace}, 1, /*                  */ "10010000010000000"},
    };
    for (const TModifierCase& c : cases) {
        // A fresh history for each row, so the keys are held in exactly the order listed and
        // nothing is left over from the row before.
        CKeyHistory h;
        for (int k : c.held)
            h.keyDown(k);
        CModifierKeys m;
        m.setTracker(&h);
        vemo::CToolState tools;
        tools.modifierOverride = c.override;
        std::string keys;
        for (int k : c.held)
            keys += std::to_string(k) + " ";
        EXPECT_EQ(answers(m, tools), c.expect) << "held {" << keys << "} override " << c.override;
    }
}

TEST(ModifierKeys, ReleasingOneKeyOfACombinationLeavesTheOther)
{
    CKeyHistory h;
    CModifierKeys m;
    // Here the tracker is attached before the keys go down, in the table test after. Both work
    // because the queries look at the history when asked; the history must therefore outlive its
    // use by m.
    m.setTracker(&h);
    h.keyDown(kSpace);
    h.keyDown(kShift);
    EXPECT_TRUE(m.isRotateKeys());
    EXPECT_FALSE(m.isSpaceDown());
    h.keyUp(kShift);
    EXPECT_TRUE(m.isSpaceDown());
    EXPECT_FALSE(m.isRotateKeys());
}

// Without a tracker the answers equal those of the table's first row, the empty set with no
// override.
TEST(ModifierKeys, NoTrackerReadsAsNoKeyHeld)
{
    CModifierKeys m;
    vemo::CToolState tools;
    EXPECT_TRUE(m.isShiftDown(tools));
    EXPECT_TRUE(m.isNotShiftOrCtrl(tools));
    EXPECT_TRUE(m.isNoneOrShift());
    EXPECT_FALSE(m.isShiftOrOverride(tools));
    EXPECT_FALSE(m.isSpaceDown());
}

TEST(ModifierKeys, EscapeComesFromTheSystemNotTheHistory)
{
    vemo::CFakeKeyState keys;
    CKeyHistory h; // never saw Esc
    EXPECT_FALSE(vemo::isEscapeDown());
    keys.press(kEsc);
    EXPECT_TRUE(vemo::isEscapeDown());
    EXPECT_TRUE(h.noKeysHeld());
    keys.release(kEsc);
    EXPECT_FALSE(vemo::isEscapeDown());
}

TEST(KeyStateProvider, AllKeysUpWatchesTheTrackedKeysOnly)
{
    vemo::CFakeKeyState keys;
    EXPECT_TRUE(vemo::allKeysUp());
    // VK_F1 + 9 is F10, the last function key watched; F11 heads the ignored list below, so the
    // pair pins the boundary.
    const int tracked[] = {'A', 'Z', '0', '9', vemo::VK_F1, vemo::VK_F1 + 9, vemo::VK_BACK,
                           kShift, kCtrl, kAlt, kEsc, kSpace, kNonConvert, vemo::VK_LEFT,
                           vemo::VK_DOWN, vemo::VK_PRIOR, vemo::VK_NEXT, vemo::VK_INSERT,
                           vemo::VK_DELETE, vemo::VK_ADD, vemo::VK_SUBTRACT};
    for (int vk : tracked) {
        keys.press(vk);
        EXPECT_FALSE(vemo::allKeysUp()) << vk;
        keys.release(vk);
    }
    // F11, the Windows key and the numeric-pad digits are not watched.
    const int ignored[] = {vemo::VK_F1 + 10, vemo::VK_LWIN, vemo::VK_NUMPAD0, vemo::VK_HOME};
    for (int vk : ignored) {
        keys.press(vk);
        EXPECT_TRUE(vemo::allKeysUp()) << vk;
        keys.release(vk);
    }
}

TEST(KeyStateProvider, FakesNestAndPutTheirPredecessorBack)
{
    vemo::CFakeKeyState outer;
    outer.press(kSpace);
    {
        // The inner fake starts with no key down and hides the outer one completely, so Space
        // reads as up although the outer fake still has it pressed.
        vemo::CFakeKeyState inner;
        EXPECT_FALSE(vemo::isKeyDown(kSpace));
        inner.press('A');
        EXPECT_TRUE(vemo::isKeyDown('A'));
        // Codes 0 and 256 lie just outside the range of key codes and read as up.
        EXPECT_FALSE(vemo::isKeyDown(0));
        EXPECT_FALSE(vemo::isKeyDown(256));
    }
    // The inner fake has gone out of scope, so the outer one answers again with its own state
    // intact. Fakes must end in the reverse order of their creation, which block scope ensures.
    EXPECT_TRUE(vemo::isKeyDown(kSpace));
    EXPECT_FALSE(vemo::isKeyDown('A'));
}

} // namespace

} // namespace MARROWLARK_UNITY_ID
