// The default brushes the program ships: each preset turns a brush fresh
// from CBrushInfo::resetDefaults into one particular default brush and gives
// it the name passed in (the interface's text table supplies it, in the
// language current when the brush is made).
//
// Two ways of sizing: the first group sets radius, both pressure switches
// and the minimum in one step (setSizeDefaults, values as given); the second
// sets radius and minimum through the clamping setters and leaves the
// pressure switches as the kind setter left them. Texture names are stored
// only; the images are loaded when the brush is chosen.
#pragma once

#include <string>

namespace vemo {

class CBrushInfo;

void presetPen(CBrushInfo& b, const std::wstring& name);
void presetPenFade(CBrushInfo& b, const std::wstring& name);
void presetPenSoft(CBrushInfo& b, const std::wstring& name);
void presetAirCanvas(CBrushInfo& b, const std::wstring& name);
void presetAirSketch(CBrushInfo& b, const std::wstring& name);
void presetEraser(CBrushInfo& b, const std::wstring& name);
void presetEraserCanvas(CBrushInfo& b, const std::wstring& name);
void presetEraserSketch(CBrushInfo& b, const std::wstring& name);
void presetEdge(CBrushInfo& b, const std::wstring& name);
void presetEdge2(CBrushInfo& b, const std::wstring& name);
void presetAir50(CBrushInfo& b, const std::wstring& name);
void presetAir100(CBrushInfo& b, const std::wstring& name);
void presetWatercolor(CBrushInfo& b, const std::wstring& name);
void presetWatercolorNoise(CBrushInfo& b, const std::wstring& name);
void presetBlur(CBrushInfo& b, const std::wstring& name);
void presetFinger(CBrushInfo& b, const std::wstring& name);
void presetMix100(CBrushInfo& b, const std::wstring& name);
void presetMix70(CBrushInfo& b, const std::wstring& name);

void presetBitmapWc(CBrushInfo& b, const std::wstring& name);
void presetScatterWc(CBrushInfo& b, const std::wstring& name);
void presetScatterWc2(CBrushInfo& b, const std::wstring& name);
void presetScatter150(CBrushInfo& b, const std::wstring& name);
void presetScatter150b(CBrushInfo& b, const std::wstring& name);
void presetScatter100(CBrushInfo& b, const std::wstring& name);
void presetScatter100b(CBrushInfo& b, const std::wstring& name);
void presetScatter100c(CBrushInfo& b, const std::wstring& name);
void presetRoller60(CBrushInfo& b, const std::wstring& name);
void presetRoller60b(CBrushInfo& b, const std::wstring& name);
void presetRoller60c(CBrushInfo& b, const std::wstring& name);
void presetRoller30(CBrushInfo& b, const std::wstring& name);
void presetRoller80(CBrushInfo& b, const std::wstring& name);
void presetBitmap(CBrushInfo& b, const std::wstring& name);
void presetPattern(CBrushInfo& b, const std::wstring& name);
void presetRoller80b(CBrushInfo& b, const std::wstring& name);

// Script brushes: kind 10 with one of the shipped scripts (by its file name),
// whose declared options and default size are read in.
void presetScript(CBrushInfo& b, const std::wstring& scriptFile, const std::wstring& name);
void presetMarker(CBrushInfo& b, const std::wstring& name);
void presetFluffy(CBrushInfo& b, const std::wstring& name);
void presetSymmetry(CBrushInfo& b, const std::wstring& name);
void presetSymmetryRotate(CBrushInfo& b, const std::wstring& name);
void presetSymmetryRotate2(CBrushInfo& b, const std::wstring& name);
void presetThorn(CBrushInfo& b, const std::wstring& name);
void presetKakeami(CBrushInfo& b, const std::wstring& name);
void presetPolkaDot(CBrushInfo& b, const std::wstring& name);
void presetAnalog(CBrushInfo& b, const std::wstring& name);

} // namespace vemo
