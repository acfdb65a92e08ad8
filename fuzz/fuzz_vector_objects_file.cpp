// Fuzz target: arbitrary bytes as a vector object list file. A failed read
// must leave the layer's objects as they were; a list that reads must be
// written again and read back, and after two such rounds stay the same.
#include "_manga/manga_layer.h"
#include "formats/kvp/vector_records.h"
#include "objects/vector_object.h"

#include "fuzz_input_file.h"
#include "fuzz_vector_layer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace vemo;

// Each record costs a render; a list this long says all there is to say.
constexpr size_t kMaxInput = 64 << 10;

using fuzz::objectRecords;
using fuzz::vectorLayer;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxInput)
        return 0;
    const std::wstring path = fuzz::writeInputFile(data, size, "objects.xml");
    if (path.empty())
        return 0;
    auto layer = vectorLayer();
    CVectorObject* kept = layer->vectorObjects().objects().insertNew(0);
    if (!kept)
        return 0;
    kept->props.kind = kVectorEllipse;
    kept->props.name = L"kept";
    const std::string before = objectRecords(*layer);
    if (!loadVectorObjectsFile(*layer, path)) {
        if (objectRecords(*layer) != before)
            std::abort(); // a failed read changed the layer
        return 0;
    }
    // A record of a kind this program does not know keeps no kind, and a
    // record without a kind reads as a curve: after those steps a list
    // written and read back must stay the same.
    const std::wstring again = fuzz::fuzzPath("again.xml");
    std::string text;
    for (int generation = 0; generation < 3; ++generation) {
        if (!saveVectorObjectsFile(256, 256, *layer, again))
            std::abort(); // what was read can be written
        layer = vectorLayer();
        if (!loadVectorObjectsFile(*layer, again))
            std::abort(); // and read back
        const std::string next = objectRecords(*layer);
        if (generation == 2 && next != text)
            std::abort(); // and from then on stays the same
        text = next;
    }
    return 0;
}
