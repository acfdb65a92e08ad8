// The texts the main window shows for the canvas under the pointer: the
// controller's statusText (pointer position, drag sizes, move offsets) and
// secondStatusText (a tool hint, or the pixel values under the eyedropper),
// and the whole status line of a document window built around them.
//
// Each function reads the controller, its tools and the document and returns
// a new text; none changes anything. Which one is built when is decided by
// the controller's status wrappers (CMangaEvent::updateStatusText and its
// neighbours) and the pointer tool that calls them.
#pragma once

#include <string>

namespace vemo {

class CMangaEvent;

// "( x, y )": the snapped pointer floored; the brush-like tools and the dot
// pen show the unsnapped pointer, the select and fill tools the snapped one
// rounded.
std::wstring pointerPositionText(const CMangaEvent& controller);
// "-> ( a, b )" for a selection move, an active transform or a layer drag
// (the later one wins); empty when none runs.
std::wstring moveOffsetText(const CMangaEvent& controller);
// The corners, size in pixels and size in centimetres of a drag; with the
// square or from-centre option of the fill or select tools only the size.
std::wstring dragSizeText(const CMangaEvent& controller);
std::wstring emptyInfoText();
// The merged colour, the current layer's pixel (averaged over the
// eyedropper's radius, "* " in front when it averages), its mask value and
// the eyedropper's Shift hint under the pointer; a liquify displacement
// there replaces all of it.
std::wstring pixelInfoText(const CMangaEvent& controller);
// The hint for the current tool, or an empty text.
std::wstring toolHintText(const CMangaEvent& controller);

// The held keys as the status line starts with them: "[Space] ", "[Ctrl] ",
// "[Shift] ", "[Alt] " for those down, in that order; empty for none.
std::wstring heldKeysText();

// The status line of a document window: the held keys, the document's size
// in pixels and centimetres, its resolution, the zoom (and "(Flip)"), then
// the controller's two texts, every part but the last followed by three
// blanks. flipText follows the zoom when the view is mirrored.
std::wstring windowStatusLine(const CMangaEvent& controller, const std::wstring& flipText);

} // namespace vemo
