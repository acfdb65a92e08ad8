#include "ui/panels/brushes/builtin_brushes.h"


#include "brush/brush_info.h"
#include "brush/brush_presets.h"
#include "ui/panels/brushes/brush_list_data.h"
#include "ui/texts/brush_preset_texts.h"

using namespace vemo;

namespace {

using TPreset = void (*)(CBrushInfo&, const std::wstring&);

// How a built-in brush is named: a text, optionally followed by a second
// text or by a literal tail ("2", " 2"); a null tail and id -1 add nothing.
struct TBuiltinRow {
    TPreset preset;
    bool editTable; // the first text comes from the editor's table
    int text;
    int suffix;
    const char* tail;
    const char* literal; // a name that is not translated
};

constexpr TBuiltinRow kRows[kBuiltinBrushCount] = {
    {presetPen, false, 0, -1, nullptr, nullptr},
    {presetPenFade, false, 10, -1, nullptr, nullptr},
    {presetPenSoft, false, 1, -1, nullptr, nullptr},
    {presetAirCanvas, false, 1, 42, nullptr, nullptr},
    {presetAirSketch, false, 1, 43, nullptr, nullptr},
    {presetEraser, false, 3, -1, nullptr, nullptr},
    {presetAir50, false, 2, -1, nullptr, nullptr},
    {presetAir100, false, 2, -1, nullptr, nullptr},
    {presetWatercolor, false, 4, -1, nullptr, nullptr},
    {presetWatercolorNoise, false, 4, 44, nullptr, nullptr},
    {presetBlur, false, 5, -1, nullptr, nullptr},
    {presetFinger, false, 6, -1, nullptr, nullptr},
    {presetMix100, true, 48, -1, nullptr, nullptr},
    {presetMix70, true, 48, -1, "2", nullptr},
    {presetEdge, true, 33, -1, nullptr, nullptr},
    {presetEdge2, true, 33, -1, "2", nullptr},
    {presetBitmapWc, false, 118, -1, nullptr, nullptr},
    {presetScatterWc, false, 115, -1, nullptr, nullptr},
    {presetScatterWc2, false, 115, -1, "2", nullptr},
    {presetScatter150, false, 116, -1, nullptr, nullptr},
    {presetScatter150b, false, 117, -1, nullptr, nullptr},
    {presetScatter100, false, 119, -1, nullptr, nullptr},
    {presetScatter100b, false, 119, -1, "2", nullptr},
    {presetScatter100c, false, 119, -1, "3", nullptr},
    {presetRoller60, false, 120, -1, nullptr, nullptr},
    {presetRoller60b, false, 120, -1, "2", nullptr},
    {presetRoller60c, false, 120, -1, "3", nullptr},
    {presetRoller30, false, 121, -1, nullptr, nullptr},
    {presetRoller80, false, 122, -1, nullptr, nullptr},
    {presetMarker, false, 100, -1, nullptr, nullptr},
    {presetFluffy, false, 101, -1, nullptr, nullptr},
    {presetSymmetry, false, 102, -1, nullptr, nullptr},
    {presetSymmetryRotate, false, 103, -1, nullptr, nullptr},
    {presetSymmetryRotate2, false, 103, -1, " 2", nullptr},
    {presetThorn, false, 104, -1, nullptr, nullptr},
    {presetKakeami, false, 105, -1, nullptr, nullptr},
    {presetPolkaDot, false, 106, -1, nullptr, nullptr},
    {presetAnalog, false, 107, -1, nullptr, nullptr},
    {presetBitmap, false, -1, -1, nullptr, "Marrowlark"},
    {presetPattern, false, -1, -1, nullptr, "Marrowlark2"},
    {presetRoller80b, false, -1, -1, nullptr, "Marrowlark3"},
};

// An eraser: radius, the two pressure switches, minimum, soft edge, name
// suffix, and the preset that replaces the plain settings.
struct TEraserRow {
    double radius;
    bool opacityByPressure;
    double minR;
    bool softEdge;
    int suffix;
    TPreset preset;
};

constexpr TEraserRow kErasers[] = {
    {8.5, false, 0.0, false, -1, nullptr},
    {30.0, false, 0.0, false, -1, nullptr},
    {15.0, true, 0.6, true, kBrushPresetSuffixSoft, nullptr},
    {50.0, true, 0.6, true, kBrushPresetSuffixSoft, nullptr},
    {150.0, true, 0.6, true, kBrushPresetSuffixSoft, nullptr},
    {50.0, true, 0.6, true, kBrushPresetSuffixCanvas, presetEraserCanvas},
    {50.0, true, 0.6, true, kBrushPresetSuffixSketchbook, presetEraserSketch},
};

QString withSuffix(int text, int suffix)
{
    QString name = brushPresetTexts(text);
    if (suffix >= 0)
        name += brushPresetTexts(suffix);
    return name;
}

} // namespace

QString builtinBrushName(int i)
{
    if (i < 0 || i >= kBuiltinBrushCount)
        return QString();
    const TBuiltinRow& row = kRows[i];
    if (row.literal)
        return QString::fromUtf8(row.literal);
    QString name = row.editTable ? brushEditTexts(row.text) : withSuffix(row.text, row.suffix);
    if (row.tail)
        name += QString::fromUtf8(row.tail);
    return name;
}

void makeBuiltinBrush(CBrushInfo* brush, int i)
{
    if (!brush)
        return;
    brush->resetDefaults();
    if (i < 0 || i >= kBuiltinBrushCount)
        return;
    const std::wstring name = builtinBrushName(i).toStdWString();
    if (kRows[i].preset)
        kRows[i].preset(*brush, name);
    else
        brush->name = name;
}

void addBuiltinBrushes(CBrushListData& list)
{
    for (int i = 0; i < kBuiltinBrushCount; ++i) {
        CBrushInfo brush;
        makeBuiltinBrush(&brush, i);
        list.insert(brush);
    }
}

void createDefaultErasers(CBrushListData& list)
{
    for (const TEraserRow& row : kErasers) {
        CBrushInfo brush;
        brush.setEraseKind();
        const std::wstring name = withSuffix(kBrushPresetEraser, row.suffix).toStdWString();
        if (row.preset) {
            row.preset(brush, name);
        } else {
            brush.setSizeDefaults(row.radius, true, row.opacityByPressure, row.minR);
            brush.unified.stroke[0].tips[0].uSoftEdge = row.softEdge ? 1 : 0;
            brush.name = name;
        }
        list.insert(brush);
    }
}
