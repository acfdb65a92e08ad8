/*
 * Builds a column of three buttons and, on the first, dumps the current layer's buffers and opens
 * the folder for them. Two callbacks guard the dump: m_hasDocument must say yes and m_document
 * must return a document, so setDocumentSource has to be called before a click can do anything.
 * The folder is then opened through m_openFolder if one was set, otherwise by the desktop.
 */
#include "ui/dialogs/debug/dialog_debug2.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "brush/stroke_buffers.h"
#include "core/ui_utils.h"
#include "formats/debug_dumps.h"
#include "ui/texts/log_window_texts.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

DialogDebug2::DialogDebug2(std::function<bool()> hasDocument, QString folder, QWidget* parent)
    : QDialog(parent), m_hasDocument(std::move(hasDocument)), m_folder(std::move(folder))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The window's margin and the layout's add up, so the buttons sit 8 pixels from the edge.
    setContentsMargins(4, 4, 4, 4);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    const int texts[] = {kLogTextShowImages, kLogTextStatusEmpty, kLogTextStatusEmpty};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QPushButton(logWindowTexts(texts[i]), this);
        layout->addWidget(m_buttons[i]);
    }
    layout->addStretch();
    connect(m_buttons[0], &QPushButton::clicked, this, &DialogDebug2::onButton0);
    connect(m_buttons[1], &QPushButton::clicked, this, &DialogDebug2::onButton1);
    connect(m_buttons[2], &QPushButton::clicked, this, &DialogDebug2::onButton2);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
}

QSize DialogDebug2::sizeHint() const { return QSize(vemo::scaleUi(300), vemo::scaleUi(500)); }

// Returns before touching the disk if either callback is empty or finds no document.
void DialogDebug2::onButton0(bool)
{
    if (!m_hasDocument || !m_hasDocument())
        return;
    vemo::CMangaDoc* doc = m_document ? m_document() : nullptr;
    if (!doc)
        return;
    // Image dumps land here while dumping is switched on.
    (void)QDir().mkpath(m_folder);
    // With no current layer the dumps are skipped, but the folder still opens.
    if (const vemo::CMangaLayer* layer = doc->currentLayer()) {
        // The pixel depth decides which grid is in use; the saved copy is read from the grid of
        // the same depth.
        if (layer->is1bpp()) {
            vemo::debugDumpTileImage1(layer->grid1, L"img");
            vemo::debugDumpTileImage1(layer->savedTiles.grid1, L"copy");
        } else if (layer->is8bpp()) {
            vemo::debugDumpTileImage8(layer->grid8, L"img");
            vemo::debugDumpTileImage8(layer->savedTiles.grid8, L"copy");
        } else if (layer->is32bpp()) {
            vemo::debugDumpTileImage32(layer->grid32, L"img");
            vemo::debugDumpTileImage32(layer->savedTiles.grid32, L"copy");
        }
        vemo::debugDumpTileImage64(doc->strokeBuffers().displacement64, L"liq");
        vemo::debugDumpTileImage64(doc->strokeBuffers().displacementSpare, L"liq_copy");
        vemo::debugDumpRegion(layer->dirtyCells, L"cd");
    }
    if (m_openFolder)
        m_openFolder(m_folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
}
