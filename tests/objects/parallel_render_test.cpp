// The compositor draws the same objects from several workers at once, each
// into its own band on its own slot: that must give the serial picture and
// leave every object (its scene and camera too) exactly as it was.
#include "_manga/doc_builder.h"
#include "_manga/layer_text_vector.h"
#include "image/image32.h"
#include "objects/object_render.h"
#include "objects/vector_object.h"
#include "render/layer_compositor.h"

#include "objects/every_kind_layer.h"
#include "support/same_pixels.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace vemo::test;

namespace {

using test::samePixels;

constexpr int kWidth = 600;
constexpr int kHeight = 500;
constexpr int kBandRows = 64;
constexpr int kBands = (kHeight + kBandRows - 1) / kBandRows;
constexpr int kThreads = 8;
constexpr int kRounds = 4;

class ParallelRenderTest : public ::testing::Test {
protected:
    CTestDoc doc{{{kVector, kTopLevel, kCurrent}}, kWidth, kHeight};

    CMangaLayer& layer() { return doc.layer(0); }

    void SetUp() override
    {
        layer().setAntialias(true);
        addEveryKind(layer(), *doc);
        ASSERT_FALSE(HasFailure());
    }

    // Runs body(thread) on kThreads threads at once.
    static void onThreads(const std::function<void(int)>& body)
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(body, t);
        for (std::thread& t : threads)
            t.join();
    }
};

} // namespace

TEST_F(ParallelRenderTest, LayerBandsOnManySlotsAtOnceMatchTheSerialRender)
{
    const std::string before = describeObjects(layer());
    // The serial picture, band by band, with guides and text.
    std::vector<CImageTile32> serial(kBands);
    for (int b = 0; b < kBands; ++b) {
        ASSERT_TRUE(serial[size_t(b)].resize(kWidth, kBandRows));
        ASSERT_TRUE(renderVectorLayer(layer(), serial[size_t(b)], 0, -int64_t(b) * kBandRows, false,
                                      false, -1));
    }
    ASSERT_TRUE(serial[size_t(kBands / 2)].hasContent());

    std::atomic<int> mismatches{0};
    onThreads([&](int t) {
        CImageTile32 band;
        if (!band.resize(kWidth, kBandRows)) {
            ++mismatches;
            return;
        }
        // Every thread walks the bands from the same start, so that the same
        // objects are mostly drawn by all of them at the same moment.
        for (int round = 0; round < kRounds; ++round)
            for (int b = 0; b < kBands; ++b) {
                band.clear();
                (void)renderVectorLayer(layer(), band, 0, -int64_t(b) * kBandRows, false, false, t);
                if (!samePixels(band, serial[size_t(b)]))
                    ++mismatches;
            }
    });
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(describeObjects(layer()), before);
}

TEST_F(ParallelRenderTest, CompositorBandsInParallelMatchTheSerialBands)
{
    const std::string before = describeObjects(layer());
    TRenderOptions options;
    options.render3D = 1;
    const CComposition composition(*doc, options);
    std::vector<CImage32> serial(kBands);
    for (int b = 0; b < kBands; ++b) {
        ASSERT_TRUE(serial[size_t(b)].resize(kWidth, kBandRows));
        composition.composeBand(&serial[size_t(b)], nullptr, b, 0, -1);
    }

    std::atomic<int> mismatches{0};
    onThreads([&](int t) {
        CImage32 band;
        if (!band.resize(kWidth, kBandRows)) {
            ++mismatches;
            return;
        }
        for (int round = 0; round < kRounds; ++round)
            for (int b = 0; b < kBands; ++b) {
                composition.composeBand(&band, nullptr, b, 0, t);
                if (!samePixels(band, serial[size_t(b)]))
                    ++mismatches;
            }
    });
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(describeObjects(layer()), before);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
