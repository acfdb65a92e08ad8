/*
 * Moves recorded operations through a fixed ring of slots, each pairing an undo entry with a redo
 * twin. A push fills the staging entry between beginPush and endPush, which moves it into the slot
 * at head and then trims old entries. Undo and redo move no entries: they shift m_redoOffset,
 * which is zero or negative, and return the entry or twin for the caller to apply. Position,
 * serial and the document's change counter move in the same calls, so a step that could not be
 * applied has to be taken back with cancelStep.
 */
#include "history/undo_history.h"

#include "_manga/manga_doc.h"
#include "image/tile_memory.h"

#include "core/invariant.h"

namespace vemo {

namespace {

int64_t streamBytes(const std::unique_ptr<CTileStream>& s)
{
    return s ? s->stream().capacity() : 0;
}

} // namespace

// ---- The entry

void TUndoEntry::clear()
{
    *this = TUndoEntry();
}

int64_t TUndoEntry::memoryUsage() const
{
    int64_t bytes = 0;
    if (grid32)
        bytes += tileImageBytes(*grid32);
    bytes += streamBytes(stream64) + streamBytes(stream32) + streamBytes(stream16)
             + streamBytes(stream8) + streamBytes(stream1);
    if (docSnapshot)
        bytes += docSnapshot->memoryUsage();
    if (layerSnapshot)
        bytes += layerSnapshot->memoryUsage();
    if (layerSnapshot2)
        bytes += layerSnapshot2->memoryUsage();
    return bytes;
}

// Payload such as streams, snapshots and index lists is left out; for a redo twin, captureRedo has
// to supply it.
void TUndoEntry::copyHeaderFrom(const TUndoEntry& other)
{
    type = other.type;
    name = other.name;
    rect = other.rect;
    ints = other.ints;
    reals = other.reals;
}

// ---- The ring

CMangaUndo::CMangaUndo(CMangaDoc* document)
    : m_document(document), m_entries(size_t(kSlots)), m_redoEntries(size_t(kSlots))
{
}

CMangaUndo::~CMangaUndo()
{
    clear();
}

// With head 5 and redoOffset -2 this is slot 2; with head 0 and nothing undone, wrap turns -1 into
// slot 127.
TUndoEntry* CMangaUndo::lastEntry()
{
    return canUndo() ? &m_entries[size_t(wrap(m_head + m_redoOffset - 1))] : nullptr;
}

TUndoEntry* CMangaUndo::nextRedoEntry()
{
    return canRedo() ? &m_redoEntries[size_t(wrap(m_head + m_redoOffset))] : nullptr;
}

int64_t CMangaUndo::memoryUsage() const
{
    int64_t bytes = 0;
    for (int i = 0; i < kSlots; ++i)
        bytes += m_entries[size_t(i)].memoryUsage() + m_redoEntries[size_t(i)].memoryUsage();
    return bytes;
}

void CMangaUndo::clear()
{
    // A push is begun and ended (or aborted) with nothing between.
    VEMO_ASSERT(!m_pushOpen);
    // Goes over all slots, not just the live ones, because slots outside the live range can still
    // hold data.
    for (int i = 0; i < kSlots; ++i) {
        m_entries[size_t(i)].clear();
        m_redoEntries[size_t(i)].clear();
    }
    m_staging.clear();
    m_pushOpen = false;
    m_twinLost = false;
    m_count = 0;
    m_head = 0;
    m_redoOffset = 0;
    // Only the present state stays reachable.
    m_savedPosition = m_position == m_savedPosition ? 0 : kNoSavedPosition;
    m_position = 0;
}

TUndoEntry* CMangaUndo::beginPush()
{
    VEMO_ASSERT(!m_pushOpen);
    m_staging.clear();
    m_pushOpen = true;
    return &m_staging;
}

void CMangaUndo::abortPush()
{
    VEMO_ASSERT(m_pushOpen);
    m_staging.clear();
    m_pushOpen = false;
}

void CMangaUndo::endPush()
{
    VEMO_ASSERT(m_pushOpen);
    m_pushOpen = false;
    m_twinLost = false;
    // The undone entries go: they can no longer be redone once the document
    // moves on from the state they were undone to.
    if (m_redoOffset != 0) {
        if (m_savedPosition > m_position)
            forgetSavedPosition(); // it was among the undone entries
        // redoOffset is negative, so head 5, count 5 and offset -2 become head 3, count 3, and the
        // new entry overwrites the first undone slot.
        m_head = wrap(m_head + m_redoOffset);
        m_count += m_redoOffset;
        m_redoOffset = 0;
    }
    TUndoEntry& slot = m_entries[size_t(m_head)];
    slot.clear(); // the oldest entry when the ring is full
    m_redoEntries[size_t(m_head)].clear();
    slot = std::move(m_staging);
    // Moving leaves plain fields such as type and ints with their old values, so the staging entry
    // is reset explicitly.
    m_staging.clear();

    // Once the count stays at 128, head is both the next slot to write and the oldest entry.
    m_count = m_count + 1 < kSlots ? m_count + 1 : kSlots;
    m_head = wrap(m_head + 1);
    ++m_serial;
    if (m_document)
        m_document->incChangeCount();
    trimToMemoryLimit();
    ++m_position;
}

// Walks from the newest entry to the oldest, adding up entry and twin. With a 64 MB limit and 30
// MB per slot, the third slot reaches 90 MB, so two entries stay. Relies on redoOffset being 0, as
// endPush leaves it.
void CMangaUndo::trimToMemoryLimit()
{
    int64_t total = 0;
    for (int i = 0; i < m_count; ++i) {
        const int slot = wrap(m_head - 1 - i);
        total += m_entries[size_t(slot)].memoryUsage() + m_redoEntries[size_t(slot)].memoryUsage();
        if (total <= m_memoryLimit)
            continue;
        // The entry that crossed the budget goes with the older ones, but
        // the newest entry always stays.
        m_count = i == 0 ? 1 : i;
        // Starting at head, these are exactly the slots outside the live range: 126 of them when
        // two entries stay.
        for (int k = 0; k < kSlots - m_count; ++k) {
            const int s = wrap(m_head + k);
            m_entries[size_t(s)].clear();
            m_redoEntries[size_t(s)].clear();
        }
        return;
    }
}

TUndoEntry* CMangaUndo::takeUndoEntry(CMangaDoc* document)
{
    VEMO_ASSERT(!m_pushOpen);
    m_twinLost = false;
    if (!canUndo())
        return nullptr;
    if (m_document)
        m_document->decChangeCount();
    ++m_serial;
    --m_redoOffset;
    --m_position;
    // The offset is already lowered, so this is the slot lastEntry() named before the call.
    const int slot = wrap(m_head + m_redoOffset);
    TUndoEntry& entry = m_entries[size_t(slot)];
    TUndoEntry& twin = m_redoEntries[size_t(slot)];
    twin.clear();
    twin.copyHeaderFrom(entry);
    CMangaDoc* source = document ? document : m_document;
    // A failed capture does not stop the undo: the entry is still returned and the counters stay
    // moved. canRedo() remains true over an empty twin, so twinLost() is the only sign.
    if (!source || !captureRedo(entry, twin, *source)) {
        twin.clear();
        m_twinLost = true;
    }
    return &entry;
}

TUndoEntry* CMangaUndo::takeRedoEntry()
{
    VEMO_ASSERT(!m_pushOpen);
    m_twinLost = false;
    if (!canRedo())
        return nullptr;
    if (m_document)
        m_document->incChangeCount();
    // Read before the offset moves, since the twin to apply sits at the old offset.
    const int slot = wrap(m_head + m_redoOffset);
    ++m_serial;
    ++m_redoOffset;
    ++m_position;
    return &m_redoEntries[size_t(slot)];
}

// The serial is not taken back, so it still shows that a step was tried. A cancelled redo keeps
// its twin and can be tried again.
void CMangaUndo::cancelStep(int direction)
{
    if (direction == 0) {
        const int slot = wrap(m_head + m_redoOffset);
        m_redoEntries[size_t(slot)].clear();
        ++m_redoOffset;
        ++m_position;
        if (m_document)
            m_document->incChangeCount();
    } else if (direction == 1) {
        --m_redoOffset;
        --m_position;
        if (m_document)
            m_document->decChangeCount();
    }
    m_twinLost = false;
}

void CMangaUndo::dropRedo()
{
    if (m_redoOffset == 0)
        return;
    for (int k = m_redoOffset; k < 0; ++k)
        m_redoEntries[size_t(wrap(m_head + k))].clear();
    m_head = wrap(m_head + m_redoOffset);
    m_count += m_redoOffset;
    m_redoOffset = 0;
}

} // namespace vemo
