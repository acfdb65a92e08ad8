// File > Rasterize after its dialog: the current document flattened into a
// new window of the asked depth, which takes the source's resolution and
// page guide (hidden), while the source keeps its layers and history.
#include "ui/commands/rasterize_commands.h"

#include "_manga/comic_guide.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "history/undo_history.h"
#include "ui/canvas/widget_canvas.h"
#include "ui/commands/document_windows.h"
#include "ui/dialogs/rasterize/dialog_raster.h"
#include "ui/document_file_fixtures.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QWidget>

namespace {

// The fixture opens a sample kvp in a DocumentWindows without a main window, and the test
// rasterizes that one source three times, once for each output. Resolution and guide values are
// set on the source first, then looked for in each new document. The source is checked again after
// the loop, so a change made by any of the three runs would show.
class RasterizeWindow : public ::testing::Test, public uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_area = new QMdiArea(&m_parent);
        m_windows = std::make_unique<DocumentWindows>(&m_parent, m_area, nullptr);
        const QString path = m_dir.filePath(QStringLiteral("source.kvp"));
        ASSERT_TRUE(uitest::writeSampleKvp(path));
        m_source = m_windows->openFile(path, false);
        ASSERT_NE(m_source, nullptr);
    }

    QTemporaryDir m_dir;
    QWidget m_parent;
    QMdiArea* m_area = nullptr;
    // Declared after m_parent, so it is destroyed first, while the QMdiArea that m_parent owns
    // still exists.
    std::unique_ptr<DocumentWindows> m_windows;
    WidgetCanvas* m_source = nullptr;
};

TEST_F(RasterizeWindow, EachOutputOpensANewDocumentOfItsDepth)
{
    // Pairs the dialog's output index with the layer type it must give: output 1, for example,
    // makes an 8-bit layer.
    const struct {
        int output;
        vemo::TLayerType kind;
    } cases[] = {{0, vemo::kLayerType32Bit}, {1, vemo::kLayerType8Bit}, {2, vemo::kLayerType1Bit}};
    vemo::CMangaDoc& source = *m_source->document();
    source.setDpi(350);
    source.comicGuide().visible = 1;
    source.comicGuide().outerWidth = 7.5;
    // Counted after the edits above, so that only records added by rasterizing could change it.
    const int records = m_source->core()->history()->count();
    int windows = m_windows->canvasWindows().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        TRasterChoices choices;
        choices.output = c.output;
        WidgetCanvas* made = vemo::rasterizeIntoNewWindow(*m_source, choices, *m_windows);
        ASSERT_NE(made, nullptr);
        // The expected count grows by one on each pass, as the windows made earlier stay open.
        EXPECT_EQ(m_windows->canvasWindows().size(), ++windows);
        const vemo::CMangaDoc& doc = *made->document();
        EXPECT_EQ(doc.width(), 64);
        EXPECT_EQ(doc.height(), 48);
        ASSERT_EQ(doc.layerCount(), 1);
        EXPECT_EQ(doc.layerAt(0)->type(), c.kind);
        EXPECT_EQ(doc.dpi(), 350);
        EXPECT_EQ(doc.comicGuide().outerWidth, 7.5);
        EXPECT_EQ(doc.comicGuide().visible, 0);
        EXPECT_EQ(made->core()->history()->count(), 0);
    }
    EXPECT_EQ(source.layerCount(), 1);
    EXPECT_EQ(m_source->core()->history()->count(), records);
    // The guide is hidden in the copies only.
    EXPECT_EQ(source.comicGuide().visible, 1);
}

} // namespace
