/*
 * Runs the property dialog on a live layer and settles the outcome afterwards. The layer's state
 * is captured before the dialog opens, because the dialog changes the layer as the user works.
 * That snapshot then serves either as the starting point of the history entry or as the state to
 * restore. The picture at the top of the dialog is composed here first.
 */
#include "ui/dialogs/layer_properties/layer_property_editing.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "commands/layer_property_edit.h"
#include "core/ui_utils.h"
#include "ui/dialogs/layer_properties/dialog_layer_prop.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vemo {

namespace {

constexpr int kThumbnailBox = 200;

} // namespace

QImage layerPropertyPicture(CMangaDoc& document, int index)
{
    const int dw = document.width(), dh = document.height();
    if (dw < 1 || dh < 1)
        return QImage();
    // The smaller ratio wins, so both sides fit: a document of 1000 by 2000 has a factor of 0.1
    // and becomes 100 by 200 before interface scaling. Small documents are enlarged. The lower
    // limit of 1 below keeps a very narrow document from rounding to an empty side.
    const double fit = std::min(double(kThumbnailBox) / dw, double(kThumbnailBox) / dh);
    const int w = scaleUi(std::max(1, int(std::lround(dw * fit))));
    const int h = scaleUi(std::max(1, int(std::lround(dh * fit))));
    std::vector<uint32_t> pixels;
    if (!layerPropertyThumbnail(document, index, w, h, pixels))
        return QImage();
    QImage picture(w, h, QImage::Format_ARGB32);
    if (picture.isNull())
        return picture;
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.data() + std::size_t(y) * std::size_t(w), w,
                    reinterpret_cast<uint32_t*>(picture.scanLine(y)));
    return picture;
}

bool editLayerProperties(CCanvasCore* canvas, int index, QWidget* widget,
                         const std::function<void()>& refresh, const TLayerDialogRunner& run)
{
    CMangaDoc* document = canvas ? canvas->document() : nullptr;
    CMangaLayer* layer = document ? document->layerAt(index) : nullptr;
    if (!layer || layer->type() == kLayerTypeVector || layer->type() == kLayerTypeText)
        return false;
    // Must be taken before the dialog is constructed; afterwards the layer may already hold
    // previewed values.
    const TLayerPropertyState before = layerPropertyState(*layer);
    const CMangaAnime* anime = document->anime();
    bool accepted = false;
    {
        const QImage thumbnail = layerPropertyPicture(*document, index);
        DialogLayerProp dialog(*layer, thumbnail, anime && anime->enabled && layer->isTopLevel(),
                               widget);
        dialog.layerChanged = [canvas] { canvas->redrawAll(); };
        accepted = (run ? run(dialog) : dialog.exec()) == QDialog::Accepted;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The dialog is still in scope here because edit() reads its widgets. Acceptance without a
        // history to record into takes the same path as Cancel, and the layer goes back to
        // `before`.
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
