#include "canvas/document_slot.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_hooks.h"
#include "core/invariant.h"
#include "history/undo_history.h"

namespace vemo {

CDocumentSlot::CDocumentSlot(CCanvasAppServices& appState)
    : CDocumentSlot(appState.newDocument())
{
}

CDocumentSlot::CDocumentSlot(CMangaDoc* document)
    : m_document(document), m_history(new CMangaUndo(document))
{
}

CDocumentSlot::~CDocumentSlot()
{
    delete m_history;
    delete m_document;
}

void CDocumentSlot::replaceDocument(CMangaDoc* document)
{
    if (!document || document == m_document)
        return;
    // Undoing an old record into another document would write wrong pixels.
    m_history->clear();
    delete m_document;
    m_document = document;
    m_history->setDocument(document);
}

// ---- The table

CDocumentSlotTable::~CDocumentSlotTable() = default;

// A slot that is not in the table is the caller's (a stray or stale
// pointer) and gets -1. An entry that holds a slot has a use count of at
// least 1, which the table itself keeps.
int CDocumentSlotTable::indexOf(const CDocumentSlot* slot) const
{
    if (!slot)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (m_slots[size_t(i)].get() == slot) {
            VEMO_ASSERT(m_counts[size_t(i)] >= 1);
            return i;
        }
    }
    return -1;
}

bool CDocumentSlotTable::hasFreeSlot() const
{
    for (const auto& slot : m_slots) {
        if (!slot)
            return true;
    }
    return false;
}

CDocumentSlot* CDocumentSlotTable::allocSlot(CCanvasAppServices& appState)
{
    for (int i = 0; i < kSlots; ++i) {
        if (!m_slots[size_t(i)]) {
            m_slots[size_t(i)] = std::make_unique<CDocumentSlot>(appState);
            m_counts[size_t(i)] = 1;
            return m_slots[size_t(i)].get();
        }
    }
    return nullptr;
}

CDocumentSlot* CDocumentSlotTable::retainSlot(CDocumentSlot* slot)
{
    const int i = indexOf(slot);
    if (i < 0)
        return nullptr;
    ++m_counts[size_t(i)];
    return slot;
}

void CDocumentSlotTable::releaseSlot(CDocumentSlot* slot)
{
    const int i = indexOf(slot);
    if (i < 0)
        return;
    if (--m_counts[size_t(i)] <= 0)
        m_slots[size_t(i)].reset();
}

int CDocumentSlotTable::slotRefCount(const CDocumentSlot* slot) const
{
    const int i = indexOf(slot);
    return i < 0 ? 0 : m_counts[size_t(i)];
}

int CDocumentSlotTable::slotsInUse() const
{
    int n = 0;
    for (const auto& slot : m_slots)
        n += slot ? 1 : 0;
    return n;
}

} // namespace vemo
