// The edge of a widget's own paint handler (and of a dialog's live
// preview), for memory that runs out in it:
// Qt's libraries are built without exceptions, so a std::bad_alloc that
// unwound through the paint dispatch would leave the widget (and the
// window's backing store) half painted for good. A paint that runs out
// leaves the widget's last picture, and the widget is painted again a
// moment later; the edge of the command or pen event the paint ran in, if
// any, tells the painter (the memory that ran out is counted).
#pragma once

#include <new>
#include <utility>

class QWidget;

namespace vemo {

void paintRanOutOfMemory(QWidget* widget);

template <class Paint>
void paintAtMemoryEdge(QWidget* widget, Paint&& paint)
{
    try {
        std::forward<Paint>(paint)();
    } catch (const std::bad_alloc&) {
        paintRanOutOfMemory(widget);
    }
}

// A dialog's live change at its own edge (a preview of the document behind
// it, redrawn from a slot of the dialog's controls): memory that runs out in
// it leaves the last picture. The shortage is counted where it is met, so the
// command that runs the dialog tells the painter once the dialog is closed.
template <class Change>
void previewAtMemoryEdge(Change&& change)
{
    try {
        std::forward<Change>(change)();
    } catch (const std::bad_alloc&) {
    }
}

} // namespace vemo
