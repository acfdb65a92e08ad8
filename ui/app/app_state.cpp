/*
 * Owns the one process-wide set of editing parts and the document slot table, and hands out
 * pointers and references into them. A document made by newDocument gets the address of the shared
 * bundle, so the paint, canvas, tool and snap states returned here are the ones it was built with.
 * Slot calls pass straight on to the slot table. Status text works as a one-message mailbox:
 * setStatusText stores and marks it, takePendingStatus hands it over and clears the mark.
 */
#include "ui/app/app_state.h"
#include "ui/app/idle_timers.h"

#include "_manga/manga_doc.h"
#include "canvas/document_slot.h"
#include "canvas/pen_state.h"
#include "commands/tool_commits.h"
#include "ui/app/settings_io.h"

// The slot table is declared last so that its documents go before the parts
// they point at.
struct AppState::Parts {
    vemo::TPartsBundle shared;
    vemo::CPenState pen;
    vemo::TStoredSettings stored;
    vemo::TBucketChoice bucket;
    std::function<const vemo::CGradient*()> customGradient;
    vemo::CDocumentSlotTable slots;
};

AppState* AppState::instance()
{
    static AppState* const state = new AppState; // never deleted, see the header
    return state;
}

AppState::AppState() : m_parts(new Parts) {}

AppState::~AppState() = default;

vemo::CDocumentSlot* AppState::allocSlot()
{
    return m_parts->slots.allocSlot(*this);
}

vemo::CDocumentSlot* AppState::retainSlot(vemo::CDocumentSlot* slot)
{
    return m_parts->slots.retainSlot(slot);
}

void AppState::releaseSlot(vemo::CDocumentSlot* slot)
{
    m_parts->slots.releaseSlot(slot);
}

vemo::CMangaDoc* AppState::newDocument()
{
    return new vemo::CMangaDoc(&m_parts->shared);
}

vemo::CPaintState* AppState::paintState()
{
    return &m_parts->shared.paintState;
}

vemo::CPenState* AppState::penState()
{
    return &m_parts->pen;
}

vemo::CCanvasSettings* AppState::canvasSettings()
{
    return &m_parts->shared.canvasSettings;
}

vemo::CToolState* AppState::toolState()
{
    return &m_parts->shared.toolState;
}

vemo::CSnapState* AppState::snapState()
{
    return &m_parts->shared.snapState;
}

vemo::TStoredSettings& AppState::storedSettings()
{
    return m_parts->stored;
}

vemo::TBucketChoice& AppState::bucketChoice()
{
    return m_parts->bucket;
}

const vemo::CGradient* AppState::customGradient() const
{
    // Calling an empty std::function throws, so an unset source is tested for first. The source is
    // asked on each call and its answer is not kept here.
    return m_parts->customGradient ? m_parts->customGradient() : nullptr;
}

void AppState::setCustomGradientSource(std::function<const vemo::CGradient*()> source)
{
    m_parts->customGradient = std::move(source);
}

void AppState::setTouchOptions(bool singleTouchPaint, bool multiTouchRotate)
{
    m_singleTouchPaint = singleTouchPaint;
    m_multiTouchRotate = multiTouchRotate;
}

bool AppState::hasFreeSlot() const
{
    return m_parts->slots.hasFreeSlot();
}

int AppState::slotsInUse() const
{
    return m_parts->slots.slotsInUse();
}

int AppState::slotRefCount(const vemo::CDocumentSlot* slot) const
{
    return m_parts->slots.slotRefCount(slot);
}

void AppState::setStatusText(const QString& text)
{
    // The comparison is with the last text kept, not the last one pending: "Saved" set, taken and
    // set again does not become pending a second time.
    if (text == m_statusText)
        return;
    // A message not yet taken is overwritten, so of two quick ones only the later is delivered.
    m_statusText = text;
    m_statusPending = true;
    // The idle tick shows it, also when no input woke the ticks.
    IdleTimers::instance().stayAwake();
}

bool AppState::takePendingStatus(QString* text)
{
    if (!m_statusPending)
        return false;
    // The mark is cleared before the pointer is tested, so a call with null discards the pending
    // message and still returns true.
    m_statusPending = false;
    if (text)
        *text = m_statusText;
    return true;
}
