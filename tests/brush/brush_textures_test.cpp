// Brush textures from the texture folder: the value of a pixel, which files
// are read, and what a missing or unreadable file does to a stroke.
#include "brush/brush_textures.h"

#include "brush/paint_state.h"
#include "image/image8.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <memory>
#include <cstring>
#include <string>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class BrushTextures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = (dir.path() + '/').toStdWString();
    }
    void writeImage(const char* name, int w, int h, uint32_t argb)
    {
        QImage image(w, h, QImage::Format_ARGB32);
        image.fill(argb);
        ASSERT_TRUE(image.save(dir.filePath(QString::fromUtf8(name)), "PNG"));
    }
    void writeBytes(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    std::wstring folder;
    std::unique_ptr<TBrushImageSet> set = std::make_unique<TBrushImageSet>();
    CBrushInfo brush;
};

} // namespace

TEST(BrushTextureValue, DarkOpaquePixelsGiveHighValues)
{
    struct TCase {
        uint32_t argb;
        int value;
    };
    const TCase cases[] = {
        {0xFF000000u, 255}, {0xFFFFFFFFu, 0}, {0x00000000u, 0}, {0x00FFFFFFu, 0},
        {0x80000000u, 128}, {0xFF808080u, 127},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(textureValue(c.argb), c.value) << std::hex << c.argb;
}

TEST_F(BrushTextures, WhichFilesAreRead)
{
    writeImage("black.PNG", 4, 3, 0xFF000000u);
    writeImage("clear.png", 2, 2, 0x00000000u);
    writeImage("wide.png", kMaxTextureSide + 1, 1, 0xFF000000u);
    writeBytes("broken.png", "\x89PNG\r\n\x1a\n not really");
    struct TCase {
        const char* name;
        bool bound;
        int value; // of the first texture pixel when bound
    };
    const TCase cases[] = {
        {"black.PNG", true, 255},
        {"clear.png", true, 0},
        {"wide.png", false, 0},
        {"broken.png", false, 0},
    };
    for (const TCase& c : cases) {
        CBrushInfo b;
        b.unified.stroke[0].setTextureFile(std::wstring(c.name, c.name + std::strlen(c.name)));
        EXPECT_EQ(loadBrushTextures(b, *set, folder), 1) << c.name;
        const CImage8* source = b.unified.stroke[0].textureSource();
        EXPECT_EQ(source != nullptr, c.bound) << c.name;
        if (source) {
            EXPECT_EQ(source->getPixel(0, 0), c.value) << c.name;
        }
    }
}

TEST_F(BrushTextures, AMissingFileRemovesThatStrokesTextureOnly)
{
    writeImage("a.png", 2, 2, 0xFF000000u);
    writeImage("b.png", 2, 2, 0xFF000000u);
    brush.unified.stroke[0].setTextureFile(L"a.png");
    brush.unified.stroke[1].setTextureFile(L"b.png");
    EXPECT_EQ(loadBrushTextures(brush, *set, folder), 2);
    ASSERT_NE(brush.unified.stroke[0].textureSource(), nullptr);
    ASSERT_NE(brush.unified.stroke[1].textureSource(), nullptr);
    EXPECT_EQ(brush.unified.stroke[2].textureSource(), nullptr);

    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("a.png"))));
    EXPECT_EQ(loadBrushTextures(brush, *set, folder), 1);
    EXPECT_EQ(brush.unified.stroke[0].textureSource(), nullptr);
    EXPECT_NE(brush.unified.stroke[1].textureSource(), nullptr);

    // A file of another kind counts but leaves the binding; a name with
    // folders in it reaches no file outside the folder.
    writeBytes("c.txt", "x");
    brush.unified.stroke[1].setTextureFile(L"c.txt");
    EXPECT_EQ(loadBrushTextures(brush, *set, folder), 1);
    EXPECT_NE(brush.unified.stroke[1].textureSource(), nullptr);
    brush.unified.stroke[1].setTextureFile(L"../" + dir.path().section('/', -1).toStdWString() + L"/b.png");
    EXPECT_EQ(brush.unified.stroke[1].textureFile(), L"b.png");
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
