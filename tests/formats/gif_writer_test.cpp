// The GIF colour quantiser and the animated GIF writer: tables and mappings
// on small frames whose answer is known, and files read back block by block
// (gif_test_decoder.h), by Qt's GIF reader and by gifsicle.
#include "formats/gif/gif_encoder.h"
#include "formats/gif/gif_quantizer.h"

#include "gif_test_decoder.h"
#include "support/file_size_limit.h"
#include "support/outside_tool.h"
#include "support/temp_folder.h"

#include <QtCore/QBuffer>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

using namespace vemo;

namespace {

using TPixels = std::vector<uint8_t>;

// Returns four bytes per pixel in the order red, green, blue, alpha, so flat(12, ...) is 48 bytes
// long.
TPixels flat(int count, uint8_t r, uint8_t g, uint8_t b)
{
    TPixels p;
    for (int i = 0; i < count; ++i)
        p.insert(p.end(), {r, g, b, 255});
    return p;
}

// count pixels of distinct colours, spread over the cube.
TPixels distinctColours(int count)
{
    // 37 is odd, so red takes 256 different values before it repeats: up to 256 pixels are
    // distinct by red alone. Beyond that, as with pixels 0 and 256 which both have red 0, green
    // and blue must tell them apart.
    TPixels p;
    for (int i = 0; i < count; ++i)
        p.insert(p.end(), {uint8_t(i * 37 % 256), uint8_t(i * 11 / 7 % 256), uint8_t(i / 200 * 29 + i % 3), 255});
    return p;
}

// Builds a table of depth 8 and leaves the last argument of buildGifColorTable at its default,
// which keeps index 0 for transparency. A failed build is only recorded and the quantizer is still
// returned, because gtest's ASSERT macros need a function that returns void.
std::unique_ptr<TGifQuantizer> quantize(const TPixels& pixels, int w, int h, const uint8_t* previous = nullptr)
{
    auto q = std::make_unique<TGifQuantizer>();
    EXPECT_TRUE(buildGifColorTable(previous, pixels.data(), w, h, 8, *q));
    return q;
}

TEST(GifQuantizer, AFlatFrameIsOneEntryAndEveryPixelIndexOne)
{
    const TPixels pixels = flat(12, 10, 200, 30);
    auto q = quantize(pixels, 4, 3);
    EXPECT_EQ(q->heapSize, 1);
    EXPECT_EQ(q->table.entries[1][0], 10);
    EXPECT_EQ(q->table.entries[1][1], 200);
    EXPECT_EQ(q->table.entries[1][2], 30);
    TPixels out(pixels.size());
    // The mapper writes the chosen table colour to the first three bytes of each output pixel and
    // the table index to the fourth, where alpha was. The tests below rely on this layout.
    mapToGifColors(nullptr, pixels.data(), out.data(), 4, 3, *q);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(out[i * 4 + 3], 1);
}

TEST(GifQuantizer, TwoColoursAreTwoLeavesAndTheRestOfTheTableIsBlack)
{
    TPixels pixels = flat(3, 255, 0, 0);
    const TPixels blue = flat(5, 0, 0, 255);
    pixels.insert(pixels.end(), blue.begin(), blue.end());
    // Three red and five blue pixels make one row of eight.
    auto q = quantize(pixels, 8, 1);
    EXPECT_EQ(q->heapSize, 2);
    // A set, because the order in which the two colours get entries 1 and 2 does not matter here.
    std::set<std::vector<int>> entries;
    for (int k = 1; k <= 2; ++k)
        entries.insert({q->table.entries[k][0], q->table.entries[k][1], q->table.entries[k][2]});
    EXPECT_EQ(entries, (std::set<std::vector<int>>{{255, 0, 0}, {0, 0, 255}}));
    // The OR of the three channels is 0 only if each of them is 0.
    for (int k = 3; k < 256; ++k)
        EXPECT_EQ(q->table.entries[k][0] | q->table.entries[k][1] | q->table.entries[k][2], 0) << k;
}

TEST(GifQuantizer, A255ColourFrameRoundTripsExactly)
{
    // 255 is the most that fits beside the reserved index: 256 entries less one.
    const TPixels pixels = distinctColours(255);
    auto q = quantize(pixels, 255, 1);
    TPixels out(pixels.size());
    mapToGifColors(nullptr, pixels.data(), out.data(), 255, 1, *q);
    for (size_t i = 0; i < 255; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(out[i * 4 + c], pixels[i * 4 + c]) << i;
}

// A frame drawn over nothing needs no transparent entry: 256 colours fit.
TEST(GifQuantizer, A256ColourFrameWithoutTransparencyRoundTripsExactly)
{
    const TPixels pixels = distinctColours(256);
    TGifQuantizer q;
    // The false at the end gives up the transparent entry, so the table has room for one more
    // colour than in the test above.
    ASSERT_TRUE(buildGifColorTable(nullptr, pixels.data(), 16, 16, 8, q, false));
    EXPECT_EQ(q.heapSize, 256);
    TPixels out(pixels.size());
    mapToGifColors(nullptr, pixels.data(), out.data(), 16, 16, q);
    std::set<int> used;
    for (size_t i = 0; i < 256; ++i) {
        used.insert(out[i * 4 + 3]);
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(out[i * 4 + c], pixels[i * 4 + c]) << i;
    }
    // 256 different indexes fill the whole range, so index 0 now stands for a colour too.
    EXPECT_EQ(used.size(), 256u);
}

TEST(GifQuantizer, ManyColoursFillTheTableAndNeverTakeIndexZero)
{
    // The first 256 pixels alone differ in red, so there are certainly more colours than the 255
    // free entries and some must be merged.
    const TPixels pixels = distinctColours(5000);
    auto q = quantize(pixels, 100, 50);
    EXPECT_EQ(q->heapSize, 255);
    TPixels out(pixels.size());
    mapToGifColors(nullptr, pixels.data(), out.data(), 100, 50, *q);
    for (size_t i = 0; i < 5000; ++i) {
        ASSERT_NE(out[i * 4 + 3], 0);
        // The k-d search gives the nearest entry: no entry is nearer.
        const int chosen = gifColorDistance(&pixels[i * 4], q->table.entries[out[i * 4 + 3]]);
        // Distances are compared instead of indexes, since two entries may be equally near and
        // either is a right answer. The loop starts at 1 because index 0 is no colour in this
        // table.
        for (int k = 1; k <= q->heapSize; ++k)
            ASSERT_LE(chosen, gifColorDistance(&pixels[i * 4], q->table.entries[k]));
    }
}

TEST(GifQuantizer, AnUnchangedFrameIsAllTransparent)
{
    const TPixels pixels = distinctColours(40);
    auto first = quantize(pixels, 8, 5);
    TPixels previous(pixels.size());
    mapToGifColors(nullptr, pixels.data(), previous.data(), 8, 5, *first);
    // What the previous frame showed, as the next frame's input.
    TPixels again = previous;
    // The mapper left table indexes in the fourth byte; an input frame has 255 there, so it is put
    // back. previous itself keeps its indexes.
    for (size_t i = 0; i < 40; ++i)
        again[i * 4 + 3] = 255;
    auto q = quantize(again, 8, 5, previous.data());
    // The root covers an empty range: pixels equal to the previous frame are left out before the
    // table is built, so here none remain to be split.
    EXPECT_EQ(q->nodes[0].end - q->nodes[0].first, 0);
    TPixels out(pixels.size());
    mapToGifColors(previous.data(), again.data(), out.data(), 8, 5, *q);
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(out[i * 4 + 3], 0);
}

// The table holds only black and white, and the frame is one even grey. Mapping each pixel alone
// gives the same answer 64 times, while diffusion passes the error of one pixel on to others, so
// both entries must turn up.
TEST(GifQuantizer, DiffusionDithersGreyWhereTheThresholdCannot)
{
    TPixels bw = flat(1, 0, 0, 0);
    const TPixels white = flat(1, 255, 255, 255);
    bw.insert(bw.end(), white.begin(), white.end());
    auto q = quantize(bw, 2, 1);
    const TPixels grey = flat(64, 128, 128, 128);
    TPixels plain(grey.size());
    TPixels dithered(grey.size());
    mapToGifColors(nullptr, grey.data(), plain.data(), 8, 8, *q);
    diffuseToGifColors(nullptr, grey.data(), dithered.data(), 8, 8, *q);
    std::set<int> plainIndexes;
    std::set<int> ditheredIndexes;
    for (size_t i = 0; i < 64; ++i) {
        plainIndexes.insert(plain[i * 4 + 3]);
        ditheredIndexes.insert(dithered[i * 4 + 3]);
    }
    EXPECT_EQ(plainIndexes.size(), 1u);
    EXPECT_EQ(ditheredIndexes.size(), 2u);
}

TEST(GifQuantizer, TheDistanceWeighsGreenMost)
{
    const uint8_t black[3] = {0, 0, 0};
    const uint8_t white[3] = {255, 255, 255};
    const uint8_t red[3] = {1, 0, 0};
    const uint8_t green[3] = {0, 1, 0};
    const uint8_t blue[3] = {0, 0, 1};
    // The squared channel differences are weighted 2, 4 and 3 for red, green and blue, so black to
    // white is (2 + 4 + 3) * 255 * 255 = 585225. The three checks below show each weight by
    // itself.
    EXPECT_EQ(gifColorDistance(black, white), 585225);
    EXPECT_EQ(gifColorDistance(black, red), 2);
    EXPECT_EQ(gifColorDistance(black, green), 4);
    EXPECT_EQ(gifColorDistance(black, blue), 3);
}

// Gives the writer tests a temporary folder and two ways to read a file back: its raw bytes for
// the block parser, and Qt's composed pictures. The parser shows indexes and flags, Qt shows what
// a viewer would see, and several tests need both.
class GifWriter : public TempFolderTest {
protected:
    std::vector<uint8_t> bytes(const std::wstring& file)
    {
        const QByteArray all = readAll(file);
        return std::vector<uint8_t>(all.begin(), all.end());
    }
    // Binary mode keeps Windows from changing bytes that look like line ends. A failed open gives
    // null, which begin() refuses. After a successful begin() the stream is left to the encoder;
    // the tests close it themselves only where begin() refused it.
    FILE* create(const std::wstring& file) { return std::fopen(QString::fromStdWString(file).toLocal8Bit(), "wb"); }
    // Qt's reading of every frame, composed.
    std::vector<QImage> qtFrames(const std::wstring& file)
    {
        QImageReader reader(QString::fromStdWString(file), "gif");
        std::vector<QImage> frames;
        QImage frame;
        // read() fails after the last frame, but also at a frame it cannot decode, so callers
        // check the number of frames before they index the result.
        while (reader.read(&frame))
            frames.push_back(frame.convertToFormat(QImage::Format_RGB32));
        return frames;
    }
};

// Writes the same picture twice with different delays. The second frame should hold index 0
// throughout, and Qt should still show the full picture, because the first frame stays underneath.
TEST_F(GifWriter, AnUnchangedSecondFrameIsAllTransparentAndLeftInPlace)
{
    const std::wstring file = path("same.gif");
    const TPixels pixels = distinctColours(6 * 4);
    GifEncoder encoder;
    ASSERT_TRUE(encoder.begin(create(file), 6, 4, 1, false, nullptr));
    ASSERT_TRUE(encoder.writeFrame(pixels.data(), 6, 4, 8, 8, false));
    ASSERT_TRUE(encoder.writeFrame(pixels.data(), 6, 4, 25, 8, false));
    ASSERT_TRUE(encoder.end());

    const giftest::TFile gif = giftest::parse(bytes(file));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_TRUE(gif.loops);
    // In the loop block a count of 0 means to repeat forever.
    EXPECT_EQ(gif.loopCount, 0);
    ASSERT_EQ(gif.frames.size(), 2u);
    EXPECT_EQ(gif.frames[0].delay, 8);
    EXPECT_EQ(gif.frames[1].delay, 25);
    // Bit 0 of the control byte says there is a transparent index and bits 2 to 4 hold the
    // disposal: 0x05 is transparency plus disposal 1, leave in place.
    EXPECT_EQ(gif.frames[1].controlPacked, 0x05);
    EXPECT_EQ(gif.frames[1].indexes, std::vector<uint8_t>(24, 0));
    // Depth 8 means a local table of 256 entries; begin() got no global table here.
    EXPECT_EQ(gif.frames[0].localDepth, 8);

    const std::vector<QImage> frames = qtFrames(file);
    ASSERT_EQ(frames.size(), 2u);
    for (int i = 0; i < 24; ++i) {
        const QRgb expected = qRgb(pixels[size_t(i) * 4], pixels[size_t(i) * 4 + 1], pixels[size_t(i) * 4 + 2]);
        EXPECT_EQ(frames[0].pixel(i % 6, i / 6), expected) << i;
        EXPECT_EQ(frames[1].pixel(i % 6, i / 6), expected) << i;
    }
}

TEST_F(GifWriter, AFirstFrameOf256ColoursKeepsThemAllAndLaterFramesKeepTransparency)
{
    const std::wstring file = path("colours256.gif");
    const TPixels pixels = distinctColours(256);
    TPixels changed = pixels;
    // Only pixel 0 changes, its red going from 0 to 128. The other 255 pixels must show through
    // from the first frame, which is why the second is compared from pixel 1 on.
    changed[0] = uint8_t(changed[0] ^ 0x80);
    GifEncoder encoder;
    ASSERT_TRUE(encoder.begin(create(file), 16, 16, 1, false, nullptr));
    ASSERT_TRUE(encoder.writeFrame(pixels.data(), 16, 16, 10, 8, false));
    ASSERT_TRUE(encoder.writeFrame(changed.data(), 16, 16, 10, 8, false));
    ASSERT_TRUE(encoder.end());

    const giftest::TFile gif = giftest::parse(bytes(file));
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 2u);
    // The first frame spends all 256 entries on colours, so its transparency bit must be clear:
    // with it set, the colour at index 0 would vanish.
    EXPECT_EQ(gif.frames[0].controlPacked, 0x04); // left in place, no transparency
    EXPECT_EQ(gif.frames[1].controlPacked, 0x05);
    const std::vector<QImage> frames = qtFrames(file);
    ASSERT_EQ(frames.size(), 2u);
    for (int i = 0; i < 256; ++i) {
        const QRgb expected = qRgb(pixels[size_t(i) * 4], pixels[size_t(i) * 4 + 1], pixels[size_t(i) * 4 + 2]);
        ASSERT_EQ(frames[0].pixel(i % 16, i / 16), expected) << i;
        if (i > 0) {
            ASSERT_EQ(frames[1].pixel(i % 16, i / 16), expected) << i;
        }
    }
}

TEST_F(GifWriter, WithoutLoopingThereIsNoLoopBlock)
{
    const std::wstring file = path("once.gif");
    const TPixels pixels = flat(4, 1, 2, 3);
    GifEncoder encoder;
    ASSERT_TRUE(encoder.begin(create(file), 2, 2, 0, false, nullptr));
    // No frame has been written yet, so there is no delay to patch; the call must leave the file
    // intact.
    encoder.patchDelay(77);
    ASSERT_TRUE(encoder.writeFrame(pixels.data(), 2, 2, 5, 8, false));
    // Replaces the 5 of the frame just written, and has to come before end().
    encoder.patchDelay(40);
    ASSERT_TRUE(encoder.end());
    const giftest::TFile gif = giftest::parse(bytes(file));
    ASSERT_TRUE(gif.ok) << gif.error;
    EXPECT_FALSE(gif.loops);
    ASSERT_EQ(gif.frames.size(), 1u);
    EXPECT_EQ(gif.frames[0].delay, 40);
}

// The encoder starts with an 8x8 screen and gets frames of 8x8, 4x4 and 10x12. Two things are
// settled later than they stand in the file: the disposal of a frame depends on the size of the
// next one, and the screen size in the header on the largest frame.
TEST_F(GifWriter, ASmallerFrameClearsTheOneBeforeAndALargerOneGrowsTheScreen)
{
    const std::wstring file = path("sizes.gif");
    GifEncoder encoder;
    ASSERT_TRUE(encoder.begin(create(file), 8, 8, 1, false, nullptr));
    ASSERT_TRUE(encoder.writeFrame(flat(64, 9, 9, 9).data(), 8, 8, 1, 8, false));
    ASSERT_TRUE(encoder.writeFrame(flat(16, 200, 9, 9).data(), 4, 4, 1, 8, false));
    ASSERT_TRUE(encoder.writeFrame(flat(10 * 12, 9, 200, 9).data(), 10, 12, 1, 8, false));
    ASSERT_TRUE(encoder.end());
    const giftest::TFile gif = giftest::parse(bytes(file));
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 3u);
    // Cleared before the smaller frame; frames of a new size are drawn over
    // nothing, so neither needs transparency.
    EXPECT_EQ(gif.frames[0].controlPacked, 0x08);
    // Disposal 1 again: the 10x12 frame covers the 4x4 one completely, so nothing has to be
    // cleared before it.
    EXPECT_EQ(gif.frames[1].controlPacked, 0x04);
    EXPECT_EQ(gif.screenWidth, 10);
    EXPECT_EQ(gif.screenHeight, 12);
}

// Pixel runs that fill the dictionary, and runs whose last code lands where
// a reader widens its codes, decode to the indexes written.
TEST_F(GifWriter, LongAndEdgeFramesDecodeToWhatWasWritten)
{
    struct TCase {
        const char* name;
        int width;
        int height;
        // Selects noise as the pixels, expects a clear code once the dictionary is full, and skips
        // the colour comparison at the end.
        bool fillsTable;
    };
    // At depth 8 the clear code is 256, the end code 257 and the first free code 258. With no
    // repeats each pixel is one code, and a reader adds an entry for each code after the first.
    // 255 pixels bring its next free code to 258 + 254 = 512, so it reads the end code with 10
    // bits; 254 pixels stop at 511 and it stays at 9.
    const TCase cases[] = {{"255 distinct colours end as the table widens", 255, 1, false},
                           {"254 distinct colours", 254, 1, false},
                           {"noise fills the dictionary", 300, 200, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.width * c.height;
        TPixels pixels;
        uint32_t seed = 7;
        for (int i = 0; i < n; ++i) {
            // A fixed seed gives the same noise on every run, and unsigned arithmetic may wrap.
            // The bytes are taken from the top because the low bits of such a generator repeat
            // after a short period.
            seed = seed * 1664525u + 1013904223u;
            if (c.fillsTable)
                pixels.insert(pixels.end(), {uint8_t(seed >> 24), uint8_t(seed >> 16), uint8_t(seed >> 8), 255});
            else
                pixels.insert(pixels.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255});
        }
        // Each case reuses the name; the previous encoder has ended, and opening for writing
        // empties the file.
        const std::wstring file = path("long.gif");
        GifEncoder encoder;
        ASSERT_TRUE(encoder.begin(create(file), c.width, c.height, 1, false, nullptr));
        ASSERT_TRUE(encoder.writeFrame(pixels.data(), c.width, c.height, 1, 8, false));
        ASSERT_TRUE(encoder.end());
        const giftest::TFile gif = giftest::parse(bytes(file));
        // Parsing succeeds only if the LZW data yields exactly width * height indexes before its
        // end code, so this already covers the length of the noise frame.
        ASSERT_TRUE(gif.ok) << gif.error;
        ASSERT_EQ(gif.frames.size(), 1u);
        EXPECT_EQ(gif.frames[0].sawClearAfterFull, c.fillsTable);
        const std::vector<QImage> frames = qtFrames(file);
        ASSERT_EQ(frames.size(), 1u);
        ASSERT_EQ(frames[0].size(), QSize(c.width, c.height));
        // The noise has far more colours than a table can hold, so its pixels cannot come back
        // exactly.
        if (c.fillsTable)
            continue;
        // The remaining cases are a single row, hence y is 0.
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(frames[0].pixel(i, 0),
                      qRgb(pixels[size_t(i) * 4], pixels[size_t(i) * 4 + 1], pixels[size_t(i) * 4 + 2]))
                << i;
    }
}

// Passes ready indexes to writeFrameGlobal instead of pixels. A null table means the global one
// given to begin(), and a table equal to it must not be written again, so neither of the first two
// frames has a local table.
TEST_F(GifWriter, IndexedFramesUseTheGlobalTableAndAvoidTheTransparentIndex)
{
    TGifColorTable table;
    // Depth 2 is a table of 1 << 2 = 4 entries.
    table.depth = 2;
    const uint8_t colours[4][3] = {{0, 0, 0}, {250, 0, 0}, {10, 10, 10}, {0, 0, 250}};
    for (int i = 0; i < 4; ++i)
        std::copy(colours[i], colours[i] + 3, table.entries[i]);
    const std::wstring file = path("indexed.gif");
    const std::vector<uint8_t> indexes = {0, 1, 2, 3};
    GifEncoder encoder;
    ASSERT_TRUE(encoder.begin(create(file), 2, 2, 1, false, &table));
    ASSERT_TRUE(encoder.writeFrameGlobal(indexes.data(), 2, 2, 3, nullptr));
    ASSERT_TRUE(encoder.writeFrameGlobal(indexes.data(), 2, 2, 3, &table));
    // Only the second pixel changes, from index 1 to 0. In a later frame 0 means transparent and
    // would leave the old red showing, so black needs another index. Entry 2, (10, 10, 10), is (2
    // + 4 + 3) * 100 = 900 away by gifColorDistance, against 125000 and 187500 for entries 1 and
    // 3.
    const std::vector<uint8_t> third = {0, 0, 2, 3};
    ASSERT_TRUE(encoder.writeFrameGlobal(third.data(), 2, 2, 3, nullptr));
    ASSERT_TRUE(encoder.end());
    const giftest::TFile gif = giftest::parse(bytes(file));
    ASSERT_TRUE(gif.ok) << gif.error;
    ASSERT_EQ(gif.frames.size(), 3u);
    EXPECT_EQ(gif.frames[0].localDepth, 0);
    EXPECT_EQ(gif.frames[1].localDepth, 0);
    // The first frame has no transparency, so index 0 is black itself; the
    // unchanged second frame is transparent throughout; in the third the
    // pixel turned black stands in as the entry nearest to black.
    EXPECT_EQ(gif.frames[0].controlPacked, 0x04);
    EXPECT_EQ(gif.frames[0].indexes, (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(gif.frames[1].indexes, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(gif.frames[2].indexes, (std::vector<uint8_t>{0, 2, 0, 0}));
}

// gifsicle's reading of indexed frames: the global table, a frame with a
// table of its own, the delays (one patched after its frame), the loop and
// the disposal of each frame, without a word of warning.
TEST_F(GifWriter, GifsicleReadsIndexedFramesAsWritten)
{
    const QString gifsicle = test::requireOutsideTool(test::kGifsicle);
    ASSERT_FALSE(gifsicle.isEmpty());
    TGifColorTable global;
    global.depth = 2;
    TGifColorTable other = global;
    const uint8_t colours[4][3] = {{0, 0, 0}, {250, 0, 0}, {10, 10, 10}, {0, 0, 250}};
    for (int i = 0; i < 4; ++i) {
        std::copy(colours[i], colours[i] + 3, global.entries[i]);
        // The same four colours in reverse order, so the table differs from the global one and has
        // to be written with its frame.
        std::copy(colours[3 - i], colours[3 - i] + 3, other.entries[i]);
    }
    const std::wstring file = path("indexed.gif");
    // Nine indexes for the 3x3 frames; the 2x2 frame further down reads just the first four.
    const std::vector<uint8_t> indexes = {0, 1, 2, 3, 3, 2, 1, 0, 1};
    GifEncoder encoder;
    ASSERT_TRUE(encoder.begin(create(file), 3, 3, 1, false, &global));
    ASSERT_TRUE(encoder.writeFrameGlobal(indexes.data(), 3, 3, 10, nullptr));
    ASSERT_TRUE(encoder.writeFrameGlobal(indexes.data(), 3, 3, 20, &other));
    // Changes the second frame from 20 to 40 and must come before the third is written, as the
    // patch applies to the latest frame.
    encoder.patchDelay(40);
    ASSERT_TRUE(encoder.writeFrameGlobal(indexes.data(), 2, 2, 30, &global));
    ASSERT_TRUE(encoder.end());

    QProcess process;
    process.start(gifsicle, {"--info", QString::fromStdWString(file)});
    // Also false if the program could not be started, so the output below is read only after a
    // finished run.
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    ASSERT_EQ(process.exitCode(), 0) << err.toStdString();
    // Warnings go to the error stream and need not change the exit code, so both are checked.
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    const QString info = QString::fromLocal8Bit(process.readAllStandardOutput());
    EXPECT_TRUE(info.contains("3 images")) << info.toStdString();
    EXPECT_TRUE(info.contains("logical screen 3x3")) << info.toStdString();
    EXPECT_TRUE(info.contains("global color table [4]")) << info.toStdString();
    EXPECT_TRUE(info.contains("loop forever")) << info.toStdString();
    // One block per image, in order.
    const QStringList images = info.split("+ image #", Qt::SkipEmptyParts).mid(1);
    // The text before the first image marker describes the file as a whole and was dropped by
    // mid(1). The assertion also guards the indexing below.
    ASSERT_EQ(images.size(), 3) << info.toStdString();
    EXPECT_TRUE(images[0].startsWith("0 3x3")) << images[0].toStdString();
    EXPECT_FALSE(images[0].contains("local color table")) << images[0].toStdString();
    // Delays are in hundredths of a second: 10 is shown as 0.10s.
    EXPECT_TRUE(images[0].contains("delay 0.10s")) << images[0].toStdString();
    EXPECT_TRUE(images[1].contains("local color table [4]")) << images[1].toStdString();
    EXPECT_TRUE(images[1].contains("delay 0.40s")) << images[1].toStdString();
    EXPECT_TRUE(images[1].contains("transparent 0")) << images[1].toStdString();
    EXPECT_TRUE(images[2].startsWith("2 2x2")) << images[2].toStdString();
    EXPECT_FALSE(images[2].contains("local color table")) << "a table equal to the global one is not repeated";
    EXPECT_TRUE(images[2].contains("delay 0.30s")) << images[2].toStdString();
    // The frame before a smaller one is cleared to the background.
    EXPECT_TRUE(images[1].contains("disposal background")) << images[1].toStdString();
    EXPECT_TRUE(images[2].contains("disposal asis")) << images[2].toStdString();
}

// One encoder goes through all the cases, so a refused call must also leave it fit for a later
// begin().
TEST_F(GifWriter, RefusedCallsWriteNothingAndAFullDiskIsReported)
{
    GifEncoder encoder;
    EXPECT_FALSE(encoder.begin(nullptr, 4, 4, 1, false, nullptr));
    const TPixels pixels = flat(16, 1, 1, 1);
    // With no file begun, frames and the end are refused as well.
    EXPECT_FALSE(encoder.writeFrame(pixels.data(), 4, 4, 1, 8, false));
    EXPECT_FALSE(encoder.end());
    const std::wstring wide = path("wide.gif");
    FILE* f = create(wide);
    // GIF stores sizes in 16 bits, so 65535 is the largest width. The refused stream still belongs
    // to the test, which closes it and then finds the file empty.
    EXPECT_FALSE(encoder.begin(f, 70000, 1, 1, false, nullptr));
    std::fclose(f);
    EXPECT_TRUE(readAll(wide).isEmpty());

    const std::wstring file = path("full.gif");
    ASSERT_TRUE(encoder.begin(create(file), 4, 4, 1, false, nullptr));
    // A GIF table has at most 256 entries, so a depth of 9 is refused.
    EXPECT_FALSE(encoder.writeFrame(pixels.data(), 4, 4, 1, 9, false));
    const TPixels noise = distinctColours(200 * 200);
    // Starts as true so that the final check passes only if end() itself returned false.
    bool ended = true;
    {
        // The braces confine the limit to the writing. 2000 bytes are too few for 200x200 varied
        // pixels, whose table of 256 colours alone takes 768.
        CFileSizeLimit limit(2000);
        ASSERT_TRUE(limit.ok());
        (void)encoder.writeFrame(noise.data(), 200, 200, 1, 8, false);
        // The result of writeFrame is ignored because buffered output may fail only when it is
        // flushed; end() has to report the error whenever it happened.
        ended = encoder.end();
    }
    EXPECT_FALSE(ended);
}

} // namespace
