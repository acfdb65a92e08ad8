#include "commands/new_document.h"

#include "_manga/manga_anime.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "core/core_texts.h"

#include <algorithm>

namespace vemo {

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
        folder->setName(s.frameName + L" " + std::to_wstring(i));
        layer->setParentId(folder->id());
    }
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
    if (s.comic)
        doc.comicGuide() = s.guide;
    doc.setCheckerBackground(s.transparent);
    if (s.setBackground)
        doc.setBackgroundColor(s.background);
}

} // namespace vemo
