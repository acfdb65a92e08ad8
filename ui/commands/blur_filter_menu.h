// The Filter menu's blurs, sharpening and generated pictures: the dialogs of
// the motion blur, the lens blur, the unsharp mask, the traditional patterns
// and the three comic line effects, each run modally by one function (true
// when OK applied the filter; the caller opens and ends the preview around
// it), and Cloud and Sand, which run at once.
#pragma once

#include "ui/actions/action_table.h"

#include <cstdint>

class QWidget;

namespace vemo {

class CCanvasCore;
struct TFilterDialogHost;

bool runMotionBlurDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runLensBlurDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runUnsharpMaskDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runWagaraDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runLineConcentDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runLineRyusenDialog(const TFilterDialogHost& host, QWidget* centreOver);
bool runLineUrchinDialog(const TFilterDialogHost& host, QWidget* centreOver);

// "Cloud" and "Sand" on the current layer, seeded from the clock so each
// run draws a new pattern.
uint32_t onFilterCloud(CCanvasCore* canvas);
uint32_t onFilterSand(CCanvasCore* canvas);

} // namespace vemo
