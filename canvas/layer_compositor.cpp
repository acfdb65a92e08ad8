#include "canvas/layer_compositor.h"

#include "_manga/manga_doc.h"

namespace vemo {

void TRenderOptions::setBackground(const CMangaDoc& doc) { setBackgroundOr(doc, 0); }

void TRenderOptions::setBackgroundOr(const CMangaDoc& doc, uint32_t colour)
{
    background = doc.isCheckerBackground() ? colour : doc.backgroundColor();
}

} // namespace vemo
