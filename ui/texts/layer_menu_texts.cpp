#include "ui/texts/layer_menu_texts.h"

#include "core/text_table.h"

#include <iterator>

namespace vemo {

namespace {

constexpr TextRow kLayerMenuTextsRows[] = {
#include "ui/texts/tables/menu_layer_texts.inc"
};
static_assert(textRowsSorted(kLayerMenuTextsRows), "menu_layer_texts.inc must be sorted by id");

constexpr MenuTextEntry kEntries[] = {
    {0, "menu_Layer"},
    {1, "action_LayerAdd32"},
    {2, "action_LayerDuplicate"},
    {3, "action_LayerMerge"},
    {4, "action_LayerRemove"},
    {5, "action_LayerFill"},
    {6, "action_LayerClear"},
    {7, "menu_LayerRotate"},
    {8, "action_LayerVertically"},
    {9, "action_LayerHorizontally"},
    {10, "action_FilterLevel"},
    {11, "action_FilterHue"},
    {12, "action_FilterGauss"},
    {13, "action_FilterMosaic"},
    {14, "action_LayerRotateDeg"},
    {15, "action_LayerAdd8"},
    {16, "action_LayerAdd1"},
    {17, "menu_LayerConvert"},
    {18, "action_LayerConvert32"},
    {19, "action_LayerConvert8"},
    {20, "action_LayerAddFolder"},
    {21, "action_LayerMergeFolder"},
    {22, "action_FilterExtract"},
    {23, "action_LayerConvert1"},
    {24, "menu_LayerMaterial"},
    {25, "action_LayerAddKoma"},
    {26, "action_LayerRasterizeMaterial"},
    {27, "action_LayerMaterialProperty"},
    {28, "action_LayerMaterialDivide"},
    {30, "action_LayerMergeAll"},
    {31, "menu_LayerProperty"},
    {32, "menu_Filter"},
    {33, "action_FilterCloud"},
    {34, "action_FilterSand"},
    {44, "action_FilterToneCurve"},
    {45, "action_FilterColorBalance"},
    {46, "action_FilterChannelOp"},
    {47, "action_LayerAddMask"},
    {48, "action_LayerAddStencil"},
    {49, "action_FilterChromaticAberration"},
    {50, "action_LayerConvertMask"},
    {51, "action_LayerConvertStencil"},
    {52, "action_FilterMotionBlur"},
    {53, "action_LayerCombineInFolder"},
    {55, "action_FilterLineConcent"},
    {56, "action_FilterLineRyusen"},
    {57, "action_FilterLineUrchin"},
    {58, "action_FilterUnsharpMask"},
    {59, "action_FilterLensBlur"},
    {60, "action_FilterWagara"},
    {61, "action_FilterGradMap"},
    {62, "menu_LayerMove"},
    {63, "action_LayerAlign0"},
    {64, "action_LayerAlign1"},
    {65, "action_LayerAlign2"},
    {66, "action_LayerAlign3"},
    {67, "action_LayerAlign4"},
    {68, "action_LayerAlign5"},
    {69, "action_LayerAlign6"},
    {70, "action_LayerAlign7"},
    {71, "action_LayerAlign8"},
    {72, "action_LayerClearThrough"},
    {73, "action_FilterNegaPosi"},
    {74, "action_FilterMonoY"},
    {75, "action_FilterMonoRGB"},
    {76, "action_FilterNoise"},
    {77, "action_FilterBright"},
    {78, "action_FilterPoster"},
    {100, "action_LayerAddLM"},
    {101, "action_LayerRemoveLM"},
    {102, "action_LayerApplyLM"},
    {103, "action_LayerEnableLM"},
};

} // namespace

QString menuLayerTexts(int id) { return lookupText(TextTable{kLayerMenuTextsRows, std::size(kLayerMenuTextsRows), false}, id); }

MenuTextEntryList menuLayerEntries() { return MenuTextEntryList{kEntries, std::size(kEntries)}; }

} // namespace vemo
