// Fuzz target: arbitrary bytes opened as a whole kvp document, once as the
// document and once as layers imported into it.
//
// A failed open must leave the open document exactly as it was. A document
// that opens must save again (when it is small enough to be quick; the
// import is not saved again), and the file written must pass the save's own
// verification: whatever the reader accepts, the writer can store.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"

#include "fuzz_input_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace vemo;

// The seeds are a few kilobytes; larger inputs mostly make the reader
// allocate and inflate.
constexpr size_t kMaxInput = 64 << 10;

// What a failed open must not have changed.
struct TState {
    int width = 0;
    int height = 0;
    int dpi = 0;
    int layers = 0;
    int selections = 0;
    int current = 0;
    std::wstring firstName;
    uint8_t pixel = 0;

    static TState of(const CMangaDoc& doc)
    {
        TState s;
        s.width = doc.width();
        s.height = doc.height();
        s.dpi = doc.dpi();
        s.layers = doc.layerCount();
        s.selections = doc.selectionCount();
        s.current = doc.currentLayerIndex();
        if (const CMangaLayer* l = doc.layerAt(0)) {
            s.firstName = l->name();
            s.pixel = l->grid8.getPixel(3, 2);
        }
        return s;
    }
    bool operator==(const TState& o) const
    {
        return width == o.width && height == o.height && dpi == o.dpi && layers == o.layers
               && selections == o.selections && current == o.current && firstName == o.firstName
               && pixel == o.pixel;
    }
};

void prepare(CMangaDoc& doc)
{
    doc.resetWithSize(40, 30);
    doc.setDpi(123);
    int pos = 0;
    CMangaLayer* layer = doc.addLayer8(pos, false, 0);
    layer->setName(L"before");
    layer->grid8.setPixel(3, 2, 99);
}

void openOnce(const std::wstring& input, bool import)
{
    // One bundle for every run: its brushes cost more to build than most
    // inputs take to read, and no input reaches them.
    static TPartsBundle* parts = new TPartsBundle();
    CMangaDoc doc(parts);
    prepare(doc);
    const TState before = TState::of(doc);
    TKvpLoadParam param;
    param.importLayers = import;
    if (!openKvp(doc, input, param, nullptr)) {
        if (!(TState::of(doc) == before))
            std::abort(); // a failed open changed the document
        return;
    }
    // The imported layers are the same records read into another document:
    // storing the opened one checks the writer against them already.
    if (import || int64_t(doc.width()) * doc.height() > (int64_t(1) << 20) || doc.layerCount() > 64)
        return;
    const std::wstring output = fuzz::fuzzPath("output.kvp");
    TKvpSaveParam save;
    if (!saveKvpFile(doc, output, save) || !verifyKvpLayers(output, doc.layerCount()))
        std::abort(); // a document we read could not be stored again
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    const std::wstring input = fuzz::writeInputFile(data, size, "input.kvp");
    if (input.empty())
        return 0;
    (void)isKvpSizeValid(input);
    (void)verifyKvpLayers(input);
    openOnce(input, false);
    openOnce(input, true);
    return 0;
}
