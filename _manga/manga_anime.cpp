#include "_manga/manga_anime.h"

#include "_manga/document_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "blend/blend_op.h"
#include "blend/blend_param.h"
#include "image/image32.h"
#include "image/region_blend.h"
#include "render/layer_compositor.h"

#include <cstddef>

namespace vemo {

CMangaAnime::CMangaAnime(CMangaDoc* document) : m_doc(document)
{
    m_prevLevels.base = &m_prevFrame;
    m_nextLevels.base = &m_nextFrame;
    // A level that cannot be sized stays the empty image, which every
    // pyramid operation skips.
    (void)m_prevLevels.resizeLevels();
    (void)m_nextLevels.resizeLevels();
}

// The pyramids are declared after their images, so they go first.
CMangaAnime::~CMangaAnime() = default;

int CMangaAnime::setFps(int fps)
{
    m_fps = fps < kMinFps ? kMinFps : (fps > kMaxFps ? kMaxFps : fps);
    return m_fps;
}

// ---- The frame list

int CMangaAnime::frameIndexOf(int layerIndex) const
{
    if (!m_doc || layerIndex < 0 || layerIndex >= m_doc->layerCount())
        return -1;
    int frame = 0;
    for (int k = 0; k < layerIndex; ++k)
        if (m_doc->layerAt(k)->isTopLevel())
            ++frame;
    return frame;
}

int CMangaAnime::layerOfFrame(int frame) const
{
    if (!m_doc || frame < 0)
        return -1;
    for (int k = 0; k < m_doc->layerCount(); ++k)
        if (m_doc->layerAt(k)->isTopLevel() && frame-- == 0)
            return k;
    return -1;
}

void CMangaAnime::setCurrentFrameFromLayer(int layerIndex)
{
    m_currentFrame = frameIndexOf(layerIndex);
}

bool CMangaAnime::isCurrentFrame(int layerIndex) const
{
    const int frame = frameIndexOf(layerIndex);
    if (frame < 0)
        return false;
    if (frame == 0 && baseLayer)
        return true;
    return frame == m_currentFrame;
}

bool CMangaAnime::hasPreviousFrame(int layerIndex) const
{
    return !baseLayer || frameIndexOf(layerIndex) != 1;
}

bool CMangaAnime::isNotBaseFrame(int layerIndex) const
{
    return !baseLayer || frameIndexOf(layerIndex) != 0;
}

std::vector<int> CMangaAnime::frameLayers() const
{
    std::vector<int> frames;
    if (!m_doc)
        return frames;
    for (int k = 0; k < m_doc->layerCount(); ++k) {
        const int top = m_doc->topLevelIndex(k);
        if (top >= 0 && (frames.empty() || frames.back() != top))
            frames.push_back(top);
    }
    return frames;
}

std::vector<int> CMangaAnime::frameLayersWithoutBase(int& baseIndex) const
{
    std::vector<int> frames = frameLayers();
    baseIndex = 0;
    if (baseLayer && frames.size() >= 2) {
        baseIndex = frames.front();
        frames.erase(frames.begin());
    }
    return frames;
}

namespace {

// The top-level entry of the document's current layer; -1 for an empty
// stack.
int currentTopLevel(const CMangaDoc& doc)
{
    return doc.layerCount() > 0 ? doc.topLevelIndex(doc.currentLayerIndex()) : -1;
}

} // namespace

int CMangaAnime::nextFrameLayer() const
{
    const std::vector<int> frames = frameLayers();
    if (frames.size() < 2)
        return -1;
    const int c = currentTopLevel(*m_doc);
    for (size_t k = 0; k < frames.size(); ++k)
        if (frames[k] == c)
            return k + 1 < frames.size() ? frames[k + 1] : -1;
    return -1;
}

int CMangaAnime::prevFrameLayer() const
{
    const std::vector<int> frames = frameLayers();
    if (frames.size() < 2)
        return -1;
    const int c = currentTopLevel(*m_doc);
    for (size_t k = 1; k < frames.size(); ++k)
        if (frames[k] == c)
            return frames[k - 1];
    return -1;
}

// ---- Onion skins

void CMangaAnime::updateOnionFrames(int layerIndex)
{
    const int frame = frameIndexOf(layerIndex);
    if (frame < 0) {
        // No frame has neighbours to show; frame 0 would otherwise appear as
        // the "next" one.
        clearFrameImage(m_prevFrame, m_prevLevels);
        clearFrameImage(m_nextFrame, m_nextLevels);
        return;
    }
    renderFrame(frame - 1, m_prevFrame, m_prevLevels);
    renderFrame(frame + 1, m_nextFrame, m_nextLevels);
}

void CMangaAnime::renderFrame(int frame, CImageTile8& image, CMipmap8& levels)
{
    const int index = layerOfFrame(frame);
    if (index == -1) {
        clearFrameImage(image, levels);
        return;
    }
    if (const CMangaLayer* layer = m_doc->layerAt(index))
        renderFrameLayer(*layer, image, levels);
}

void CMangaAnime::renderFrameLayer(const CMangaLayer& layer, CImageTile8& image, CMipmap8& levels)
{
    // A hidden frame, or one that cannot be composed for want of memory,
    // leaves the composition at 0 by 0: no onion skin.
    CImageTile32 composed;
    if (layer.isVisible() && m_doc && m_doc->compositor())
        (void)m_doc->compositor()->composeLayerToTiles(composed, layer);

    image.clear();
    if (image.width != composed.width || image.height != composed.height)
        (void)image.resize(composed.width, composed.height); // a failure leaves 0 by 0

    // Darkness: the ink (255 - luma) by alpha, mixed over the cleared 0;
    // opacity: the alpha alone. Rows without tiles are skipped.
    TBlendParam8 param;
    param.op = m_onionByOpacity ? kBlendExtractAlpha : kBlendNormal;
    param.opacity = 255;
    (void)blendTile32ToTile8(param, image, 0, 0, composed, 0, 0, composed.width, composed.height);
    image.compact();
    rebuildLevels(image, levels);
}

void CMangaAnime::clearFrameImage(CImageTile8& image, CMipmap8& levels)
{
    image.clear();
    rebuildLevels(image, levels);
}

void CMangaAnime::rebuildLevels(CImageTile8& image, CMipmap8& levels)
{
    levels.base = &image;
    levels.rebuildFull();
}

// ---- What the document asks of it (document_anime.h)

bool isDocumentAnimeEnabled(const CMangaAnime* anime) { return anime && anime->enabled; }

void followDocumentAnimeFrame(CMangaAnime* anime, int topLevelIndex)
{
    if (!anime)
        return;
    anime->setCurrentFrameFromLayer(topLevelIndex);
    anime->updateOnionFrames(topLevelIndex);
}

// ---- Frame stepping of the document

void CMangaDoc::stepFrame(bool forward)
{
    if (!m_anime)
        return;
    const std::vector<int> frames = m_anime->frameLayers();
    if (frames.size() < 2)
        return;
    int target = forward ? m_anime->nextFrameLayer() : m_anime->prevFrameLayer();
    if (target == -1)
        target = forward ? frames.front() : frames.back();
    if (target != -1)
        selectFrameLayer(target);
}

void CMangaDoc::selectFrameLayer(int index)
{
    const CMangaLayer* layer = layerAt(index);
    if (!layer)
        return;
    if (!layer->isFolder()) {
        setCurrentLayer(index);
        return;
    }
    // The child that was current last, while it still lies in the folder.
    // A remembered layer that was deleted or moved out falls back to the
    // lowest child, so that stepping never sticks in front of this frame.
    int target = -1;
    const int remembered = lastActiveChild(*layer);
    if (remembered != -1) {
        const int r = layerIndexById(remembered);
        if (r >= 0 && r != index && isInFolder(r, layer->id()))
            target = r;
    }
    for (int k = 0; target < 0 && k < layerCount(); ++k)
        if (k != index && layerAt(k)->parentId() == layer->id())
            target = k;
    if (target >= 0)
        setCurrentLayer(target);
}

} // namespace vemo
