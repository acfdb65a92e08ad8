// What the PSD fuzz targets check, whichever way the bytes reach the
// reader: read into a document that holds one marked layer, a failed read
// must leave the document exactly as it was; a successful one must leave a
// document whose layer tree is sound.
//
// Canvases over 1024 x 1024 pixels are passed over: every layer of a
// document carries grids of the canvas size, and a file of 1024 empty
// records on a large canvas would only measure the fuzzer's memory limit.
#pragma once

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "formats/psd/psd_reader.h"

#include <cstdint>
#include <cstdlib>

namespace vemo::fuzz {

inline bool largePsdCanvas(const uint8_t* data, size_t size)
{
    if (size < 22)
        return false;
    auto load32 = [data](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8
               | uint32_t(data[at + 3]);
    };
    return uint64_t(load32(14)) * load32(18) > uint64_t(1) << 20;
}

// read(document, options) reads the input into the document.
template <class TRead>
int checkPsdRead(const uint8_t* data, size_t size, TRead read)
{
    if (largePsdCanvas(data, size))
        return 0;
    // One document for every run: building one costs more than most reads.
    static TPartsBundle parts;
    static CMangaDoc* doc = new CMangaDoc(&parts);
    doc->resetWithSize(5, 4);
    auto* marked = new CMangaLayer();
    marked->initAs(kLayerType32Bit, 5, 4, doc);
    marked->setId(1);
    marked->setName(L"marked");
    if (!doc->layers().insert(marked, 0))
        return 0;

    TPsdReadOption options;
    if (!read(*doc, options)) {
        if (options.complete || doc->layerCount() != 1 || doc->layerAt(0) != marked
            || doc->width() != 5 || doc->height() != 4)
            std::abort(); // a failed read changed the document
        return 0;
    }
    if (doc->layerCount() < 1 || doc->layerCount() > CMangaDoc::kMaxLayers)
        std::abort();
    // Every parent is a folder further up the stack.
    for (int i = 0; i < doc->layerCount(); ++i) {
        const int parent = doc->parentIndex(i);
        if (doc->layerAt(i)->parentId() != -1
            && (parent <= i || !doc->layerAt(parent)->isFolder()))
            std::abort();
    }
    return 0;
}

} // namespace vemo::fuzz
