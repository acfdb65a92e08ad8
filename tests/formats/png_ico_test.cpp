// ICO files: the directory fields for every size the entry can describe, the
// embedded PNG, and refusal of larger images.
#include "formats/png/ico_writer.h"
#include "formats/png/png_image_loader.h"
#include "image/image32.h"

#include "png_test_files.h"
#include "support/temp_folder.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <string>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Saves gradient pictures with saveIco and checks the result byte by byte: le reads the 6-byte
// header and the 16-byte directory entry, and decodePngImage turns the PNG behind them back into
// pixels to compare with the source. The second test covers images with a side over 256 and a
// missing folder, where saveIco must return false.
class PngIco : public TempFolderTest {};

uint32_t le(const std::string& s, size_t at, int n)
{
    uint32_t v = 0;
    // Goes from the last byte down, so bytes 01 02 give 0x02 and then 0x0201. The uint8_t cast
    // keeps a byte such as 0xFF from being sign-extended over the higher bits.
    for (int i = n - 1; i >= 0; --i)
        v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

CImage32 gradient(int w, int h)
{
    CImage32 im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            im.setPixel(x, y, uint32_t((x * 255 / w) << 24 | (y & 0xFF) << 16 | (x & 0xFF) << 8 | 0x40));
    return im;
}

} // namespace

TEST_F(PngIco, DirectoryAndEmbeddedPng)
{
    // A side has one byte in the entry, so 256 is stored as 0: 256 by 10 gives 0 and 10.
    const struct {
        int w, h, byteW, byteH;
    } sizes[] = {{1, 1, 1, 1}, {16, 16, 16, 16}, {48, 32, 48, 32}, {255, 255, 255, 255},
                 {256, 256, 0, 0}, {256, 10, 0, 10}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        const CImage32 image = gradient(s.w, s.h);
        ASSERT_TRUE(saveIco(path("icon.ico"), image));
        const std::string file = readAll(path("icon.ico")).toStdString();
        ASSERT_GT(file.size(), 22u);
        EXPECT_EQ(le(file, 0, 2), 0u);
        EXPECT_EQ(le(file, 2, 2), 1u);
        EXPECT_EQ(le(file, 4, 2), 1u);
        EXPECT_EQ(le(file, 6, 1), uint32_t(s.byteW));
        EXPECT_EQ(le(file, 7, 1), uint32_t(s.byteH));
        EXPECT_EQ(le(file, 8, 1), 0u);
        EXPECT_EQ(le(file, 9, 1), 0u);
        EXPECT_EQ(le(file, 10, 2), 1u);
        EXPECT_EQ(le(file, 12, 2), 32u);
        EXPECT_EQ(le(file, 14, 4), file.size() - 22);
        EXPECT_EQ(le(file, 18, 4), 22u);
        CImage32 back;
        ASSERT_TRUE(decodePngImage(file.data() + 22, file.size() - 22, back));
        EXPECT_TRUE(back.equals(image));
    }
}

TEST_F(PngIco, LargerImagesWriteNothing)
{
    ASSERT_TRUE(saveIco(path("keep.ico"), gradient(8, 8)));
    const QByteArray good = readAll(path("keep.ico"));
    EXPECT_FALSE(saveIco(path("keep.ico"), gradient(257, 10)));
    EXPECT_FALSE(saveIco(path("keep.ico"), gradient(10, 257)));
    EXPECT_EQ(readAll(path("keep.ico")), good);
    EXPECT_FALSE(saveIco(path("new.ico"), gradient(257, 10)));
    EXPECT_FALSE(QFile::exists(QString::fromStdWString(path("new.ico"))));
    // Hidden files are counted too, so a leftover temporary file would show; the single entry is
    // keep.ico.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_FALSE(saveIco(path("missing/x.ico"), gradient(8, 8)));
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
