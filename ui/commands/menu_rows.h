// The row handlers of the Color, Brush, View, Animation, Tool, Window, Help
// and Snap menus and of the tool, snap and undo bars. Each row has its own
// handler; the rows of a family that differ only by one argument call one
// worker with it (a tool, a snap kind, a view command, a language, ...).
#pragma once

#include "history/update_flags.h"

namespace vemo {

struct TCommandContext;

// ---- Tools, snaps, the Snap menu
// The tools, from the Tool menu and the tool bar.
TUpdateFlags setBrushTool(TCommandContext& context);
TUpdateFlags setEraserTool(TCommandContext& context);
TUpdateFlags setDotTool(TCommandContext& context);
TUpdateFlags setLiquifyTool(TCommandContext& context);
TUpdateFlags setMoveTool(TCommandContext& context);
TUpdateFlags setBucketTool(TCommandContext& context);
TUpdateFlags setGradTool(TCommandContext& context);
TUpdateFlags setFillTool(TCommandContext& context);
TUpdateFlags setFillLassoTool(TCommandContext& context);
TUpdateFlags setSelectTool(TCommandContext& context);
TUpdateFlags setLassoTool(TCommandContext& context);
TUpdateFlags setWandTool(TCommandContext& context);
TUpdateFlags setSelectPenTool(TCommandContext& context);
TUpdateFlags setSelectEraseTool(TCommandContext& context);
TUpdateFlags setTextTool(TCommandContext& context);
TUpdateFlags setPathTool(TCommandContext& context);
TUpdateFlags setDivTool(TCommandContext& context);
TUpdateFlags setSpoitTool(TCommandContext& context);
TUpdateFlags setHandTool(TCommandContext& context);
// The snap kinds, from the Snap menu and the snap bar.
TUpdateFlags onSnapOff(TCommandContext& context);
TUpdateFlags onSnapParaButton(TCommandContext& context);
TUpdateFlags onSnapXY(TCommandContext& context);
TUpdateFlags onSnapFour(TCommandContext& context);
TUpdateFlags onSnapRadial(TCommandContext& context);
TUpdateFlags onSnapCircle(TCommandContext& context);
TUpdateFlags onSnapCurve(TCommandContext& context);
TUpdateFlags onSnap3D(TCommandContext& context);
TUpdateFlags onSnapGrid(TCommandContext& context);
TUpdateFlags snapSettingRow(TCommandContext& context);
TUpdateFlags snapParallelSettingRow(TCommandContext& context);
TUpdateFlags snapAddPerspectiveRow(TCommandContext& context);
TUpdateFlags snapSaveRow(TCommandContext& context);
// A stroke along the curve ruler, without or with the fade.
TUpdateFlags onSnapDraw(TCommandContext& context);
TUpdateFlags onSnapDrawFade(TCommandContext& context);
// The saved rulers, by their place.
TUpdateFlags onSnap0(TCommandContext& context);
TUpdateFlags onSnap1(TCommandContext& context);
TUpdateFlags onSnap2(TCommandContext& context);
TUpdateFlags onSnap3(TCommandContext& context);
TUpdateFlags onSnap4(TCommandContext& context);
TUpdateFlags onSnap5(TCommandContext& context);
TUpdateFlags onSnap6(TCommandContext& context);
TUpdateFlags onSnap7(TCommandContext& context);
TUpdateFlags onSnap8(TCommandContext& context);
TUpdateFlags onSnap9(TCommandContext& context);

// ---- Window
// The docks shown or hidden.
TUpdateFlags onWindowColor(TCommandContext& context);
TUpdateFlags onWindowColorHistory(TCommandContext& context);
TUpdateFlags onWindowPalette(TCommandContext& context);
TUpdateFlags onWindowBrushPreview(TCommandContext& context);
TUpdateFlags onWindowBrushControl(TCommandContext& context);
TUpdateFlags onWindowBrush(TCommandContext& context);
TUpdateFlags onWindowNavigator(TCommandContext& context);
TUpdateFlags onWindowLayer(TCommandContext& context);
TUpdateFlags onWindowReference(TCommandContext& context);
TUpdateFlags onWindowBrushSize(TCommandContext& context);
TUpdateFlags windowStatusRow(TCommandContext& context);
TUpdateFlags windowShowHideRow(TCommandContext& context);
TUpdateFlags onWindowNewView(TCommandContext& context);
// The layout of the first start, then the brush.
TUpdateFlags onWindowInitialize(TCommandContext& context);

// ---- Help
TUpdateFlags helpOfficialRow(TCommandContext& context);
TUpdateFlags helpAboutQtRow(TCommandContext& context);
TUpdateFlags onHelpAbout(TCommandContext& context);
TUpdateFlags onHelpStaff(TCommandContext& context);
// The hidden debug window over the current layer's buffers, made once.
TUpdateFlags helpDebugDialogRow(TCommandContext& context);
// Switches between this edition's settings and the free edition's after a
// question, then closes the window (a restart takes it).
TUpdateFlags onHelpUseMlConfig(TCommandContext& context);
TUpdateFlags helpRestoreBrushesRow(TCommandContext& context);
TUpdateFlags helpRestoreGradientsRow(TCommandContext& context);
// The program's switches, and the debug displays of the current canvas.
TUpdateFlags onHelpMT(TCommandContext& context);
TUpdateFlags onHelpBrushDirty(TCommandContext& context);
TUpdateFlags onHelpFastKVP(TCommandContext& context);
TUpdateFlags onHelpEventThread(TCommandContext& context);
TUpdateFlags onHelpDebugUpdateRegion(TCommandContext& context);
TUpdateFlags onHelpDebugShowStroke(TCommandContext& context);
TUpdateFlags onHelpDebugShowFragment(TCommandContext& context);
TUpdateFlags onHelpDebugLayer(TCommandContext& context);
// Opens the data folder in the system's file browser.
TUpdateFlags onHelpConfig(TCommandContext& context);
// The language choice (its place in the Help menu's language rows); after
// the notice the window closes, and the next start shows the chosen language.
TUpdateFlags onHelpLangIndex(TCommandContext& context, int index);
TUpdateFlags onHelpLangAuto(TCommandContext& context);
TUpdateFlags onHelpLangEnglish(TCommandContext& context);
TUpdateFlags onHelpLangJapanese(TCommandContext& context);
TUpdateFlags onHelpLangChineseSimp(TCommandContext& context);
TUpdateFlags onHelpLangChineseTrad(TCommandContext& context);
TUpdateFlags onHelpLangKorean(TCommandContext& context);
TUpdateFlags onHelpLangPortugues(TCommandContext& context);
TUpdateFlags onHelpLangSpanish(TCommandContext& context);
TUpdateFlags onHelpLangGerman(TCommandContext& context);
TUpdateFlags onHelpLangFrench(TCommandContext& context);
TUpdateFlags onHelpLangRussian(TCommandContext& context);
TUpdateFlags onHelpLangHindi(TCommandContext& context);
TUpdateFlags onHelpLangBengali(TCommandContext& context);
TUpdateFlags onHelpLangPolish(TCommandContext& context);

// ---- Layer
// The panel dialog, its frames, then the divide tool (also the divide
// bar's button).
TUpdateFlags onLayerMaterialAddKoma(TCommandContext& context);

} // namespace vemo
