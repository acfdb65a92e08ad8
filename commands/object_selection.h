// Selecting the objects of the current vector layer with the path tools: a
// dragged box selects the objects whose outline it touches, a click the
// object under it. Only the list's selection flags and current object
// change; nothing is recorded for undo.
#pragma once

namespace vemo {

class CMangaEvent;

// The box (document pixels; a negative width or height counts from the other
// corner) in mode 0 replace, 1 add, 2 toggle. A box that touches nothing
// picks the object under its first corner, else the object whose outline
// comes nearest its centre. True when the selection or the current object
// changed.
bool selectObjectsInRect(CMangaEvent* controller, int x, int y, int width, int height, int mode);

} // namespace vemo
