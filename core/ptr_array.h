// Fixed-capacity arrays of owned object pointers, and the selectable list
// built from two of them.
//
// The document's layer stack, a vector layer's objects and a layer's
// materials are lists the user selects in: one array holds the items, a
// second one a selection flag per item, each with its own current index (the
// item array's is the active entry, the flag array's the anchor of a range
// selection). The history replays inserts, removals and moves through these
// same operations, so the index rules are exact: an insert at k shifts
// k .. count - 1 up by one, a move shifts the entries between.
//
// Invariant of TPtrArray after every operation on a non-empty list: one flag
// per item, at least one item selected, the active item selected.
#pragma once

#include "core/invariant.h"

#include <algorithm>
#include <memory>
#include <new>

namespace vemo {

// Most entries a list can hold.
constexpr int kPtrArrayCapacity = 1024;

// How an array destroys an item it owns. A type that needs more than delete
// (a material releases its resources first) specialises this next to its own
// declaration, before any array of it is used.
template<class T>
struct TPtrArrayDestroy {
    static void destroy(T* item)
    {
        static_assert(sizeof(T) > 0, "the item type must be complete where the array destroys it");
        delete item;
    }
};

// One array: slots 0 .. count - 1 hold owned items, the rest null. The
// current index stays inside 0 .. count - 1 while the array is not empty and
// is 0 when it is empty.
template<class T>
class TPtrSlots {
public:
    // capacity is clamped to 1 .. kPtrArrayCapacity; the slot block is
    // allocated once and never grows.
    explicit TPtrSlots(int capacity = kPtrArrayCapacity)
        : m_capacity(std::clamp(capacity, 1, kPtrArrayCapacity)),
          m_items(new T*[size_t(m_capacity)]())
    {
    }
    ~TPtrSlots() { deleteAll(); }
    TPtrSlots(const TPtrSlots&) = delete;
    TPtrSlots& operator=(const TPtrSlots&) = delete;

    int count() const { return m_count; }
    int capacity() const { return m_capacity; }
    bool isFull() const { return m_count >= m_capacity; }
    bool isValid(int i) const { return i >= 0 && i < m_count; }

    // Item i (still owned by the array), or null outside 0 .. count - 1.
    T* at(int i) const { return isValid(i) ? m_items[size_t(i)] : nullptr; }
    // The slot block, count() items long (owned by the array).
    T* const* items() const { return m_items.get(); }

    int current() const { return m_current; }
    T* currentItem() const { return at(m_current); }
    // Ignored unless 0 <= i < count.
    void setCurrent(int i)
    {
        if (isValid(i))
            m_current = i;
    }

    // Appends item and makes it current; the array then owns it. False (the
    // caller keeps item) when the array is full or item is null.
    bool append(T* item)
    {
        if (!item || isFull())
            return false;
        m_items[size_t(m_count)] = item;
        m_current = m_count;
        ++m_count;
        return true;
    }

    // Takes the entry at from out and puts it in at to; the entries between
    // shift by one, all others keep their order; to becomes current. Only
    // for two valid, different indices.
    bool move(int to, int from)
    {
        if (!isValid(from) || !isValid(to) || from == to || m_count < 2)
            return false;
        T** base = m_items.get();
        if (from < to)
            std::rotate(base + from, base + from + 1, base + to + 1);
        else
            std::rotate(base + to, base + from, base + from + 1);
        m_current = to;
        return true;
    }

    // Destroys item i and closes the gap; a current index at or past the new
    // end drops by one (and never below 0).
    bool removeAt(int i)
    {
        T* item = takeAt(i);
        if (!item)
            return false;
        TPtrArrayDestroy<T>::destroy(item);
        return true;
    }

    // removeAt without destroying: the caller owns the returned item. Null
    // for an index outside the array.
    T* takeAt(int i)
    {
        if (!isValid(i))
            return nullptr;
        T** base = m_items.get();
        T* item = base[i];
        std::copy(base + i + 1, base + m_count, base + i);
        --m_count;
        base[m_count] = nullptr;
        if (m_current >= m_count)
            --m_current;
        if (m_current < 0)
            m_current = 0;
        return item;
    }

    // Puts item into slot i without destroying the old item, which is
    // returned to the caller (who then owns it). Null, and nothing changed,
    // when i is outside the array or item is null.
    T* replaceAt(int i, T* item)
    {
        if (!isValid(i) || !item)
            return nullptr;
        T* old = m_items[size_t(i)];
        m_items[size_t(i)] = item;
        return old;
    }

    // Destroys every item; the array stays usable, empty with current 0.
    void deleteAll()
    {
        for (int i = 0; i < m_count; ++i) {
            T*& slot = m_items[size_t(i)];
            if (slot)
                TPtrArrayDestroy<T>::destroy(slot);
            slot = nullptr;
        }
        m_count = 0;
        m_current = 0;
    }

private:
    int m_count = 0;
    int m_capacity;
    std::unique_ptr<T*[]> m_items;
    int m_current = 0;
};

// The selectable list: items and their selection flags side by side. Flag i
// belongs to item i and is a separately allocated byte, as the item is a
// separately allocated object.
template<class T>
class TPtrArray {
public:
    explicit TPtrArray(int capacity = kPtrArrayCapacity) : m_items(capacity), m_flags(capacity) {}
    TPtrArray(const TPtrArray&) = delete;
    TPtrArray& operator=(const TPtrArray&) = delete;

    // ---- Reading

    int count() const { return m_items.count(); }
    int capacity() const { return m_items.capacity(); }
    bool isEmpty() const { return count() == 0; }
    bool isFull() const { return m_items.isFull(); }
    bool isValid(int i) const { return m_items.isValid(i); }
    // Item i (still owned by the list), or null outside the list.
    T* at(int i) const { return m_items.at(i); }
    T* operator[](int i) const { return at(i); }
    // The item slots, count() long (owned by the list).
    T* const* items() const { return m_items.items(); }

    // The active entry (the current layer, the current object).
    int current() const { return m_items.current(); }
    T* currentItem() const { return m_items.currentItem(); }

    int flagCount() const { return m_flags.count(); }
    // Whether item i is selected; false outside the list.
    bool isSelected(int i) const
    {
        const bool* flag = m_flags.at(i);
        return flag && *flag;
    }
    int selectedCount() const
    {
        int n = 0;
        for (int i = 0; i < flagCount(); ++i)
            n += isSelected(i) ? 1 : 0;
        return n;
    }
    // The flag array's current index: the anchor of a range selection.
    int flagCurrent() const { return m_flags.current(); }

    // ---- Raw changes for owners; each is followed by fixSelection() once
    // the owner's own change is complete. Invalid indices are ignored.

    void setCurrent(int i) { m_items.setCurrent(i); }
    void setFlagCurrent(int i) { m_flags.setCurrent(i); }
    void setFlag(int i, bool selected)
    {
        if (bool* flag = m_flags.at(i))
            *flag = selected;
    }
    void clearFlags()
    {
        for (int i = 0; i < flagCount(); ++i)
            setFlag(i, false);
    }

    // ---- List operations; each ends with the selection repaired.

    // Default-constructs a new item and inserts it at index (at the end when
    // index is outside 0 .. count - 1), active and the only one selected.
    // Returns it (owned by the list), or null when the list is full, in which
    // case the active entry is made the only selected one.
    T* insertNew(int index)
    {
        if (isFull()) {
            finishInsert();
            return nullptr;
        }
        T* item = new (std::nothrow) T();
        if (!item) {
            finishInsert();
            return nullptr;
        }
        if (!insert(item, index)) {
            TPtrArrayDestroy<T>::destroy(item);
            return nullptr;
        }
        return item;
    }
    // The same name as the layer stack knows it.
    T* addNew(int index) { return insertNew(index); }

    // insertNew with an item the caller made: on success the list owns it;
    // false (the caller keeps item, the selection is repaired as for a full
    // list) when the list is full, item is null or no flag can be had.
    bool insert(T* item, int index)
    {
        bool* flag = (item && !isFull() && !m_flags.isFull()) ? new (std::nothrow) bool(false) : nullptr;
        if (!flag) {
            finishInsert();
            return false;
        }
        m_flags.append(flag);
        m_items.append(item);
        const int end = count() - 1;
        m_flags.move(index, end);
        m_items.move(index, end);
        finishInsert();
        return true;
    }

    // Destroys item i and its flag, closes the gap (a current index at or
    // past the new end drops by one) and repairs the selection.
    bool removeAt(int i)
    {
        T* item = takeAt(i);
        if (!item)
            return false;
        TPtrArrayDestroy<T>::destroy(item);
        return true;
    }

    // removeAt without destroying: the caller owns the returned item. Null
    // for an index outside the list.
    T* takeAt(int i)
    {
        if (!isValid(i))
            return nullptr;
        m_flags.removeAt(i);
        T* item = m_items.takeAt(i);
        fixSelection();
        return item;
    }

    // Puts item into slot i and returns the old item, which the caller then
    // owns; the flags are cleared and the active entry selected alone. Null,
    // and nothing changed, for an invalid i or a null item.
    T* replaceAt(int i, T* item)
    {
        T* old = m_items.replaceAt(i, item);
        if (old) {
            clearFlags();
            fixSelection();
        }
        return old;
    }

    // Moves item and flag from -> to (the entries between shift by one); to
    // becomes active and the anchor. False when an index is invalid, the two
    // are equal or fewer than two entries exist.
    bool move(int to, int from)
    {
        if (!m_items.move(to, from))
            return false;
        m_flags.move(to, from);
        fixSelection();
        return true;
    }

    // With force the flag of i is set, otherwise toggled; with makeActive
    // and the flag now set, i becomes active and the anchor.
    void setSelected(int i, bool force, bool makeActive)
    {
        bool* flag = m_flags.at(i);
        if (!flag || !isValid(i))
            return;
        *flag = force ? true : !*flag;
        if (makeActive && *flag) {
            m_items.setCurrent(i);
            m_flags.setCurrent(i);
        }
        fixSelection();
    }

    // i becomes active, the anchor and the only selected entry.
    void setActive(int i)
    {
        if (!isValid(i))
            return;
        m_items.setCurrent(i);
        m_flags.setCurrent(i);
        clearFlags();
        setFlag(i, true);
        fixSelection();
    }

    // The selection repair. Nothing on an empty list; with no flag set, the
    // active entry alone becomes selected (and the anchor); when the active
    // entry is then not selected, the selected entry with the highest index
    // becomes active and the anchor.
    void fixSelection()
    {
        if (isEmpty())
            return;
        VEMO_ASSERT(flagCount() == count());
        const int active = current();
        if (selectedCount() == 0 && isValid(active)) {
            clearFlags();
            setFlag(active, true);
            m_flags.setCurrent(active);
        }
        if (isSelected(current()))
            return;
        for (int i = flagCount() - 1; i >= 0; --i)
            if (isSelected(i)) {
                m_items.setCurrent(i);
                m_flags.setCurrent(i);
                return;
            }
    }
    // The same repair, under the name the document and its layers use.
    void fixSelectionAll() { fixSelection(); }

    // Destroys every item and flag; the list stays usable, empty.
    void deleteAll()
    {
        m_flags.deleteAll();
        m_items.deleteAll();
    }

private:
    TPtrSlots<T> m_items;
    TPtrSlots<bool> m_flags;

    void finishInsert()
    {
        clearFlags();
        fixSelection();
    }
};

// The selectable list under its other name.
template<class T>
using TSelectList = TPtrArray<T>;

} // namespace vemo
