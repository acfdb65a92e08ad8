// A document together with its undo history, and the table of 32 such slots
// that the process-wide state keeps for its canvas windows.
//
// A slot is shared by every canvas core that shows its document (a second
// view of the same document takes the same slot); the table counts the
// cores per slot and deletes a slot with its last user.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace vemo {

class CCanvasAppServices;
class CMangaDoc;
class CMangaUndo;

class CDocumentSlot {
public:
    // A new document from the state (CCanvasAppServices::newDocument) with
    // an empty history bound to it.
    explicit CDocumentSlot(CCanvasAppServices& appState);
    // Takes over the document (not null).
    explicit CDocumentSlot(CMangaDoc* document);
    // The history first, then the document.
    ~CDocumentSlot();
    CDocumentSlot(const CDocumentSlot&) = delete;
    CDocumentSlot& operator=(const CDocumentSlot&) = delete;

    CMangaDoc* document() const { return m_document; }
    CMangaUndo* history() const { return m_history; }
    // Deletes the slot's document, takes over the given one (not null) and
    // binds the history to it. The history's records describe the old
    // document, so they are dropped.
    void replaceDocument(CMangaDoc* document);

    // Seconds since 1970 when the canvas window made a new document for the
    // slot; 0 otherwise.
    int32_t createdTime = 0;

private:
    CMangaDoc* m_document = nullptr; // owned
    CMangaUndo* m_history = nullptr; // owned
};

// The 32 entries with their use counts. Not locked: slots are taken and
// released on the GUI thread.
class CDocumentSlotTable {
public:
    static constexpr int kSlots = 32;

    CDocumentSlotTable() = default;
    // Deletes every slot left, whatever its count.
    ~CDocumentSlotTable();
    CDocumentSlotTable(const CDocumentSlotTable&) = delete;
    CDocumentSlotTable& operator=(const CDocumentSlotTable&) = delete;

    bool hasFreeSlot() const;
    // A new slot for the state in the lowest free entry, count 1 (owned by
    // the table); null, nothing made, when all are in use.
    CDocumentSlot* allocSlot(CCanvasAppServices& appState);
    // Count + 1; null for a slot not in the table.
    CDocumentSlot* retainSlot(CDocumentSlot* slot);
    // Count - 1; at 0 or below the slot is deleted and its entry freed.
    void releaseSlot(CDocumentSlot* slot);
    // The use count; 0 for a slot not in the table.
    int slotRefCount(const CDocumentSlot* slot) const;
    int slotsInUse() const;

private:
    int indexOf(const CDocumentSlot* slot) const;

    std::array<std::unique_ptr<CDocumentSlot>, kSlots> m_slots;
    std::array<int32_t, kSlots> m_counts{};
};

} // namespace vemo
