// Fuzz target: arbitrary bytes read as one record element of a document's
// XML part. The bytes up to the first NUL are the XML; any bytes after it
// are the document's chunk file, from which image and text objects take
// their pixels (chunk names "v0", "v1", ...).
//
// The root element is read by every record reader: vector objects, brush,
// pen strokes, text and comic page. A failed vector read must leave the
// layer exactly as it was. Whatever a reader accepted must write records
// that read back, and from then on writing and reading must agree.
#include "_manga/manga_layer.h"
#include "brush/brush_info.h"
#include "core/pac_container.h"
#include "formats/kvp/brush_xml.h"
#include "formats/kvp/pen_stroke_records.h"
#include "formats/kvp/text_attributes.h"
#include "formats/kvp/vector_records.h"
#include "objects/vector_object.h"

#include "fuzz_vector_layer.h"

#include <QtCore/QTemporaryFile>

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vemo;

std::string printed(const TiXmlElement& e)
{
    TiXmlPrinter printer;
    e.Accept(&printer);
    return printer.CStr();
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

using fuzz::objectRecords;
using fuzz::vectorLayer;

// Reads the records of a printed "Layer" element into a fresh layer.
std::unique_ptr<CMangaLayer> reread(const std::string& text)
{
    TiXmlDocument doc;
    check(parseUntrustedXml(doc, text.data(), text.size()) && doc.RootElement());
    auto layer = vectorLayer();
    check(readVectorObjects(*layer, doc.RootElement(), nullptr, ""));
    return layer;
}

void fuzzVectorObjects(const TiXmlElement* root, CPacReader* chunks)
{
    auto layer = vectorLayer();
    CVectorObject* kept = layer->vectorObjects().objects().insertNew(0);
    if (!kept)
        return;
    kept->props.kind = kVectorEllipse;
    kept->props.name = L"kept";
    const std::string before = objectRecords(*layer);
    if (!readVectorObjects(*layer, root, chunks, "v")) {
        check(objectRecords(*layer) == before);
        return;
    }
    // Nothing read holds more source bytes than an object may.
    const TPtrArray<CVectorObject>& objects = layer->vectorObjects().objects();
    for (int i = 0; i < objects.count(); ++i)
        check(!objects.at(i) || objects.at(i)->sourceData.size() <= kMaxObjectSourceBytes);
    // Without a chunk file an image object comes back without content and
    // so without a kind, and a record without a kind reads as a curve: after
    // those two steps writing and reading must agree.
    std::string text = objectRecords(*layer);
    for (int generation = 0; generation < 2; ++generation)
        text = objectRecords(*reread(text));
    check(objectRecords(*reread(text)) == text);
}

// The brush as written, read into a new brush and written again.
std::string rewrittenBrush(const std::string& text)
{
    TiXmlDocument doc;
    check(parseUntrustedXml(doc, text.data(), text.size()) && doc.RootElement());
    CBrushInfo brush;
    check(readBrushXml(doc.RootElement(), brush, true, true));
    TiXmlElement e("Brush");
    writeBrushXml(&e, brush, true, true);
    return printed(e);
}

void fuzzBrush(const TiXmlElement* root)
{
    CBrushInfo brush;
    (void)readBrushXml(root, brush, true, false);
    TiXmlElement first("Brush");
    writeBrushXml(&first, brush, true, true);
    // A unified brush whose strokes are all off is stored without strokes,
    // and a new brush starts with stroke 0 on: one step, then agreement.
    const std::string second = rewrittenBrush(printed(first));
    check(rewrittenBrush(second) == second);
}

// The strokes as written into a fresh "Layer" element, printed.
std::string penRecords(const std::vector<TPenLayerStroke>& strokes)
{
    TiXmlElement layer("Layer");
    TiXmlElement* pen = new TiXmlElement("Pen");
    layer.LinkEndChild(pen); // the layer element owns it
    writeKvpPenStrokes(strokes, pen);
    return printed(layer);
}

std::vector<TPenLayerStroke> rereadStrokes(const std::string& text)
{
    TiXmlDocument doc;
    check(parseUntrustedXml(doc, text.data(), text.size()) && doc.RootElement());
    std::vector<TPenLayerStroke> strokes;
    check(readKvpPenStrokes(doc.RootElement(), strokes));
    for (const TPenLayerStroke& s : strokes)
        check(s.samples.brushConst() == &s.brush);
    return strokes;
}

void fuzzPenStrokes(const TiXmlElement* root)
{
    std::vector<TPenLayerStroke> strokes;
    if (!readKvpPenStrokes(root, strokes))
        return;
    // Whatever was read writes records that read back as many strokes; the
    // brush records settle after one step (see fuzzBrush), and from then on
    // the strokes are written the same, exact values included.
    const std::string first = penRecords(strokes);
    const std::vector<TPenLayerStroke> again = rereadStrokes(first);
    check(again.size() == strokes.size());
    const std::string second = penRecords(again);
    check(penRecords(rereadStrokes(second)) == second);
}

void fuzzTextAndPage(const TiXmlElement* root)
{
    CTextInfo text;
    readTextInfo(root, text);
    TiXmlElement first("S");
    writeTextInfo(&first, text);
    CTextInfo again;
    readTextInfo(&first, again);
    TiXmlElement second("S");
    writeTextInfo(&second, again);
    check(printed(first) == printed(second));

    TComicPageSize page;
    (void)readComicPageSize(root, page);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t xmlSize = nul ? size_t(nul - data) : size;
    TiXmlDocument doc;
    if (!parseUntrustedXml(doc, reinterpret_cast<const char*>(data), xmlSize))
        return 0;
    const TiXmlElement* root = doc.RootElement();
    if (!root)
        return 0;

    std::unique_ptr<CPacReader> chunks;
    QTemporaryFile file;
    if (nul && file.open()) {
        const qint64 n = qint64(size - xmlSize - 1);
        if (file.write(reinterpret_cast<const char*>(nul + 1), n) == n && file.flush()) {
            chunks = std::make_unique<CPacReader>();
            if (!chunks->open(file.fileName().toStdWString()))
                chunks.reset();
        }
    }

    fuzzVectorObjects(root, chunks.get());
    fuzzBrush(root);
    fuzzPenStrokes(root);
    fuzzTextAndPage(root);
    return 0;
}
