// The program's own tips for its built-in image brushes: written into the
// tip folder when missing, never over a user's file, readable as tips of
// their stated sizes, and each named by the preset that needs it.
#include "brush/brush_tip_images.h"

#include "brush/brush_info.h"
#include "brush/brush_presets.h"
#include "image/image32.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <set>
#include <string>

using namespace vemo;

namespace {

// The closing slash matters: the tests append bare file names straight onto this string.
std::wstring folderOf(const QTemporaryDir& dir) { return (dir.path() + QLatin1Char('/')).toStdWString(); }

// A file that can't be opened gives an empty array, so a lost file fails a comparison with
// non-empty bytes instead of stopping the test.
QByteArray readBytes(const std::wstring& path)
{
    QFile f(QString::fromStdWString(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using TPreset = void (*)(CBrushInfo&, const std::wstring&);

} // namespace

TEST(BrushTipPresets, WrittenWhenMissingAndReadBackAtTheirSizes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring folder = folderOf(dir);
    // The folder starts empty, so the returned number of files written must be the full count;
    // later calls return less because names already present are skipped.
    ASSERT_EQ(installTipPresets(folder), kTipPresetCount);
    struct TSize {
        const wchar_t* name;
        int width;
        int height;
    };
    // These sizes are checked by name; the loop over indexes further down covers the whole set,
    // including tips not listed here such as bb_star.png.
    const TSize sizes[] = {
        {L"bb_hirafude_rnd.png", 256, 256}, {L"bb_leaf.png", 230, 230},       {L"bb_leaf2.png", 192, 192},
        {L"bb_stalk.png", 512, 197},        {L"bb_stalk2.png", 512, 111},     {L"bb_marrowlark2.png", 64, 64},
        {L"bb_marrowlark3.png", 778, 320},  {L"bb_ramen.png", 512, 512},
    };
    for (const TSize& s : sizes) {
        CImage32 tip;
        ASSERT_TRUE(readTipPicture(folder + s.name, tip)) << QString::fromWCharArray(s.name).toStdString();
        EXPECT_EQ(tip.width, s.width);
        EXPECT_EQ(tip.height, s.height);
    }
    // Each picture has ink and bare ground, and is a picture of its own.
    std::set<std::pair<long long, long long>> seen;
    for (int i = 0; i < kTipPresetCount; ++i) {
        CImage32 tip;
        ASSERT_TRUE(readTipPicture(folder + tipPresetName(i), tip)) << i;
        CImage32 drawn;
        // Drawing the tip again and comparing it with the file pixel by pixel requires that
        // drawing is repeatable and that saving and reading lose nothing, partial alpha included.
        ASSERT_TRUE(drawTipPreset(i, drawn));
        long long ink = 0, bare = 0;
        for (int y = 0; y < tip.height; ++y) {
            for (int x = 0; x < tip.width; ++x) {
                ASSERT_EQ(tip.getPixel(x, y), drawn.getPixel(x, y)) << i << " at " << x << "," << y;
                // Alpha is the top byte: a pixel of 0x80000000 adds 128 to ink and nothing to
                // bare, while one with alpha 0 adds only to bare.
                const uint32_t a = tip.getPixel(x, y) >> 24;
                ink += a;
                bare += a == 0 ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 0) << i;
        EXPECT_GT(bare, 0) << i;
        // The two totals serve as a fingerprint; insert reports false when an earlier tip already
        // gave the same pair.
        EXPECT_TRUE(seen.insert({ink, bare}).second) << i;
    }
    // Every name now exists, so a second run has nothing to write.
    EXPECT_EQ(installTipPresets(folder), 0);
    EXPECT_EQ(tipPresetName(kTipPresetCount), nullptr);
    EXPECT_EQ(tipPresetName(-1), nullptr);
}

TEST(BrushTipPresets, AUsersFileOfTheNameStays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::wstring folder = folderOf(dir);
    const QByteArray mine("the user's own star");
    {
        // The inner scope closes the file, which flushes its bytes to disk before the install
        // looks at the folder.
        QFile f(QString::fromStdWString(folder + L"bb_star.png"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(mine);
    }
    // These bytes are no PNG, so the name alone must be enough to keep the file.
    EXPECT_EQ(installTipPresets(folder), kTipPresetCount - 1);
    EXPECT_EQ(readBytes(folder + L"bb_star.png"), mine);
    // Nothing else is left in the folder: no half-written files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), kTipPresetCount);
}

// The image presets name one tip each, all different, all among the
// program's own.
TEST(BrushTipPresets, EachImagePresetNamesOneOfTheProgramsTips)
{
    const TPreset presets[] = {
        presetBitmapWc,  presetScatterWc,  presetScatterWc2,  presetScatter150, presetScatter150b, presetScatter100,
        presetScatter100b, presetScatter100c, presetRoller60, presetRoller60b,  presetRoller60c,   presetRoller30,
        presetRoller80,  presetBitmap,     presetPattern,     presetRoller80b,
    };
    std::set<std::wstring> shipped;
    for (int i = 0; i < kTipPresetCount; ++i)
        shipped.insert(tipPresetName(i));
    std::set<std::wstring> named;
    for (TPreset preset : presets) {
        CBrushInfo b;
        preset(b, L"n");
        const CBrushTip& tip = b.unified.stroke[0].tips[0];
        EXPECT_TRUE(tip.isBitmap());
        EXPECT_EQ(shipped.count(tip.file()), 1u);
        named.insert(tip.file());
    }
    // Equality works both ways: a shipped tip that none of the listed presets names fails here
    // too, so a new tip needs its preset in the table.
    EXPECT_EQ(named, shipped);
}
