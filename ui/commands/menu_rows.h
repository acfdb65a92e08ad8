// The row handlers of the Color, Brush, View, Animation, Tool, Window, Help
// and Snap menus and of the tool, snap and undo bars. Each row has its own
// handler; the rows of a family that differ only by one argument call one
// worker with it (a tool, a snap kind, a view command, a language, ...).
#pragma once

#include "history/update_flags.h"

namespace vemo {

struct TCommandContext;

// ---- Color
// Transparent follows the action's checked state.
TUpdateFlags colorTransparentRow(TCommandContext& context);
TUpdateFlags colorSwapRow(TCommandContext& context);
TUpdateFlags colorInitializeRow(TCommandContext& context);
// Neither has an effect of its own: one row is never shown, and Restore's
// check mark is the option itself; both only note a refusal while busy.
TUpdateFlags onColorRestore(TCommandContext& context);
TUpdateFlags onColorSelectedPalette(TCommandContext& context);
// The colour picker as bars or as a wheel.
TUpdateFlags onColorBar(TCommandContext& context);
TUpdateFlags onColorWheel(TCommandContext& context);
TUpdateFlags colorClearPaletteRow(TCommandContext& context);
TUpdateFlags colorImportPaletteRow(TCommandContext& context);
TUpdateFlags colorExportPaletteRow(TCommandContext& context);
TUpdateFlags colorImportAcoRow(TCommandContext& context);
TUpdateFlags colorExportAcoRow(TCommandContext& context);
TUpdateFlags colorLargePaletteRow(TCommandContext& context);
TUpdateFlags colorLockPaletteRow(TCommandContext& context);
TUpdateFlags colorGradEditRow(TCommandContext& context);

// ---- Brush
TUpdateFlags brushStoreRow(TCommandContext& context);
TUpdateFlags brushScriptEditorRow(TCommandContext& context);
// The next smaller or larger size of the list.
TUpdateFlags onBrushPrevSize(TCommandContext& context);
TUpdateFlags onBrushNextSize(TCommandContext& context);
TUpdateFlags brushSizeEditRow(TCommandContext& context);
// The brush above or below in the list.
TUpdateFlags onBrushPrev(TCommandContext& context);
TUpdateFlags onBrushNext(TCommandContext& context);
// The brush bar's rows.
TUpdateFlags onBrushAdd(TCommandContext& context);
TUpdateFlags onBrushAddGroup(TCommandContext& context);
TUpdateFlags onBrushDuplicate(TCommandContext& context);
TUpdateFlags onBrushRemove(TCommandContext& context);
TUpdateFlags brushAddMaterialRow(TCommandContext& context);
// Parameter: the tip's kind, 0 the flattened picture, 1 every layer.
TUpdateFlags brushAddCanvasRow(TCommandContext& context);
TUpdateFlags brushAddScriptRow(TCommandContext& context);
TUpdateFlags brushExportRow(TCommandContext& context);
TUpdateFlags brushImportRow(TCommandContext& context);
TUpdateFlags brushInitBaseRow(TCommandContext& context);
// The brush list as a list (0) or as large icons (1).
TUpdateFlags onBrushType0(TCommandContext& context);
TUpdateFlags onBrushType1(TCommandContext& context);
TUpdateFlags brushEditorRow(TCommandContext& context);

// ---- View
// The view commands (TViewCommand) and the displays (TViewDisplay).
TUpdateFlags onViewZoomIn(TCommandContext& context);
TUpdateFlags onViewZoomOut(TCommandContext& context);
TUpdateFlags onViewZoomAdjust(TCommandContext& context);
TUpdateFlags onViewZoom100(TCommandContext& context);
TUpdateFlags onViewZoom200(TCommandContext& context);
TUpdateFlags onViewLeft(TCommandContext& context);
TUpdateFlags onViewFlipInit(TCommandContext& context);
TUpdateFlags onViewRight(TCommandContext& context);
TUpdateFlags onViewFlip(TCommandContext& context);
TUpdateFlags onViewActiveLayer(TCommandContext& context);
TUpdateFlags onViewGrid(TCommandContext& context);
TUpdateFlags onViewPixelGrid(TCommandContext& context);
TUpdateFlags onViewGuides(TCommandContext& context);
TUpdateFlags onViewBrushSize(TCommandContext& context);
TUpdateFlags onViewComicShow(TCommandContext& context);
TUpdateFlags onViewTrans(TCommandContext& context);
TUpdateFlags onViewCheckerDark(TCommandContext& context);
TUpdateFlags onViewCMS(TCommandContext& context);
TUpdateFlags onViewCMSProof(TCommandContext& context);
TUpdateFlags viewGridSettingsRow(TCommandContext& context);
TUpdateFlags viewColorManagementRow(TCommandContext& context);
TUpdateFlags viewComicSettingsRow(TCommandContext& context);
TUpdateFlags viewBackgroundRow(TCommandContext& context);
// The rulers follow the action's checked state.
TUpdateFlags viewRulersRow(TCommandContext& context);

// ---- Animation
// The animation options (TAnimeOption).
TUpdateFlags onViewAnime(TCommandContext& context);
TUpdateFlags onViewAnimeBase(TCommandContext& context);
TUpdateFlags onViewAnimeNextPrev(TCommandContext& context);
TUpdateFlags onViewTimeline(TCommandContext& context);
TUpdateFlags onViewTimelineSettings(TCommandContext& context);
// The onion frames composed by brightness or by opacity.
TUpdateFlags onViewAnimeBright(TCommandContext& context);
TUpdateFlags onViewAnimeOpacity(TCommandContext& context);
// The frame below or above.
TUpdateFlags onViewAnimeLower(TCommandContext& context);
TUpdateFlags onViewAnimeUpper(TCommandContext& context);
TUpdateFlags animeOnionSettingsRow(TCommandContext& context);
TUpdateFlags animePlayRow(TCommandContext& context);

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
