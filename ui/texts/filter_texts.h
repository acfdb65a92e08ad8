// The text table of the filter dialogs: one block of 100 ids per dialog
// (levels 0, hue 100, tone curve 200, ..., Gaussian blur 600, ...); a
// dialog's text i is its block plus i. It answers by the common rule of
// core/text_table.h.
#pragma once

#include <QtCore/QString>

namespace vemo {

QString filterTexts(int id);

enum TFilterTextBlock : int {
    kFilterTextsLevel = 0,
    kFilterTextsHue = 100,
    kFilterTextsToneCurve = 200,
    kFilterTextsChannelOp = 300,
    kFilterTextsChromaticAbe = 400,
    kFilterTextsUnsharpMask = 500,
    kFilterTextsGauss = 600,
    kFilterTextsMotionBlur = 700,
    kFilterTextsLensBlur = 800,
    kFilterTextsMosaic = 900,
    kFilterTextsNoise = 1600,
    kFilterTextsBright = 1700,
    kFilterTextsPoster = 1800,
    kFilterTextsHsv = 1900,
    kFilterTextsHls = 2000,
};

} // namespace vemo
