#include "ui/widgets/layer_blend_items.h"

#include "ui/texts/layer_texts.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtWidgets/QComboBox>

#include <iterator>

namespace vemo {

namespace {

struct TBlendItem {
    int mode; // as the engine's item positions give it
    int textId;
};

// The box's order of a layer that is not a folder (comboIndexToBlendMode).
constexpr TBlendItem kItems[] = {
    {1, 310},  {2, 311},  {3, 312},  {4, 330},  {6, 328},  {7, 313},  {8, 314},
    {9, 316},  {10, 317}, {11, 318}, {12, 329}, {13, 319}, {14, 320}, {16, 333},
    {17, 321}, {18, 322}, {19, 323}, {20, 324}, {21, 325}, {22, 326},
};

} // namespace

void addLayerBlend(QComboBox* box)
{
    for (const TBlendItem& item : kItems)
        box->addItem(layerTexts(item.textId));
}

void fillLayerBlend(QComboBox* box, bool folder)
{
    const QSignalBlocker blocker(box);
    box->clear();
    if (folder)
        box->addItem(layerTexts(kLayerTextPassThrough));
    addLayerBlend(box);
}

std::wstring blendModeText(int mode)
{
    for (const TBlendItem& item : kItems)
        if (item.mode == mode)
            return layerTexts(item.textId).toStdWString();
    return {};
}

} // namespace vemo
