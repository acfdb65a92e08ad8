// A script brush through the stroke tool: its last draws at the release,
// the stroke's record covers what last drew, and undo takes it all back.
#include "canvas/stroke_tool.h"

#include "_manga/doc_builder.h"
#include "_manga/tool_state.h"
#include "brush/paint_state.h"
#include "core/ui_utils.h"
#include "history/history_apply.h"
#include "history/undo_history.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

using namespace vemo;
using namespace vemo::test;

TEST(StrokeScript, LastDrawsAtTheReleaseAndUndoesWithTheStroke)
{
    QTemporaryDir folder;
    {
        QFile f(folder.path() + "/last.bs");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // main draws a small dab; last a square far from the stroke.
        f.write("bs_setmode( 2 )\n"
                "function main( x, y, p )\n"
                "  bs_ellipse( x, y, 4, 4, 0, 0, 0, 0, 255 )\n"
                "  return 1\n"
                "end\n"
                "function last( x, y, p )\n"
                "  bs_rect( 100, 100, 20, 20, 255, 0, 0, 255 )\n"
                "  return 1\n"
                "end\n");
    }
    setBrushScriptFolder((folder.path() + "/").toStdWString());

    CTestDoc doc({{k32, kTopLevel, kCurrent}}, 160, 160);
    CMangaUndo history(doc.doc.get());
    CStrokeToolHost host(doc.doc.get(), &history);
    CStrokeTool tool(&host);
    CPaintState& paint = doc.parts.paintState;
    paint.brushCorrection = 0;
    paint.mainBrush.resetDefaults();
    paint.mainBrush.setScriptKind();
    paint.mainBrush.options.setScriptFile(L"last.bs");
    paint.setStrokeBrush(&paint.mainBrush);
    doc.parts.toolState.setBrush();
    CMangaLayer& layer = doc.layer(0);

    TPenSample s;
    for (int i = 0; i <= 20; ++i) {
        s.set(20 + 2 * i, 30, 1.0, 1.0, i * 8);
        tool.processSample(s, false, true);
    }
    EXPECT_EQ(layer.grid32.getPixel(110, 110), 0u);
    (void)tool.finishStroke(s);
    setBrushScriptFolder(std::wstring());

    EXPECT_EQ(layer.grid32.getPixel(110, 110), 0xFFFF0000u);
    EXPECT_NE(layer.grid32.getPixel(30, 30), 0u);
    (void)undo(doc.doc.get(), nullptr, &history, nullptr);
    EXPECT_EQ(layer.grid32.getPixel(110, 110), 0u);
    EXPECT_EQ(layer.grid32.getPixel(30, 30), 0u);
}
