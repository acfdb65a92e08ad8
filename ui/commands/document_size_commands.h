// The Edit menu's Canvas Size and Image Size: preset the dialog from the
// document, run it, and apply the result as one undo record under the busy
// state, with the timings in the Benchmark Log. A size whose memory cannot
// be had is refused with a message and changes nothing.
#pragma once

#include "history/update_flags.h"

#include <QtCore/QString>

#include <functional>

class QDialog;
class QWidget;

namespace vemo {
class CMangaDoc;
class CMangaUndo;
} // namespace vemo

// How the commands meet the person: running a dialog (its result code) and
// telling of a refusal. Empty members use QDialog::exec and a message box.
struct TDocumentDialogHooks {
    std::function<int(QDialog&)> run;
    std::function<void(const QString&)> refuse;
};

// The panels to refresh: NAVI_R | LAYER_R when the document changed, else 0.
vemo::TUpdateFlags execCanvasResizeDialog(QWidget* parent, vemo::CMangaDoc& doc,
                                          vemo::CMangaUndo& history,
                                          const TDocumentDialogHooks& hooks = {});
// View > Background Color: the picker previews on the document (onPreview
// redraws the canvas); the old colour is put back whatever the answer, and
// an accepted different colour is recorded as "Change Background Color".
// NAVI_R when the colour changed, else 0.
vemo::TUpdateFlags execBackgroundColorDialog(QWidget* parent, vemo::CMangaDoc& doc,
                                             vemo::CMangaUndo& history,
                                             const std::function<void()>& onPreview,
                                             const TDocumentDialogHooks& hooks = {});
vemo::TUpdateFlags execResolutionDialog(QWidget* parent, vemo::CMangaDoc& doc,
                                        vemo::CMangaUndo& history,
                                        const TDocumentDialogHooks& hooks = {});
