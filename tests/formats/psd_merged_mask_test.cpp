// One-channel PSD files as masks: grey inverted into 8 bits, bitmap bits as
// they are, raw or PackBits rows; other files refused with the images kept.
#include "formats/psd/psd_merged_mask.h"

#include "image/image1.h"
#include "image/image8.h"
#include "support/temp_folder.h"

#include <vector>

namespace {

using namespace vemo;
using TMaskBytes = std::vector<uint8_t>;

void maskBe16(TMaskBytes& b, uint32_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

void maskBe32(TMaskBytes& b, uint32_t v)
{
    maskBe16(b, v >> 16);
    maskBe16(b, v & 0xFFFF);
}

// Header and three empty sections, then rows raw or as one literal packet each.
TMaskBytes maskPsd(uint32_t w, uint32_t h, int channels, int depth, int mode,
                   const std::vector<TMaskBytes>& rows, int compression)
{
    TMaskBytes b = {'8', 'B', 'P', 'S'};
    maskBe16(b, 1);
    b.insert(b.end(), 6, 0);
    maskBe16(b, uint32_t(channels));
    maskBe32(b, h);
    maskBe32(b, w);
    maskBe16(b, uint32_t(depth));
    maskBe16(b, uint32_t(mode));
    for (int s = 0; s < 3; ++s)
        maskBe32(b, 0);
    maskBe16(b, uint32_t(compression));
    if (compression == 1)
        for (const TMaskBytes& r : rows)
            maskBe16(b, uint32_t(r.size() + 1));
    for (const TMaskBytes& r : rows) {
        if (compression == 1)
            b.push_back(uint8_t(r.size() - 1));
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

class PsdMergedMask : public TempFolderTest {
protected:
    std::wstring file(const TMaskBytes& bytes)
    {
        const std::wstring p = path("mask.psd");
        writeAll(p, QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())));
        return p;
    }
};

TEST_F(PsdMergedMask, GreyIsInvertedAndBitsKeptRawOrPacked)
{
    for (int compression : {0, 1}) {
        CImage8 grey;
        CImage1 bits;
        ASSERT_TRUE(readPsdMergedMask(
            file(maskPsd(3, 2, 1, 8, 1, {{0, 128, 255}, {10, 20, 30}}, compression)), &grey,
            &bits));
        ASSERT_EQ(grey.width, 3);
        EXPECT_EQ(grey.getPixel(0, 0), 255);
        EXPECT_EQ(grey.getPixel(1, 0), 127);
        EXPECT_EQ(grey.getPixel(2, 1), 225);
        EXPECT_EQ(bits.width, 1); // untouched by a grey file

        ASSERT_TRUE(readPsdMergedMask(file(maskPsd(10, 1, 1, 1, 0, {{0x80, 0x40}}, compression)),
                                      &grey, &bits));
        ASSERT_EQ(bits.width, 10);
        EXPECT_EQ(bits.getPixel(0, 0), 1);
        EXPECT_EQ(bits.getPixel(1, 0), 0);
        EXPECT_EQ(bits.getPixel(9, 0), 1);
        EXPECT_EQ(grey.width, 3);
    }
}

TEST_F(PsdMergedMask, OtherFilesAreRefusedAndShortOnesKeepWhatWasRead)
{
    const TMaskBytes refused[] = {
        maskPsd(3, 1, 3, 8, 3, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 0), // RGB
        maskPsd(3, 1, 2, 8, 1, {{1, 2, 3}, {1, 2, 3}}, 0),            // grey with alpha
        maskPsd(3, 1, 1, 16, 1, {{1, 2, 3, 4, 5, 6}}, 0),             // 16 bits
        maskPsd(100000, 1, 1, 8, 1, {}, 0),                           // too wide
        maskPsd(3, 1, 1, 8, 1, {{1, 2, 3}}, 7),                       // unknown compression
        TMaskBytes{'8', 'B', 'P', 'X', 0, 1},
    };
    for (const TMaskBytes& bytes : refused) {
        CImage8 grey;
        ASSERT_TRUE(grey.resize(2, 2));
        grey.fill(9);
        EXPECT_FALSE(readPsdMergedMask(file(bytes), &grey, nullptr));
        EXPECT_EQ(grey.width, 2);
        EXPECT_EQ(grey.getPixel(1, 1), 9);
    }
    // Rows cut short: still a mask of the file's size, the missing rows
    // clear, and the reading ends there.
    const TMaskBytes cut = maskPsd(3, 2, 1, 8, 1, {{0, 0, 0}}, 0);
    CImage8 grey;
    ASSERT_TRUE(readPsdMergedMask(file(cut), &grey, nullptr));
    EXPECT_EQ(grey.width, 3);
    EXPECT_EQ(grey.height, 2);
    EXPECT_EQ(grey.getPixel(0, 1), 0);
}

} // namespace
