/*
 * Keeps one copy of layers for the whole program, as a document of its own plus the rectangle the
 * copy came from, and settles whether a paste takes it or the system clipboard. A copy fills the
 * store, choosePasteSource weighs the two clipboards, and its answer goes on to pasteFromClipboard
 * or newDocumentFromClipboard. Both of those look at the store again before using it, so an own
 * copy cleared in between pastes nothing.
 */
#include "ui/commands/own_clipboard.h"

#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "commands/clipboard_commands.h"
#include "core/rect.h"
#include "formats/clipboard_image.h"
#include "ui/app/app_state.h"
#include "ui/commands/layer_menu_commands.h"
#include "ui/dialogs/clipboard_choice/dialog_clip_select.h"

#include <memory>

namespace vemo {

namespace {

// The store owns the document, so a pointer taken from ownClipboard() dies with the next copy or
// clear.
struct TOwnClipboard {
    std::unique_ptr<CMangaDoc> document;
    TRect origin; // where the copy lay in its document
};

TOwnClipboard& store()
{
    static TOwnClipboard clipboard;
    return clipboard;
}

} // namespace

bool copyToOwnClipboard(CCanvasCore* canvas)
{
    // Emptied before anything can fail, so a failed copy never leaves an older one behind.
    clearOwnClipboard();
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    if (!controller)
        return false;
    std::unique_ptr<CMangaDoc> document(AppState::instance()->newDocument());
    TRect origin;
    if (!copyLayersToOwnClipboard(controller, *document, origin))
        return false;
    store() = {std::move(document), origin};
    return true;
}

const CMangaDoc* ownClipboard() { return store().document.get(); }

void clearOwnClipboard() { store() = TOwnClipboard(); }

TPasteSource choosePasteSource(QWidget* parent)
{
    const bool system = clipboardHasImage();
    const CMangaDoc* own = ownClipboard();
    if (!own)
        return system ? kPasteSystem : kPasteNothing;
    if (!system)
        return kPasteOwn;
    if (isClipboardSimple(own))
        return kPasteSystem;
    DialogClipSelect dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return kPasteNothing;
    return dialog.useOsClipboard() ? kPasteSystem : kPasteOwn;
}

TUpdateFlags pasteFromClipboard(CCanvasCore* canvas, TPasteSource source)
{
    // Getting the controller may already have changed the document; its flags are returned even
    // when nothing is pasted.
    uint32_t committed = 0;
    CMangaEvent* controller = menuCommandController(canvas, committed);
    if (!controller)
        return committed;
    switch (source) {
    case kPasteSystem:
        return committed | pasteClipboard(controller);
    case kPasteOwn:
        return ownClipboard() ? committed | pasteOwnClipboard(controller, *ownClipboard(), store().origin)
                              : committed;
    default:
        return committed;
    }
}

bool newDocumentFromClipboard(CCanvasCore* canvas, TPasteSource source)
{
    if (!canvas)
        return false;
    switch (source) {
    case kPasteSystem: {
        const CCanvasSettings* settings = AppState::instance()->canvasSettings();
        return initDocumentFromClipboardImage(*canvas, settings ? settings->defaultDpi : 0);
    }
    case kPasteOwn:
        return ownClipboard() && initDocumentFromOwnClipboard(*canvas, *ownClipboard());
    default:
        return false;
    }
}

} // namespace vemo
