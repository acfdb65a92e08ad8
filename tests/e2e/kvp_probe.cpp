// Reads a document file with the engine and prints what the scenarios
// compare: the layer count, the canvas size, and a hash and an inked-pixel
// count of the flattened picture; with a second argument it also writes the
// flattened picture as a PNG there.
//
//   kvp_probe FILE.kvp [FLAT.png]
//   layers 1
//   size 600x400
//   flat 0123456789abcdef inked 1234
//   layer 0 visible 1 blend 1 opacity 255
// (one "layer" line per layer, bottom first)
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "formats/png/apng_writer.h"
#include "render/layer_compositor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QString>

#include <cinttypes>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: kvp_probe FILE.kvp [FLAT.png]\n");
        return 2;
    }
    vemo::TPartsBundle parts;
    vemo::CMangaDoc doc(&parts);
    vemo::TKvpLoadParam param;
    if (!vemo::openKvp(doc, QString::fromLocal8Bit(argv[1]).toStdWString(), param, nullptr)) {
        std::fprintf(stderr, "kvp_probe: cannot open %s\n", argv[1]);
        return 1;
    }
    vemo::CImage32 flat(doc.width(), doc.height());
    if (!doc.compositor()->flattenToImage(flat, vemo::TRenderOptions(), nullptr)) {
        std::fprintf(stderr, "kvp_probe: cannot flatten %s\n", argv[1]);
        return 1;
    }
    // FNV-1a over the pixels, and how many differ from the top-left one
    // (the background of a fresh canvas).
    uint64_t hash = 1469598103934665603ull;
    int64_t inked = 0;
    const uint32_t background = flat.getPixel(0, 0);
    for (int y = 0; y < flat.height; ++y) {
        for (int x = 0; x < flat.width; ++x) {
            const uint32_t p = flat.getPixel(x, y);
            for (int b = 0; b < 4; ++b) {
                hash ^= (p >> (8 * b)) & 0xffu;
                hash *= 1099511628211ull;
            }
            inked += p != background;
        }
    }
    std::printf("layers %d\nsize %dx%d\nflat %016" PRIx64 " inked %" PRId64 "\n", doc.layerCount(),
                doc.width(), doc.height(), hash, inked);
    for (int i = 0; i < doc.layerCount(); ++i) {
        const vemo::CMangaLayer* layer = doc.layerAt(i);
        std::printf("layer %d visible %d blend %d opacity %d\n", i, layer->isVisible() ? 1 : 0,
                    layer->blendMode(), layer->opacity());
    }
    if (argc > 2 && !vemo::savePng(QString::fromLocal8Bit(argv[2]).toStdWString(), flat)) {
        std::fprintf(stderr, "kvp_probe: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
