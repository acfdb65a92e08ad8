// A script brush through the stroke tool: its last draws at the release,
// the stroke's record covers what last drew, and undo takes it all back.
#include "canvas/stroke_tool.h"

#include "_manga/doc_builder.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "history/doc_compare.h"
#include "history/history_apply.h"
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using namespace vemo;
using namespace vemo::test;

namespace {

// A script whose main draws a small dab and whose last draws a square far
// from the stroke, in the folder, which becomes the brush-script folder.
void writeLastScript(const QTemporaryDir& folder)
{
    QFile f(folder.path() + "/last.bs");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bs_setmode( 2 )\n"
            "function main( x, y, p )\n"
            "  bs_ellipse( x, y, 4, 4, 0, 0, 0, 0, 255 )\n"
            "  return 1\n"
            "end\n"
            "function last( x, y, p )\n"
            "  bs_rect( 100, 100, 20, 20, 255, 0, 0, 255 )\n"
            "  return 1\n"
            "end\n");
    f.close();
    setBrushScriptFolder((folder.path() + "/").toStdWString());
}

void useLastScript(CTestDoc& doc)
{
    CPaintState& paint = doc.parts.paintState;
    paint.brushCorrection = 0;
    paint.mainBrush.resetDefaults();
    paint.mainBrush.setScriptKind();
    paint.mainBrush.options.setScriptFile(L"last.bs");
    paint.setStrokeBrush(&paint.mainBrush);
    doc.parts.toolState.setBrush();
}

// A stroke along y = 30; the release sample is left in s.
void strokeAlong(CStrokeTool& tool, TPenSample& s)
{
    for (int i = 0; i <= 20; ++i) {
        s.set(20 + 2 * i, 30, 1.0, 1.0, i * 8);
        tool.processSample(s, false, true);
    }
}

} // namespace

TEST(StrokeScript, LastDrawsAtTheReleaseAndUndoesWithTheStroke)
{
    QTemporaryDir folder;
    writeLastScript(folder);
    CTestDoc doc({{k32, kTopLevel, kCurrent}}, 160, 160);
    CMangaUndo history(doc.doc.get());
    CStrokeToolHost host(doc.doc.get(), &history);
    CStrokeTool tool(&host);
    useLastScript(doc);
    CMangaLayer& layer = doc.layer(0);

    TPenSample s;
    strokeAlong(tool, s);
    EXPECT_EQ(layer.grid32.getPixel(110, 110), 0u);
    (void)tool.finishStroke(s);
    setBrushScriptFolder(std::wstring());

    EXPECT_EQ(layer.grid32.getPixel(110, 110), 0xFFFF0000u);
    EXPECT_NE(layer.grid32.getPixel(30, 30), 0u);
    (void)undo(doc.doc.get(), nullptr, &history, nullptr);
    EXPECT_EQ(layer.grid32.getPixel(110, 110), 0u);
    EXPECT_EQ(layer.grid32.getPixel(30, 30), 0u);
}

// On an 8-bit layer under a halftone screen what last drew shows in the
// layer's dots at once, as a fresh screening of the layer gives them.
TEST(StrokeScript, LastShowsInTheDotsOfAScreenedLayer)
{
    QTemporaryDir folder;
    writeLastScript(folder);
    CTestDoc doc({{k8, kTopLevel, kCurrent}}, 160, 160);
    CMangaUndo history(doc.doc.get());
    CStrokeToolHost host(doc.doc.get(), &history);
    CStrokeTool tool(&host);
    useLastScript(doc);
    CMangaLayer& layer = doc.layer(0);
    layer.setHalftone(kHalftoneCircle, 60, true);
    layer.rebuildHalftonePreview();

    TPenSample s;
    strokeAlong(tool, s);
    ASSERT_EQ(layer.grid8.getPixel(110, 110), 0);
    (void)tool.finishStroke(s);
    setBrushScriptFolder(std::wstring());

    ASSERT_NE(layer.grid8.getPixel(110, 110), 0);
    const CImageTile1 shown(layer.grid1);
    layer.rebuildHalftonePreview();
    EXPECT_EQ(compareGridPixels(shown, layer.grid1), "");
    EXPECT_NE(shown.getPixel(110, 110) | shown.getPixel(111, 110) | shown.getPixel(110, 111), 0);
}
