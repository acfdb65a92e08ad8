// Which keys a canvas holds, and which modifier combination that makes.
//
// CKeyHistory is the canvas controller's own record of key presses and
// releases: the controller feeds it from the canvas window's key events and
// clears it when it resets. Tool decisions ask CModifierKeys, which reads the
// history and recognises a combination only when exactly that set of keys is
// held: Shift together with A is neither "Shift" nor "A", so one key set
// means one thing.
//
// Key codes are Windows virtual keys (core/key_state.h): Shift 16, Ctrl 17,
// Alt 18, Esc 27, NonConvert 29, Space 32, A 65, Z 90.
//
// The history belongs to the thread that runs the controller at the time:
// keys are handled on the GUI thread, or on the canvas worker in their turn
// while queued pen events are pending, so writes and queries never overlap
// and nothing locks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vemo {

class CToolState;

struct TKeyEvent {
    int32_t key = 0;
    bool down = false;  // press or release
    uint32_t tick = 0;  // elapsedMs() of the event, low 32 bits
};

class CKeyHistory {
public:
    static constexpr int kSlots = 64;

    CKeyHistory();

    // Records a press unless the key is held already (which is how keyboard
    // auto-repeat is ignored). True when recorded.
    bool keyDown(int key);
    // Records a release when the key is held. True when it was held.
    bool keyUp(int key);
    // The same with the time given, for callers that have their own clock.
    bool keyDownAt(int key, uint32_t tick);
    bool keyUpAt(int key, uint32_t tick);

    // The last two events are the press and then the release of this key;
    // ms := release tick - press tick (unsigned difference).
    bool tapDuration(int key, uint32_t& ms) const;

    // The held set equals `keys` as a set (order ignored).
    bool heldEquals(std::initializer_list<int> keys) const;
    bool heldEquals(const std::vector<int>& keys) const;
    bool isOnlyKey(int key) const { return heldEquals({key}); }
    bool isHeld(int key) const;
    bool noKeysHeld() const { return current().empty(); }
    int heldCount() const { return int(current().size()); }
    // The keys held now, in the order they went down.
    const std::vector<int>& heldKeys() const { return current(); }

    // Every held set emptied and the next event goes to slot 0; the events
    // stay.
    void clear();

    // n events before the newest (0 is the newest), wrapping round the ring.
    const TKeyEvent& eventAt(int n) const { return m_events[size_t(slotAt(n))]; }
    const std::vector<int>& setAt(int n) const { return m_heldSets[size_t(slotAt(n))]; }
    int slotAt(int n) const;
    int position() const { return m_position; }

private:
    const std::vector<int>& current() const { return setAt(0); }
    void record(int key, bool down, uint32_t tick, std::vector<int> held);

    int m_position = 0; // the slot the next event takes
    std::vector<int> m_heldSets[kSlots];
    TKeyEvent m_events[kSlots];
};

// The modifier combinations of one controller, read from its key history.
// Queries that take the tool state also accept its modifier override (1
// Shift, 2 Ctrl, 3 both) in place of the real keys. A missing history reads
// as no key held.
class CModifierKeys {
public:
    // The history is the controller's; not owned.
    void setTracker(const CKeyHistory* tracker) { m_tracker = tracker; }
    const CKeyHistory* tracker() const { return m_tracker; }

    bool isShiftOrOverride(const CToolState& tools) const;     // exactly {Shift}, or override 1
    bool isCtrlOrOverride(const CToolState& tools) const;      // exactly {Ctrl}, or override 2
    bool isShiftCtrlOrOverride(const CToolState& tools) const; // exactly {Shift, Ctrl}, or override 3
    // No key but Shift and Ctrl is held (no key at all counts), or any
    // override: the "plain modifiers" test of the pointer tools.
    bool isShiftDown(const CToolState& tools) const;
    bool isNoneOrShiftCtrl(const CToolState& tools) const { return isShiftDown(tools); }
    // Neither exactly {Shift}, {Ctrl} nor {Shift, Ctrl}, and no override.
    bool isNotShiftOrCtrl(const CToolState& tools) const;

    bool isNoneOrShift() const;
    bool isShiftDown2() const { return only({kShift}); }
    bool isCtrlDown() const { return only({kCtrl}); }
    bool isCtrlDown2() const { return only({kCtrl}); }
    bool isAltDown() const { return only({kAlt}); }
    bool isAltDown2() const { return only({kAlt}); }
    bool isSpaceDown() const { return only({kSpace}); }
    bool isADown() const { return only({kA}); }
    bool isZDown() const { return only({kZ}); }
    bool isAltShiftDown() const { return only({kAlt, kShift}); }
    bool isAltCtrlDown() const { return only({kAlt, kCtrl}); }
    bool isSpaceCtrlDown() const { return only({kSpace, kCtrl}); }
    bool isSpaceCtrlAltDown() const { return only({kSpace, kCtrl, kAlt}); }
    // Exactly {NonConvert}, {Space, Shift} or {Space, Alt}.
    bool isRotateKeys() const;

private:
    static constexpr int kShift = 16;
    static constexpr int kCtrl = 17;
    static constexpr int kAlt = 18;
    static constexpr int kNonConvert = 29;
    static constexpr int kSpace = 32;
    static constexpr int kA = 65;
    static constexpr int kZ = 90;

    bool only(std::initializer_list<int> keys) const;
    bool noKeys() const { return !m_tracker || m_tracker->noKeysHeld(); }

    const CKeyHistory* m_tracker = nullptr;
};

// Esc is down now as the operating system sees it (isKeyDown), whether or
// not the canvas saw the press: it may have gone down while another window
// had the focus.
bool isEscapeDown();

} // namespace vemo
