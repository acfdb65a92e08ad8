// Every thread the engine starts for itself asks the one thread door: with
// every start refused there, each starter is refused (the door counts it)
// and does its work on the calling thread instead.
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "_manga/parts_bundle.h"
#include "core/parallel_for.h"
#include "core/thread_start.h"
#include "draw/dab_noise.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "formats/psd/psd_reader.h"
#include "formats/psd/psd_writer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <string>

namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

using TDoorStep = std::function<bool(CMangaDoc& doc, const std::wstring& folder)>;

// One starter with the work that makes it ask for a thread. The name only labels failures; run
// returns whether the work succeeded.
struct TDoorCase {
    const char* starter;
    TDoorStep run;
    TDoorStep prepare = nullptr; // run before the door refuses
};

bool savedKvp(CMangaDoc& doc, const std::wstring& folder)
{
    TKvpSaveParam save;
    return saveKvpFile(doc, folder + L"/door.kvp", save);
}

bool savedPsd(CMangaDoc& doc, const std::wstring& folder)
{
    const TPsdWriteOption options;
    return writePsd(folder + L"/door.psd", doc, options, nullptr, nullptr, nullptr);
}

TEST(ThreadDoor, EveryOwnThreadStartIsAskedAtTheDoorAndTheWorkIsDoneWithoutIt)
{
    const TDoorCase cases[] = {
        {"the noise texture",
         [](CMangaDoc&, const std::wstring&) {
             buildNoiseTexture();
             return noiseTexturePixels() != nullptr;
         }},
        {"the kvp save's flusher, compression and file close", savedKvp},
        {"the PSD writer's background job", savedPsd},
        {"the PSD pre-read",
         [](CMangaDoc&, const std::wstring& folder) {
             // The pre-read gives no result to check, so this case rests on the refusal count. It
             // needs door.psd on disk, which its prepare step writes.
             startPsdPreread(folder + L"/door.psd");
             waitForPsdPreread();
             endPsdPreread();
             return true;
         },
         savedPsd},
    };
    // Kept so that the loop can run with multi-threading on and the former setting can be put back
    // after it.
    const bool multi = isMultiThreadEnabled();
    setMultiThreadEnabled(true);
    for (const TDoorCase& c : cases) {
        SCOPED_TRACE(c.starter);
        QTemporaryDir dir;
        // Declared before doc, which holds a pointer to it, and so destroyed after it.
        TPartsBundle parts;
        CMangaDoc doc(&parts);
        doc.resetWithSize(600, 400);
        int pos = 0;
        CMangaLayer* layer = doc.addLayer32(pos, false, false);
        ASSERT_NE(layer, nullptr);
        // x * 400 + y is unique because y stays below 400, and at most 238399, so it never reaches
        // the alpha byte.
        for (int y = 0; y < 400; y += 3)
            for (int x = 0; x < 600; x += 5)
                layer->grid32.setPixel(x, y, 0xFF000000u | uint32_t(x * 400 + y));
        if (c.prepare) {
            ASSERT_TRUE(c.prepare(doc, dir.path().toStdWString()));
        }
        // Has to come after prepare, whose own save may start threads, and lasts to the end of
        // this pass.
        const CThreadStartFailScope refusing;
        // The count is compared with its value just before the run, so refusals from earlier cases
        // do not matter.
        const uint64_t before = threadStartFailureCount();
        EXPECT_TRUE(c.run(doc, dir.path().toStdWString()));
        EXPECT_GT(threadStartFailureCount(), before) << "a thread was started past the door";
    }
    setMultiThreadEnabled(multi);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
