/*
 * Keeps a ring of the last 64 key events, each with the complete set of keys held after it, and
 * answers modifier questions from the newest set. keyDownAt and keyUpAt build the next set from
 * the current one and pass it to record, which fills a slot and advances the position.
 * CModifierKeys stores no key state of its own and asks the history each time.
 */
#include "canvas/modifier_keys.h"

#include "_manga/tool_state.h"
#include "core/key_state.h"
#include "core/timer.h"

#include <algorithm>

namespace vemo {

namespace {

uint32_t nowTick()
{
    return static_cast<uint32_t>(elapsedMs());
}

bool contains(const std::vector<int>& set, int key)
{
    return std::find(set.begin(), set.end(), key) != set.end();
}

template <class Keys>
bool sameSet(const std::vector<int>& held, const Keys& keys)
{
    // Equal sizes plus every held key found in keys means equal sets, because keyDownAt never
    // stores a key twice. This needs a caller that lists no key twice either.
    if (held.size() != size_t(keys.size()))
        return false;
    for (int k : held)
        if (std::find(keys.begin(), keys.end(), k) == keys.end())
            return false;
    return true;
}

} // namespace

// ---- CKeyHistory

CKeyHistory::CKeyHistory() = default;

int CKeyHistory::slotAt(int n) const
{
    // The newest event lies one slot before m_position. C++ keeps the sign in a remainder, so
    // m_position 0 and n 0 give -1, and adding 64 makes it slot 63.
    int slot = (m_position - 1 - n) % kSlots;
    return slot < 0 ? slot + kSlots : slot;
}

void CKeyHistory::record(int key, bool down, uint32_t tick, std::vector<int> held)
{
    TKeyEvent& e = m_events[size_t(m_position)];
    e.key = key;
    e.down = down;
    e.tick = tick;
    m_heldSets[size_t(m_position)] = std::move(held);
    m_position = (m_position + 1) % kSlots;
}

bool CKeyHistory::keyDown(int key)
{
    return keyDownAt(key, nowTick());
}

bool CKeyHistory::keyUp(int key)
{
    return keyUpAt(key, nowTick());
}

bool CKeyHistory::keyDownAt(int key, uint32_t tick)
{
    const std::vector<int>& held = current();
    if (contains(held, key))
        return false;
    // Copied rather than edited in place, so the older set stays readable through setAt.
    std::vector<int> next = held;
    next.push_back(key);
    record(key, true, tick, std::move(next));
    return true;
}

bool CKeyHistory::keyUpAt(int key, uint32_t tick)
{
    const std::vector<int>& held = current();
    auto it = std::find(held.begin(), held.end(), key);
    if (it == held.end())
        return false;
    std::vector<int> next;
    next.reserve(held.size());
    next.insert(next.end(), held.begin(), it);
    next.insert(next.end(), it + 1, held.end());
    record(key, false, tick, std::move(next));
    return true;
}

bool CKeyHistory::tapDuration(int key, uint32_t& ms) const
{
    const TKeyEvent& last = eventAt(0);
    const TKeyEvent& previous = eventAt(1);
    if (last.key != key || previous.key != key || !previous.down || last.down)
        return false;
    // Unsigned subtraction survives the tick's wrap: a press at 4294967290 and a release at 10
    // give 16 ms.
    ms = last.tick - previous.tick;
    return true;
}

bool CKeyHistory::heldEquals(std::initializer_list<int> keys) const
{
    return sameSet(current(), keys);
}

bool CKeyHistory::heldEquals(const std::vector<int>& keys) const
{
    return sameSet(current(), keys);
}

bool CKeyHistory::isHeld(int key) const
{
    return contains(current(), key);
}

void CKeyHistory::clear()
{
    // The current set is now read from slot 63, so resetting the position alone would not release
    // the keys; the sets have to be emptied too.
    m_position = 0;
    for (auto& set : m_heldSets)
        set.clear();
}

// ---- CModifierKeys

bool CModifierKeys::only(std::initializer_list<int> keys) const
{
    return m_tracker ? m_tracker->heldEquals(keys) : false;
}

bool CModifierKeys::isShiftOrOverride(const CToolState& tools) const
{
    return only({kShift}) || tools.modifierOverride == 1;
}

bool CModifierKeys::isCtrlOrOverride(const CToolState& tools) const
{
    return only({kCtrl}) || tools.modifierOverride == 2;
}

bool CModifierKeys::isShiftCtrlOrOverride(const CToolState& tools) const
{
    return only({kShift, kCtrl}) || tools.modifierOverride == 3;
}

bool CModifierKeys::isShiftDown(const CToolState& tools) const
{
    return noKeys() || only({kShift}) || only({kCtrl}) || only({kShift, kCtrl}) ||
           tools.modifierOverride != 0;
}

bool CModifierKeys::isNotShiftOrCtrl(const CToolState& tools) const
{
    // Not the opposite of isShiftDown: with no key held and no override, both are true.
    return !(only({kShift}) || only({kCtrl}) || only({kShift, kCtrl})) &&
           tools.modifierOverride == 0;
}

bool CModifierKeys::isNoneOrShift() const
{
    return noKeys() || only({kShift});
}

bool CModifierKeys::isRotateKeys() const
{
    return only({kNonConvert}) || only({kSpace, kShift}) || only({kSpace, kAlt});
}

bool isEscapeDown()
{
    return isKeyDown(VK_ESCAPE);
}

} // namespace vemo
