// The program's own clipboard of whole layers beside the system clipboard:
// every layer copy also fills it, and a paste takes one of the two, asking
// which when both hold something the other cannot stand for.
//
// GUI thread only; the clipboard lives until the program exits.
#pragma once

#include "history/update_flags.h"

#include <cstdint>

class QWidget;

namespace vemo {

class CCanvasCore;
class CMangaDoc;

// The selected layers of the canvas's document into the own clipboard,
// replacing what it held; false (the clipboard then empty) when they could
// not be copied.
bool copyToOwnClipboard(CCanvasCore* canvas);
// The own clipboard's document, or null while it is empty.
const CMangaDoc* ownClipboard();
// Empties the own clipboard.
void clearOwnClipboard();

// Which clipboard a paste takes: the system one when only it holds an
// image, or when both are filled and the own one holds no more than an
// image could; the own one when only it is filled; otherwise the person
// chooses (DialogClipSelect, parent given). kPasteNothing when there is
// nothing to paste or the choice was cancelled.
enum TPasteSource : int { kPasteNothing = 0, kPasteSystem = 1, kPasteOwn = 2 };
TPasteSource choosePasteSource(QWidget* parent);

// The paste of the chosen clipboard into the canvas's document; the update
// flags of the change (0 when nothing was pasted).
TUpdateFlags pasteFromClipboard(CCanvasCore* canvas, TPasteSource source);

// File > New from Clipboard: the canvas's document made afresh from the
// chosen clipboard, the own one's layers as they are or the system image at
// the default resolution of the canvas settings. False when that clipboard
// holds nothing or the document could not be made.
bool newDocumentFromClipboard(CCanvasCore* canvas, TPasteSource source);

} // namespace vemo
