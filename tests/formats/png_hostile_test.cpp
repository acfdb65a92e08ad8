// Hostile PNG bytes: every reader ends with a clear failure code, never reads
// past the data, and allocates only what the limits allow.
#include "formats/png/png_icc_profile.h"
#include "formats/png/png_image_loader.h"
#include "formats/png/png_reader.h"
#include "image/image32.h"
#include "image/image64.h"

#include "png_test_files.h"
#include "support/largest_allocation.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vemo;
using namespace pngtest;

namespace {

// Puts a whole 8-bit RGBA image into one IDAT chunk. For a valid file w and h must match the IHDR
// before it, otherwise the frame gets too few or too many bytes.
std::string rgbaIdat(uint32_t w, uint32_t h, uint32_t seed = 1)
{
    return chunk("IDAT", deflate(imageData(pattern(w, h, 4, 8, seed))));
}

// Signature and header of an 8-bit RGBA image (colour type 6). Callers append the remaining
// chunks, including IEND.
std::string head(uint32_t w = 4, uint32_t h = 4)
{
    return signature() + ihdr(w, h, 8, 6);
}

// A valid two-frame animation, the starting point of the animation cases.
std::string anim(const std::string& afterIdat, uint32_t frames = 2)
{
    // The first fcTL has sequence number 0 and covers the canvas, which makes the IDAT image frame
    // 0. fcTL and fdAT share one counter, so afterIdat continues at 1 and brings its own IEND. The
    // frames argument changes just the count that acTL promises.
    return head() + actl(frames, 0) + fctl(0, 4, 4, 0, 0, 1, 10) + rgbaIdat(4, 4) + afterIdat;
}

// The bare compressed stream, not a chunk: fdat adds the sequence number and the chunk around it.
std::string frameData(uint32_t w, uint32_t h)
{
    return deflate(imageData(pattern(w, h, 4, 8, 7)));
}

// The error and the frame count are separate expectations, because damage found after a frame's
// data does not take that frame back.
struct TCase {
    const char* name;
    std::string bytes;
    TPngError error;     // the reader's first problem
    size_t frames;       // frames it still delivers
};

std::vector<TCase> cases()
{
    const std::string good = head() + rgbaIdat(4, 4) + iend();
    // One above the largest chunk length PNG allows, 2^31 - 1. This is a malformed chunk, whereas
    // the next file's length of 1000 is legal and merely exceeds the bytes present, so it counts
    // as truncation.
    std::string longChunk = head() + be32(0x80000000u) + "IDAT" + std::string(16, 'x');
    std::string pastEnd = head() + be32(1000) + "IDAT" + std::string(40, 'x');
    // The CRC field is a filler 0. The expected kPngBadChunk means that the type's letters are
    // checked before the CRC.
    std::string badType = head() + be32(0) + "ID#T" + be32(0) + rgbaIdat(4, 4) + iend();
    // The image data in two chunks, the file cut inside the second.
    std::string cutIdat;
    {
        // 64 rows give a stream long enough to split. The first chunk arrives whole, so the reader
        // has rows to deliver, and the table expects one frame along with kPngTruncated.
        const std::string z = deflate(imageData(pattern(4, 64, 4, 8, 3)));
        const std::string second = chunk("IDAT", z.substr(z.size() / 2));
        cutIdat = signature() + ihdr(4, 64, 8, 6) + chunk("IDAT", z.substr(0, z.size() / 2))
                  + second.substr(0, second.size() / 2);
    }
    // Inflates to 8 MiB, while the 64 x 64 RGBA frame it is used for holds 64 * (1 + 256) = 16448
    // bytes.
    const std::string bomb = chunk("IDAT", deflate(std::string(size_t(8) << 20, '\0'), 9));
    // How much a bad CRC costs depends on the chunk: in IHDR it ends the file with no frame, in
    // IDAT the frame is still delivered with the error, and in tRNS the chunk is ignored. The
    // offset 0xFFFFFFFF plus the width 2 is 1 in 32-bit arithmetic, so a sum that wraps would
    // wrongly fit the canvas of 4. Problems in a later fcTL or fdAT leave the first frame
    // delivered, while a bad acTL or first fcTL gives none.
    return {
        {"good", good, kPngOk, 1},
        {"data after IEND", good + "trailing garbage", kPngOk, 1},
        {"length over 2^31", longChunk, kPngBadChunk, 0},
        {"length past the end", pastEnd, kPngTruncated, 0},
        {"non-letter type", badType, kPngBadChunk, 0},
        {"IHDR CRC", signature() + chunk("IHDR", be32(4) + be32(4) + std::string{8, 6, 0, 0, 0}, 1)
                         + rgbaIdat(4, 4) + iend(),
         kPngBadCrc, 0},
        {"IHDR length 12", signature() + chunk("IHDR", be32(4) + be32(4) + std::string{8, 6, 0, 0}) + iend(),
         kPngBadHeader, 0},
        {"IHDR not first", signature() + chunk("tEXt", "a") + ihdr(4, 4, 8, 6) + rgbaIdat(4, 4) + iend(),
         kPngBadHeader, 0},
        {"two IHDR", head() + ihdr(4, 4, 8, 6) + rgbaIdat(4, 4) + iend(), kPngBadOrder, 0},
        {"width 0", signature() + ihdr(0, 4, 8, 6) + iend(), kPngBadHeader, 0},
        {"colour type 5", signature() + ihdr(4, 4, 8, 5) + iend(), kPngBadHeader, 0},
        {"RGB at 4 bits", signature() + ihdr(4, 4, 4, 2) + iend(), kPngBadHeader, 0},
        {"side over the cap", signature() + ihdr(70000, 1, 8, 6) + iend(), kPngTooLarge, 0},
        {"area over the cap", signature() + ihdr(20000, 20000, 8, 6) + iend(), kPngTooLarge, 0},
        {"no image data", head() + iend(), kPngBadData, 0},
        {"IDAT CRC", head() + chunk("IDAT", deflate(imageData(pattern(4, 4, 4, 8))), 1) + iend(), kPngBadCrc, 1},
        {"cut inside IDAT", cutIdat, kPngTruncated, 1},
        {"decompression bomb", head(64, 64) + bomb + iend(), kPngBadData, 1},
        {"two IDAT runs", head() + rgbaIdat(4, 4) + chunk("tEXt", "a") + rgbaIdat(4, 4) + iend(), kPngBadOrder, 1},
        {"PLTE after IDAT", head() + rgbaIdat(4, 4) + chunk("PLTE", "abc") + iend(), kPngBadOrder, 1},
        {"tRNS with a bad CRC is ignored",
         signature() + ihdr(4, 4, 8, 2) + chunk("tRNS", std::string(6, '\0'), 1)
             + chunk("IDAT", deflate(imageData(pattern(4, 4, 3, 8)))) + iend(),
         kPngOk, 1},
        {"animation", anim(fctl(1, 2, 2, 1, 1, 1, 10) + fdat(2, frameData(2, 2)) + iend()), kPngOk, 2},
        {"acTL of 0 frames", head() + actl(0, 0) + rgbaIdat(4, 4) + iend(), kPngBadAnimation, 0},
        {"acTL of 8 bytes only", head() + chunk("acTL", be32(1)) + rgbaIdat(4, 4) + iend(), kPngBadAnimation, 0},
        {"fcTL outside the canvas", anim(fctl(1, 2, 2, 3, 3, 1, 10) + fdat(2, frameData(2, 2)) + iend()),
         kPngBadAnimation, 1},
        {"fcTL offset wraps", anim(fctl(1, 2, 2, 0xFFFFFFFFu, 0, 1, 10) + fdat(2, frameData(2, 2)) + iend()),
         kPngBadAnimation, 1},
        {"fcTL of 25 bytes", anim(chunk("fcTL", std::string(25, '\0')) + iend()), kPngBadAnimation, 1},
        {"fcTL sequence skips", anim(fctl(2, 2, 2, 0, 0, 1, 10) + fdat(3, frameData(2, 2)) + iend()),
         kPngBadAnimation, 1},
        {"fcTL dispose 3", anim(fctl(1, 2, 2, 0, 0, 1, 10, 3) + fdat(2, frameData(2, 2)) + iend()),
         kPngBadAnimation, 1},
        {"more frames than acTL", anim(fctl(1, 2, 2, 0, 0, 1, 10) + fdat(2, frameData(2, 2)) + iend(), 1),
         kPngBadAnimation, 1},
        {"fewer frames than acTL", anim(iend(), 2), kPngBadAnimation, 1},
        {"default fcTL not the canvas",
         head() + actl(1, 0) + fctl(0, 3, 4, 0, 0, 1, 10) + rgbaIdat(4, 4) + iend(), kPngBadAnimation, 0},
        {"fdAT of 3 bytes", anim(fctl(1, 2, 2, 0, 0, 1, 10) + chunk("fdAT", "abc") + iend()), kPngBadAnimation, 1},
        {"fdAT sequence wrong", anim(fctl(1, 2, 2, 0, 0, 1, 10) + fdat(5, frameData(2, 2)) + iend()),
         kPngBadAnimation, 1},
        {"fdAT before IDAT",
         head() + actl(1, 0) + fctl(0, 4, 4, 0, 0, 1, 10) + fdat(1, frameData(4, 4)) + rgbaIdat(4, 4) + iend(),
         kPngBadOrder, 0},
        {"fdAT without its fcTL",
         anim(fctl(1, 2, 2, 0, 0, 1, 10) + fdat(2, frameData(2, 2)) + chunk("tEXt", "a")
              + fdat(3, frameData(2, 2)) + iend(), 3),
         kPngBadOrder, 2},
        {"fcTL after fcTL", anim(fctl(1, 2, 2, 0, 0, 1, 10) + fctl(2, 2, 2, 0, 0, 1, 10) + iend(), 3),
         kPngBadAnimation, 1},
        {"frame data too long", anim(fctl(1, 2, 2, 0, 0, 1, 10) + fdat(2, frameData(4, 4)) + iend()),
         kPngBadData, 2},
    };
}

} // namespace

TEST(PngHostile, EveryReaderFailsCleanly)
{
    for (const TCase& c : cases()) {
        SCOPED_TRACE(c.name);
        CPngReader reader;
        // Opening succeeds even for files with a broken header, since the signature is intact; the
        // header's problems appear in the reads that follow.
        ASSERT_TRUE(reader.openMemory(c.bytes.data(), c.bytes.size()));
        size_t frames = 0;
        int calls = 0;
        CImage32 image;
        // A call can return true without having produced a frame, so frames are counted by isFrame
        // and not by calls. The flag is added before more is tested, which also counts a frame
        // delivered by the last call. The bound of 1000 turns a reader that never ends into a
        // failure.
        for (bool more = true; more; ++calls) {
            ASSERT_LT(calls, 1000);
            bool isFrame = false;
            int index = 0, num = 0, den = 0;
            more = reader.readFrame(image, isFrame, index, num, den);
            frames += isFrame ? 1 : 0;
        }
        // Checked after the loop has ended, when the reader has met whatever problem the file
        // contains.
        EXPECT_EQ(reader.error(), c.error);
        EXPECT_EQ(frames, c.frames);

        // The plain loader agrees on the header and the image data.
        CImage64 wide;
        TPngLoadInfo info;
        const bool loaded = decodePngImage(c.bytes.data(), c.bytes.size(), wide, &info);
        if (c.error == kPngOk) {
            EXPECT_TRUE(loaded);
        } else if (c.frames == 0 && c.error != kPngBadAnimation && c.error != kPngBadOrder) {
            // Compared just where the reader delivers nothing because of the header or the data.
            // Animation and order errors are left out, and for a file that has an error but still
            // yields a frame the test makes no demand on the loader.
            EXPECT_FALSE(loaded);
            EXPECT_EQ(info.error, c.error);
        }

        std::vector<uint8_t> profile;
        // No case carries a colour profile, and even a file with a broken header must give the
        // plain answer "none".
        EXPECT_EQ(readPngIccProfile(c.bytes.data(), c.bytes.size(), profile), kPngIccNone);
    }
}

TEST(PngHostile, NotPng)
{
    // Nothing at all, half a signature, a signature without its final line feed followed by a
    // valid IHDR, and zeros. The third shows that all eight bytes are compared.
    const std::string inputs[] = {"", "\x89PNG", "\x89PNG\r\n\x1a\r" + ihdr(1, 1, 8, 6),
                                  std::string(100, '\0')};
    for (const std::string& bytes : inputs) {
        CPngReader reader;
        EXPECT_FALSE(reader.openMemory(bytes.data(), bytes.size()));
        EXPECT_EQ(reader.error(), kPngNotPng);
        CImage32 image;
        // Starts as true so that the check below proves that a failed read clears it. Reading
        // after a failed open is allowed and simply returns false.
        bool isFrame = true;
        int index = 0, num = 0, den = 0;
        EXPECT_FALSE(reader.readFrame(image, isFrame, index, num, den));
        EXPECT_FALSE(isFrame);
        EXPECT_FALSE(decodePngImage(bytes.data(), bytes.size(), image));
    }
    CPngReader reader;
    // A null pointer is refused even with a size that claims there is data.
    EXPECT_FALSE(reader.openMemory(nullptr, 100));
}

// Lower limits refuse sizes the defaults allow.
TEST(PngHostile, LimitsAreConfigurable)
{
    const std::string file = signature() + ihdr(300, 200, 8, 6) + rgbaIdat(300, 200) + iend();
    TPngLimits limits;
    // The image has 300 * 200 = 60000 pixels, over this limit. Opening still succeeds, because the
    // size is judged when the header is read.
    limits.maxPixels = 50000;
    CPngReader reader;
    reader.setLimits(limits);
    ASSERT_TRUE(reader.openMemory(file.data(), file.size()));
    CImage32 image;
    bool isFrame = false;
    int index = 0, num = 0, den = 0;
    // The loop needs no body: isFrame keeps the value from the last call, which must not have
    // delivered a frame.
    while (reader.readFrame(image, isFrame, index, num, den)) {
    }
    EXPECT_FALSE(isFrame);
    EXPECT_EQ(reader.error(), kPngTooLarge);

    TPngLoadInfo info;
    // Exactly the image's pixel count, which is accepted, so the limit is inclusive.
    limits.maxPixels = 60000;
    EXPECT_TRUE(decodePngImage(file.data(), file.size(), image, &info, limits));
    // The area still fits, but the width of 300 does not; each limit is enough to refuse the
    // image.
    limits.maxSide = 250;
    EXPECT_FALSE(decodePngImage(file.data(), file.size(), image, &info, limits));
    EXPECT_EQ(info.error, kPngTooLarge);
}

// A header's size is held against the bytes that could carry its data
// before anything of that size is allocated: a few bytes of deflate data
// cannot inflate to half a gigabyte of rows.
TEST(PngHostile, ASizeTheDataCannotHoldIsRefusedBeforeAllocating)
{
    // Deflate expands by roughly 1000 to 1 at most, so these few bytes cannot fill 65536 * 2048 *
    // 4 bytes, which is 512 MiB.
    const std::string few = chunk("IDAT", deflate(std::string(64, '\0')));
    // These sizes are within the default limits, which is why the expected error is kPngTruncated
    // and not kPngTooLarge. The second file has the same size in an animation and the third is
    // RGB, so the check has to hold for those too.
    const std::string files[] = {
        signature() + ihdr(65536, 2048, 8, 6) + few + iend(),
        signature() + ihdr(65536, 2048, 8, 6) + actl(1, 0) + fctl(0, 65536, 2048, 0, 0, 1, 10) + few + iend(),
        signature() + ihdr(11585, 11585, 8, 2) + few + iend(),
    };
    for (const std::string& file : files) {
        // Created before the loader and the reader, so its largest request covers both; neither
        // may ask for 1 MiB or more at once.
        test::CLargestAllocationScope allocations;
        CImage32 image;
        TPngLoadInfo info;
        EXPECT_FALSE(decodePngImage(file.data(), file.size(), image, &info));
        EXPECT_EQ(info.error, kPngTruncated);
        CPngReader reader;
        ASSERT_TRUE(reader.openMemory(file.data(), file.size()));
        bool isFrame = false;
        int index = 0, num = 0, den = 0;
        while (reader.readFrame(image, isFrame, index, num, den)) {
        }
        EXPECT_FALSE(isFrame);
        EXPECT_EQ(reader.error(), kPngTruncated);
        EXPECT_LT(allocations.largestRequest(), size_t(1) << 20) << "allocated for data the file cannot hold";
    }
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F under one suite name.
class PngHostileFiles : public TempFolderTest {};

// The file-based questions give plain answers for broken files.
TEST_F(PngHostileFiles, FileQuestions)
{
    // substr applies to the acTL chunk alone: 4 bytes of length, 4 of type and 2 of its data
    // remain after an intact header.
    writeAll(path("cut.png"), QByteArray::fromStdString(head() + actl(3, 0).substr(0, 10)));
    int w = 0, h = 0, frames = 0, plays = 0;
    EXPECT_FALSE(readApngInfo(path("cut.png"), w, h, frames, plays));
    EXPECT_EQ(apngDuration(path("cut.png")), 0.0);
    TApngFrameList list;
    TPngError error = kPngOk;
    EXPECT_FALSE(loadApngFrames(path("cut.png"), list, &error));
    EXPECT_EQ(error, kPngTruncated);
    EXPECT_EQ(list.count, 0);

    writeAll(path("zero.png"), QByteArray::fromStdString(head() + actl(0, 0) + rgbaIdat(4, 4) + iend()));
    // An acTL chunk alone does not make a file an animation; its frame count must not be 0.
    EXPECT_FALSE(isApngFile(path("zero.png")));

    // A damaged animation still loads the frames before the damage.
    writeAll(path("damaged.png"),
             QByteArray::fromStdString(anim(fctl(1, 2, 2, 0, 0, 1, 10) + fdat(2, frameData(2, 2))
                                            + fctl(5, 2, 2, 0, 0, 1, 10) + iend(), 3)));
    // Success and an error can come together: true means that frames were loaded, and the error
    // tells that the list is incomplete. Here acTL promises 3, sequence numbers 0 to 2 give two
    // frames, and the next fcTL says 5 where 3 is due.
    EXPECT_TRUE(loadApngFrames(path("damaged.png"), list, &error));
    EXPECT_EQ(error, kPngBadAnimation);
    EXPECT_EQ(list.count, 2);
}
