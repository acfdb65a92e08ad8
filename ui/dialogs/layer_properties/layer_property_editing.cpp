#include "ui/dialogs/layer_properties/layer_property_editing.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "commands/layer_property_edit.h"
#include "ui/dialogs/layer_properties/dialog_layer_prop.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace vemo {

bool editLayerProperties(CCanvasCore* canvas, int index, QWidget* widget,
                         const std::function<void()>& refresh, const TLayerDialogRunner& run)
{
    CMangaDoc* document = canvas ? canvas->document() : nullptr;
    CMangaLayer* layer = document ? document->layerAt(index) : nullptr;
    if (!layer || layer->type() == kLayerTypeVector || layer->type() == kLayerTypeText)
        return false;
    const TLayerPropertyState before = layerPropertyState(*layer);
    const CMangaAnime* anime = document->anime();
    bool accepted = false;
    {
        DialogLayerProp dialog(*layer, anime && anime->enabled && layer->isTopLevel(), widget);
        dialog.layerChanged = [canvas] { canvas->redrawAll(); };
        accepted = (run ? run(dialog) : dialog.exec()) == QDialog::Accepted;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (accepted && canvas->history())
            (void)commitLayerPropertyEdit(*document, *canvas->history(), index, before,
                                          dialog.edit());
        else
            revertLayerPropertyEdit(*document, index, before);
        QApplication::restoreOverrideCursor();
    }
    canvas->redrawAll();
    if (widget)
        widget->update();
    if (refresh)
        refresh();
    return true;
}

} // namespace vemo
