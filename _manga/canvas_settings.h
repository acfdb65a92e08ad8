// The canvas and view options shared by every document: the application
// state creates one record and every document points to it, so a change in
// one canvas window applies to all. The main window loads most values from
// the settings file and saves them at exit; views, tools and the overlay
// painter read the fields directly.
#pragma once

#include "_manga/grid_settings.h"
#include "_manga/layer_property.h"
#include "draw/halftone.h"

#include <cstdint>
#include <vector>

namespace vemo {

class CMangaDoc;

class CCanvasSettings {
public:
    int32_t copyOriginX = 0; // top-left of the area last copied to the internal clipboard
    int32_t copyOriginY = 0;
    int32_t defaultDpi = 600; // resolution of the document last copied
    const CMangaDoc* copySource = nullptr; // document of the last copy; not owned
    uint8_t selectionOutlineOn = 1;
    uint8_t noSmoothing = 0;
    uint8_t hideOverlay = 0;
    uint8_t redrawHighlight = 0;   // debug: tint every redrawn rectangle
    uint8_t showStrokeSamples = 0; // debug: mark the samples of the pen stroke
    uint8_t showDabMarks = 0;      // debug: mark every dab
    uint8_t selectionPenMode = 0;  // the tool paints the selection instead of a layer
    int32_t selectErase = 0;       // 1 for the selection eraser, 0 for the selection pen
    uint32_t selectionMaskColor = 0xFFFF0000u;
    uint8_t selectionMaskOpacity = 96;
    int32_t selectionDisplay = 1; // 1 outline, 3 outline and tint; a start takes 3
    uint32_t selectionTintColor = 0xFF77ABD3u;
    uint8_t selectionTintOpacity = 128;
    uint32_t checkerColor1 = 0xFFF8F8F8u;
    uint32_t checkerColor2 = 0xFFE8E8E8u;
    int32_t checkerSize = 16;
    uint32_t darkCheckerColor1 = 0xFF404040u;
    uint32_t darkCheckerColor2 = 0xFF202020u;
    int32_t divideX = 2; // comic-frame divide gaps, millimetres (pixels when divideUnit is 1)
    int32_t divideY = 6;
    int32_t divideUnit = 0;
    // The program starts with the rulers hidden; a fresh record does too, so
    // a view made anywhere else shows only the canvas.
    uint8_t showRulers = 0;
    int32_t hideRulerScales = 0;
    uint8_t showGuides = 1;
    uint8_t showBrushSize = 0;
    TGridSettings grid;
    uint8_t hideGridWhileSnapping = 0;
    uint8_t keepScreenCopy = 1;
    int32_t rotateStep = 30; // degrees, 1..90
    uint8_t rotateSnap = 1;
    int32_t layerThumbSize = 36; // side of the box layer thumbnails and mask previews fit in
    // Layer thumbnails fit the content bounds instead of the whole layer.
    uint8_t fitThumbnailToContent = 0;
    int32_t newFolderType = 0;
    uint8_t zoomAboutCentre = 0;
    uint8_t invertZoomDirection = 0;
    int32_t zoomDragMode = 0; // 0 stepwise, 1 continuous
    int32_t zoomDragAxis = 0; // 1 horizontal, else vertical
    uint8_t rightButtonEyedropper = 0;
    uint8_t undoLayerVisibility = 1;
    uint8_t smoothWhileRotating = 0;
    uint8_t liveNavigation = 1;
    uint8_t showTransformOutline = 1;
    uint8_t showSnapHandles = 1;
    uint8_t pointerToolFlag = 1;
    uint32_t viewBackground = 0xFF707070u;
    uint8_t threadedInput = 0; // pen events go through the canvas worker thread
    uint8_t penWindowCheck = 0;
    double handleMarkSize = 7.0;
    std::vector<double> zoomSteps;
    uint32_t onionNextColor = 0xFF00FF00u;
    uint32_t onionPrevColor = 0xFFFF0000u;
    int32_t onionOpacity = 64;
    uint8_t gridSnapForceX = 0;
    uint8_t gridSnapForceY = 0;
    uint8_t rightHanded = 1;
    // Multi-layer operations that ask for it leave clipping layers out.
    uint8_t pickSkipsClipping = 0;
    int32_t colorDepthMode = 0; // 1: new layers get 16 bits per channel
    // How grey levels become ink on 1-bit layers (gradients, texture fills).
    THalftone halftone;

    // The grid and the pixel grid start hidden: a record made for a
    // preview, a flattening or a test shows none until the program's
    // settings say so.
    CCanvasSettings()
    {
        grid.setVisible(false);
        grid.setPixelGridVisible(false);
        buildZoomSteps();
    }

    // The values a program start takes before its settings file is read,
    // so they are the ones a file without the key keeps: rulers and grid
    // hidden, the outside of a selection highlighted, the wheel's zoom not
    // inverted, turns of 30 degrees, the right button picking colours, the drag
    // zoom continuous and new folders blending normal.
    void applyStartDefaults();
    // The 25 zoom steps, ascending from 1/64 to 64.
    void buildZoomSteps();
    // 0 stores 600.
    void setDefaultDpi(int dpi) { defaultDpi = dpi == 0 ? 600 : dpi; }
    // The copy origin when doc is the document last copied, else (0, 0).
    void rememberedPoint(int& x, int& y, const CMangaDoc* doc) const;
    int tabletMode() const { return m_tabletMode; }
    // Clamped to 0..2.
    void setTabletMode(int mode) { m_tabletMode = mode < 0 ? 0 : (mode > 2 ? 2 : mode); }
    bool isNonTouchMode() const { return m_tabletMode == 0 || m_tabletMode == 1; }
    bool isPenTabletMode() const { return m_tabletMode == 0 || m_tabletMode == 2; }
    // The kinds of new colour and grey layers: 64-bit and 16-bit when
    // colorDepthMode is 1, else 32-bit and 8-bit.
    int defaultColorLayerKind() const
    {
        return colorDepthMode == 1 ? kLayerType64Bit : kLayerType32Bit;
    }
    int defaultGrayLayerKind() const
    {
        return colorDepthMode == 1 ? kLayerType16Bit : kLayerType8Bit;
    }

private:
    // 0 "Touch PC + Pen Tablet", 1 "PC + Pen Tablet", 2 "Tablet PC".
    int32_t m_tabletMode = 0;
};

} // namespace vemo
