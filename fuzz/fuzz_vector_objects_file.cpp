// Fuzz target: arbitrary bytes as a vector object list file. A failed read
// must leave the layer's objects as they were; a list that reads must be
// written again and read back to the same records.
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
    const std::string read = objectRecords(*layer);
    const std::wstring again = fuzz::fuzzPath("again.xml");
    if (!saveVectorObjectsFile(256, 256, *layer, again))
        std::abort();
    auto back = vectorLayer();
    if (!loadVectorObjectsFile(*back, again) || objectRecords(*back) != read)
        std::abort(); // what was read is written and read back the same
    return 0;
}
