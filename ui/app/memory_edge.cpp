/*
 * Shows one memory warning at a time and gets the document and panels back in step after a handler
 * ran out of memory. afterMemoryRanOut settles the canvas first, then warns if the count in
 * g_warnings has not moved since before the handler ran. Closing the box runs the stored redraw.
 */
#include "ui/app/memory_edge.h"

#include "ui/texts/message_box.h"
#include "ui/texts/save_message_texts.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QWidget>

#include <new>
#include <utility>

namespace vemo {

namespace {

int g_warnings = 0;
QPointer<QMessageBox> g_openWarning;

std::function<void()>& afterWarning()
{
    static std::function<void()> redraw;
    return redraw;
}

} // namespace

void warnOutOfMemory(QWidget* parent)
{
    // The pointer clears itself when the box is destroyed, which lets the next failure warn again.
    if (g_openWarning)
        return;
    ++g_warnings;
    if (!parent)
        parent = QApplication::activeWindow();
    g_openWarning = showMessageBox(parent, QMessageBox::Warning, saveMessageTexts(kSaveMessageMemoryError));
    if (g_openWarning)
        QObject::connect(g_openWarning.data(), &QDialog::finished, [] { redrawAfterMemoryWarning(); });
}

void redrawAfterMemoryWarning()
{
    // Run from the box's signal: a redraw that is still short of memory
    // leaves what is shown, not an exception in Qt's dispatch.
    try {
        if (const std::function<void()>& redraw = afterWarning())
            redraw();
    } catch (const std::bad_alloc&) {
    }
}

void setAfterMemoryWarning(std::function<void()> redraw)
{
    afterWarning() = std::move(redraw);
}

int memoryWarningsShown()
{
    return g_warnings;
}

TUpdateFlags afterMemoryRanOut(CCanvasCore* canvas, const TMemoryMark& mark, int warningsBefore,
                               QWidget* parent)
{
    TUpdateFlags flags = 0;
    try {
        flags = settleAfterMemoryFailure(canvas, mark);
    } catch (const std::bad_alloc&) {
        // Settling ran out of memory as well and returned no flags, so this broad refresh is asked
        // for instead.
        flags = update_flag::LAYER | update_flag::LAYER_R | update_flag::LAYERACTIVE | update_flag::NAVI_R
                | update_flag::CHILD | update_flag::CHILD_R;
    }
    // With 2 before and 3 now the handler has warned already; still 2 means it has not.
    if (memoryWarningsShown() == warningsBefore)
        warnOutOfMemory(parent);
    return flags;
}

} // namespace vemo
