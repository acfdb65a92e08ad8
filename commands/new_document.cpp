/*
 * Turns a spec into a ready document in a fixed order: limits, blank canvas, resolution, animation
 * frames, comic guide with its panels, background. The order matters because the panels are
 * measured from the guide and resolution already stored in the document, and are drawn on
 * whichever layer is current by then.
 */
#include "commands/new_document.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/core_texts.h"

#include <algorithm>

namespace vemo {

// Works on a copy. Fields without a limit here, such as layerKind and fps, pass through unchanged.
TNewDocumentSpec clampedSpec(const TNewDocumentSpec& spec)
{
    TNewDocumentSpec s = spec;
    s.width = std::clamp(s.width, 1, TNewDocumentSpec::kMaxSide);
    s.height = std::clamp(s.height, 1, TNewDocumentSpec::kMaxSide);
    s.dpi = std::clamp(s.dpi, 1, TNewDocumentSpec::kMaxDpi);
    s.frames = std::clamp(s.frames, 1, TNewDocumentSpec::kMaxFrames);
    return s;
}

namespace {

void addFrames(CMangaDoc& doc, const TNewDocumentSpec& s)
{
    int pos = 0;
    if (!s.folderPerFrame) {
        // Counts from 1 because the blank document's first layer is already the first frame: 3
        // frames add 2 layers.
        for (int i = 1; i < s.frames; ++i)
            if (!doc.addLayer32(pos, false, false))
                return;
        return;
    }
    doc.layers().removeAt(0);
    for (int i = 1; i <= s.frames; ++i) {
        CMangaLayer* layer = doc.addLayer32(pos, false, false);
        if (!layer)
            return;
        layer->setName(coreText(kCoreTextLayer));
        CMangaLayer* folder = doc.addFolder(pos, false);
        if (!folder)
            return;
        // The loop runs from 1, so the number goes straight into the name, as in "Frame 1".
        folder->setName(s.frameName + L" " + std::to_wstring(i));
        layer->setParentId(folder->id());
    }
}

// The panel frames of a four-panel page on the current layer, then a new
// drawing layer above it.
void addFourPanelFrames(CMangaDoc& doc, const TNewDocumentSpec& s)
{
    CMangaLayer* layer = doc.layerAt(doc.currentLayerIndex());
    if (!layer)
        return;
    const TComicGuide& g = doc.comicGuide();
    const double iw = g.innerWidthPx(doc.dpi()), ih = g.innerHeightPx(doc.dpi());
    const double x0 = doc.width() * 0.5 - iw * 0.5, y0 = doc.height() * 0.5 - ih * 0.5;
    // Two columns share the inner width and the rest is the gutter. For an inner width of 1000, a
    // panel is about 470.5 wide, the gutter 59, and the right column starts at 529.5, ending flush
    // with the inner frame.
    const double pw = iw * 0.4704770902220123;
    const double columns[2] = {x0, x0 + (iw - 2 * pw) + pw};
    const bool titled = s.fourPanel == 2;
    const double ph = ih * (titled ? 0.21219244632502743 : 0.231781852374236);
    const double th = titled ? ih * 0.06582040432534085 : 0.0;
    // A title adds a fourth gap, between itself and the first panel. For an inner height of 1000,
    // the gap is about 24.3 without a title and 21.4 with one, so both layouts fill the height
    // exactly.
    const double gap = titled ? (ih - 4 * ph - th) * 0.25 : (ih - 4 * ph) / 3;
    const auto frame = [&](double left, double top, double bottom) {
        TMaterialPlacement p;
        p.setFrameRect(left, top, left + pw, bottom, s.frameWidth);
        (void)layer->materials().insert(0, p, true, false);
    };
    for (const double left : columns) {
        double top = y0;
        if (titled) {
            frame(left, y0, y0 + th);
            top = y0 + th + gap;
        }
        for (int i = 0; i < 4; ++i, top += ph + gap)
            frame(left, top, top + ph);
    }
    // Drawn once, after all the frames are in the list.
    layer->materials().render();
    layer->setName(s.panelsName);
    int pos = 0;
    (void)doc.addLayer32(pos, false, false);
}

} // namespace

void buildNewDocument(CMangaDoc& doc, const TNewDocumentSpec& spec)
{
    const TNewDocumentSpec s = clampedSpec(spec);
    doc.initNew(s.width, s.height, s.layerKind);
    doc.setDpi(s.dpi);
    if (s.animation) {
        addFrames(doc, s);
        doc.setCurrentLayer(0);
        if (CMangaAnime* anime = doc.anime()) {
            anime->enabled = 1;
            (void)anime->setFps(s.fps);
        }
    }
    if (s.comic) {
        // Must precede addFourPanelFrames, which reads the guide back from the document.
        doc.comicGuide() = s.guide;
        if (s.fourPanel == 1 || s.fourPanel == 2)
            addFourPanelFrames(doc, s);
    }
    doc.setCheckerBackground(s.transparent);
    if (s.setBackground)
        doc.setBackgroundColor(s.background);
}

} // namespace vemo
