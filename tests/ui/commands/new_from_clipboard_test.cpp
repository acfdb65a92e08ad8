// File > New from Clipboard: a new document from the system clipboard's
// image at the default resolution, or a copy of the own clipboard's layers,
// with an empty history; nothing from an empty clipboard.
#include "_manga/canvas_settings.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "history/undo_history.h"
#include "support/offscreen_application.h"
#include "ui/app/app_state.h"
#include "ui/commands/edit_commands.h"
#include "ui/commands/own_clipboard.h"

#include <QtGui/QClipboard>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

namespace {

using namespace vemo;

// The two tests drive newDocumentFromClipboard through its two sources, kPasteSystem and
// kPasteOwn, first with that source emptied, where the call must return false, then filled, where
// the core must hold the pasted document. The clipboards and AppState::instance() are shared by
// the whole process, so each test clears its source before the refusal check and cleans up at its
// end.
TEST(NewFromClipboard, TheSystemImageBecomesOneLayerAtTheDefaultResolution)
{
    ASSERT_TRUE(test::offscreenApplication());
    QClipboard* system = QGuiApplication::clipboard();
    system->clear();
    CCanvasCore core(AppState::instance());
    EXPECT_FALSE(newDocumentFromClipboard(&core, kPasteSystem));
    // A null core is refused as well.
    EXPECT_FALSE(newDocumentFromClipboard(nullptr, kPasteSystem));

    QImage image(5, 3, QImage::Format_ARGB32);
    // QImage leaves new pixels uninitialised, so they are cleared before one is set.
    image.fill(0u);
    // The last pixel of 5 by 3, with alpha 0x80: swapped sides or lost transparency would show.
    image.setPixel(4, 2, 0x80102030u);
    system->setImage(image);
    ASSERT_TRUE(newDocumentFromClipboard(&core, kPasteSystem));
    const CMangaDoc& doc = *core.document();
    EXPECT_EQ(doc.width(), 5);
    EXPECT_EQ(doc.height(), 3);
    ASSERT_EQ(doc.layerCount(), 1);
    EXPECT_TRUE(doc.layerAt(0)->is32bpp());
    EXPECT_EQ(doc.layerAt(0)->grid32.getPixel(4, 2), 0x80102030u) << "pixels and alpha exactly";
    EXPECT_EQ(doc.dpi(), AppState::instance()->canvasSettings()->defaultDpi);
    EXPECT_EQ(core.history()->count(), 0);
    system->clear();
}

TEST(NewFromClipboard, TheOwnClipboardGivesItsLayersBack)
{
    ASSERT_TRUE(test::offscreenApplication());
    clearOwnClipboard();
    CCanvasCore target(AppState::instance());
    EXPECT_FALSE(newDocumentFromClipboard(&target, kPasteOwn));

    CCanvasCore source(AppState::instance());
    ASSERT_TRUE(source.initDocument32(40, 30, 0));
    CMangaDoc& from = *source.document();
    int pos = 0;
    // Although pos is 0, the 8-bit layer comes to index 1, after the document's own 32-bit layer.
    ASSERT_NE(from.addLayer8(pos, true, 0), nullptr);
    from.layerAt(0)->grid32.setPixel(3, 4, 0xFF102030u);
    from.layerAt(1)->grid8.setPixel(7, 8, 200);
    // Both layers are selected before the copy, since both are expected back.
    from.selectIndices({0, 1});
    ASSERT_TRUE(onEditCopy(&source));
    ASSERT_NE(ownClipboard(), nullptr);

    // The same core that was refused above must still accept a document.
    ASSERT_TRUE(newDocumentFromClipboard(&target, kPasteOwn));
    const CMangaDoc& doc = *target.document();
    EXPECT_EQ(doc.width(), 40);
    EXPECT_EQ(doc.height(), 30);
    ASSERT_EQ(doc.layerCount(), 2);
    EXPECT_TRUE(doc.layerAt(0)->is32bpp());
    EXPECT_EQ(doc.layerAt(0)->grid32.getPixel(3, 4), 0xFF102030u);
    EXPECT_TRUE(doc.layerAt(1)->is8bpp());
    EXPECT_EQ(doc.layerAt(1)->grid8.getPixel(7, 8), 200);
    EXPECT_EQ(target.history()->count(), 0);
    clearOwnClipboard();
    QGuiApplication::clipboard()->clear();
}

} // namespace
