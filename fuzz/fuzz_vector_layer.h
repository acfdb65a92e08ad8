// What the vector object fuzz targets share: a fresh vector layer, and its
// objects as printed records, the form in which two layers are compared.
#pragma once

#include "_manga/manga_layer.h"
#include "formats/kvp/vector_records.h"

#include <tinyxml.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace vemo::fuzz {

inline std::unique_ptr<CMangaLayer> vectorLayer()
{
    auto layer = std::make_unique<CMangaLayer>();
    layer->initAs(kLayerTypeVector, 256, 256, nullptr);
    return layer;
}

inline std::string objectRecords(const CMangaLayer& layer)
{
    TiXmlElement e("Layer");
    if (!writeVectorObjects(layer, &e, nullptr, ""))
        std::abort(); // what a layer holds can be written
    TiXmlPrinter printer;
    e.Accept(&printer);
    return printer.CStr();
}

} // namespace vemo::fuzz
