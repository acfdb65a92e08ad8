/*
 * Finds the 3D object on a layer, lends the shared dialog a way to sample the canvas and runs it.
 * Only an accepted run reaches commit3DEdit, which gets a callback that writes the dialog's copies
 * into an object.
 */
#include "ui/dialogs/object3d/object3d_editing.h"

#include "_manga/manga_doc.h"
#include "canvas/canvas_core.h"
#include "commands/text_edit_commands.h"
#include "objects/vector_object.h"
#include "ui/dialogs/object3d/dialog_3d.h"
#include "ui/dialogs/object3d/widget_3d.h"

namespace vemo {

bool has3DObject(CCanvasCore* canvas, int layerIndex)
{
    int objectIndex = -1;
    return canvas && find3DObject(canvas->controller(), layerIndex, objectIndex);
}

bool edit3DObject(CCanvasCore* canvas, QWidget* parent, int layerIndex, TUpdateFlags& flags,
                  const T3DDialogRunner& run)
{
    // Cleared first, so a layer without a 3D object or a cancelled dialog reports no updates.
    flags = 0;
    int objectIndex = -1;
    CVectorObject* object = canvas ? find3DObject(canvas->controller(), layerIndex, objectIndex)
                                   : nullptr;
    if (!object)
        return false;
    Dialog3D* dialog = Dialog3D::instance(parent);
    CMangaDoc* document = canvas->document();
    dialog->viewport()->sampleCanvas = [document](const TRect& rect, int w, int h, CImage32& out) {
        return document && document->sampleMergedScaled(rect, TRect(0, 0, w, h), out);
    };
    dialog->setObject(*object);
    // A runner given by the caller replaces the modal exec; its result is read as a dialog code in
    // the same way.
    const bool accepted = (run ? run(*dialog) : dialog->exec()) == QDialog::Accepted;
    // The dialog outlives this call while the sampler holds the document's pointer, so it is taken
    // away before a later refresh could use it.
    dialog->viewport()->sampleCanvas = nullptr;
    if (accepted)
        flags = commit3DEdit(
            canvas->controller(), layerIndex, objectIndex,
            [](CVectorObject& o, void* d) { static_cast<Dialog3D*>(d)->updateObject(o); }, dialog);
    canvas->redrawAll();
    return true;
}

} // namespace vemo
