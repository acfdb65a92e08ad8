// ICC profiles in PNG files: embedding through the colour manager, reading
// the first iCCP chunk back, and what broken chunks leave alone.
#include "color/color_manager.h"
#include "formats/png/apng_writer.h"
#include "formats/png/png_icc_profile.h"
#include "image/image32.h"
#include "image/image8.h"

#include "png_test_files.h"
#include "support/srgb_profile.h"
#include "support/temp_folder.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;
using namespace pngtest;

namespace {

// Builds PNG files either through savePng and CApngWriter or by hand from chunks, then checks what
// readPngIccProfile and loadPngIccProfile make of them. For the handmade files, iccp gives the
// profile chunk, idat the picture data, and writeFile stores the joined bytes in the test's folder
// and returns the path to read. The reader tells found, none and unusable apart, while the
// loader's bool says only that an iCCP chunk was met, so true can go with a manager that holds no
// profile.
class PngIcc : public TempFolderTest {
protected:
    static std::string iccp(const std::string& name, int method, const std::string& stream)
    {
        // The NUL between name and method is built as a one-character string, because a plain "\0"
        // literal would append nothing and the separator would be lost.
        return chunk("iCCP", name + std::string(1, '\0') + char(method) + stream);
    }
    std::wstring writeFile(const char* name, const std::string& bytes)
    {
        writeAll(path(name), QByteArray::fromStdString(bytes));
        return path(name);
    }
    static std::string idat() { return chunk("IDAT", deflate(imageData(pattern(2, 2, 4, 8)))); }
    static std::string str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
};

} // namespace

TEST_F(PngIcc, EmbeddedThroughTheManagerAndImportedBack)
{
    const std::vector<uint8_t> profile = test::srgbProfileBytes();
    CColorManager source;
    ASSERT_TRUE(source.setRgbProfileData(profile.data(), profile.size()));
    CImage32 image(3, 3);
    image.fill(0xFF336699u);
    ASSERT_TRUE(savePng(path("p.png"), image, &source));

    const std::vector<TChunk> cs = chunks(readAll(path("p.png")).toStdString());
    ASSERT_GE(cs.size(), 3u);
    // The size assertion has to come first, since a shorter list would make this index run past
    // its end.
    EXPECT_EQ(cs[1].type, "iCCP"); // before the image data, right after IHDR

    std::vector<uint8_t> back;
    std::string name;
    ASSERT_EQ(readPngIccProfile(path("p.png"), back, &name), kPngIccFound);
    EXPECT_EQ(back, profile);
    // A PNG keyword has 1 to 79 bytes, so the name the writer chose by itself must keep to both
    // ends of that range.
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 79u);

    CColorManager target;
    EXPECT_TRUE(loadPngIccProfile(target, path("p.png")));
    EXPECT_TRUE(target.hasRgbProfile());
    EXPECT_TRUE(target.isEnabled());
    EXPECT_EQ(target.rgbProfileData(), profile);

    // Without a profile in the manager the file has none.
    CColorManager none;
    ASSERT_TRUE(savePng(path("q.png"), image, &none));
    EXPECT_EQ(readPngIccProfile(path("q.png"), back), kPngIccNone);
    EXPECT_FALSE(loadPngIccProfile(target, path("q.png")));
}

TEST_F(PngIcc, WriterTakesProfilesOnlyBeforeTheFirstFrame)
{
    const std::vector<uint8_t> profile = test::srgbProfileBytes();
    CApngWriter writer;
    ASSERT_TRUE(writer.openMemory(24, 0));
    EXPECT_TRUE(writer.setIccProfile(std::string("  odd\tname  with   spaces ") + std::string(100, 'x'),
                                     profile.data(), profile.size()));
    CImage32 image(2, 2);
    image.fill(0xFF000000u);
    ASSERT_TRUE(writer.addFrame(image, 1));
    // The refusal must not spoil the writer: finish still succeeds, and the name read back below
    // is the one given before the frame.
    EXPECT_FALSE(writer.setIccProfile("late", profile.data(), profile.size()));
    ASSERT_TRUE(writer.finish());
    std::string name;
    std::vector<uint8_t> back;
    ASSERT_EQ(readPngIccProfile(writer.memoryData().data(), writer.memoryData().size(), back, &name),
              kPngIccFound);
    // The leading spaces and the tab are dropped and each run of spaces becomes one, so 20
    // characters up to the space after "spaces" are followed by the x's. That makes 120 in all,
    // cut to 79.
    EXPECT_EQ(name.substr(0, 22), "oddname with spaces xx");
    EXPECT_EQ(name.size(), 79u);

    CApngWriter grey;
    ASSERT_TRUE(grey.openMemory(24, 0));
    ASSERT_TRUE(grey.addFrame(CImage8(2, 2), 1));
    EXPECT_FALSE(grey.setIccProfile("grey", profile.data(), profile.size()));
}

TEST_F(PngIcc, BrokenChunksChangeNothing)
{
    const std::string profile = str(test::srgbProfileBytes());
    const std::string head = signature() + ihdr(2, 2, 8, 6);
    // Most rows spoil one thing and keep the rest sound: a name of 80 is one byte over the limit,
    // and the bad CRC row has a valid name, method and stream. Its "a\0\0" needs the explicit
    // length 3, or the string would end at the first NUL. The last row packs 17 MiB of one letter
    // into a small chunk.
    struct {
        const char* name;
        std::string extra;
        TPngIccResult result;
    } cases[] = {
        {"method 1", iccp("sRGB", 1, deflate(profile)), kPngIccUnusable},
        {"no name", iccp("", 0, deflate(profile)), kPngIccUnusable},
        {"name of 80", iccp(std::string(80, 'n'), 0, deflate(profile)), kPngIccUnusable},
        {"no NUL", chunk("iCCP", "abc"), kPngIccUnusable},
        {"bad CRC", chunk("iCCP", std::string("a\0\0", 3) + deflate(profile), 1), kPngIccUnusable},
        {"damaged stream", iccp("a", 0, deflate(profile).substr(0, 40)), kPngIccUnusable},
        {"bomb", iccp("a", 0, deflate(std::string(size_t(17) << 20, 'z'), 9)), kPngIccUnusable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring p = writeFile("broken.png", head + c.extra + idat() + iend());
        std::vector<uint8_t> bytes;
        EXPECT_EQ(readPngIccProfile(p, bytes), c.result);
        EXPECT_TRUE(bytes.empty());
        CColorManager manager;
        EXPECT_TRUE(loadPngIccProfile(manager, p)); // an iCCP chunk was met
        EXPECT_FALSE(manager.hasRgbProfile());
        EXPECT_FALSE(manager.isEnabled());
    }

    // The first of two chunks counts; one after the image data does not.
    std::vector<uint8_t> bytes;
    // The second chunk has method 1, which alone gives kPngIccUnusable as in the table above, so
    // kPngIccFound shows that the first one decided.
    std::wstring p = writeFile("two.png", head + iccp("one", 0, deflate(profile)) + iccp("two", 1, "") + idat() + iend());
    EXPECT_EQ(readPngIccProfile(p, bytes), kPngIccFound);
    p = writeFile("late.png", head + idat() + iccp("one", 0, deflate(profile)) + iend());
    EXPECT_EQ(readPngIccProfile(p, bytes), kPngIccNone);

    // Bytes that are no profile: the chunk was met, the RGB slot stays empty.
    p = writeFile("junk.png", head + iccp("junk", 0, deflate("not a profile at all")) + idat() + iend());
    // The manager starts with a good profile, so the empty slot afterwards shows that loading junk
    // clears the old profile instead of keeping it.
    CColorManager manager;
    ASSERT_TRUE(manager.setRgbProfileData(profile.data(), profile.size()));
    EXPECT_TRUE(loadPngIccProfile(manager, p));
    EXPECT_FALSE(manager.hasRgbProfile());
    EXPECT_FALSE(manager.canDisplay());
    EXPECT_FALSE(manager.isEnabled());
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
