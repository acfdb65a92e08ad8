/*
 * Checks the starting values of the paint state, its brush choice, colours and option setters,
 * then the sorting of colour profiles into lists and the colour managed copy of an image. The
 * helpers at the top build ICC profiles in memory with Little CMS and write them to a temporary
 * folder, so the scans read real files that do not depend on what the machine has installed. Tests
 * share no objects, but inside a test the steps build on one another, so their order matters. The
 * last test runs two states side by side to show that changes to one do not reach the other.
 */
#include "brush/paint_state.h"

#include "color/color_manager.h"
#include "color/icc_profile_files.h"
#include "support/unity_id.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <lcms2.h>

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// Takes over the profile handle and closes it, so a caller must not use it again. The save runs
// twice because a null buffer makes Little CMS report only the size needed; the second call then
// fills a vector of that size.
std::vector<uint8_t> profileBytes(cmsHPROFILE p)
{
    cmsUInt32Number n = 0;
    cmsSaveProfileToMem(p, nullptr, &n);
    std::vector<uint8_t> bytes(n);
    cmsSaveProfileToMem(p, bytes.data(), &n);
    cmsCloseProfile(p);
    return bytes;
}

std::vector<uint8_t> srgbBytes() { return profileBytes(cmsCreate_sRGBProfile()); }

// A readable grey profile, neither RGB nor CMYK. The scans use it to show that a sound file can
// still be refused for its colour space.
std::vector<uint8_t> grayBytes()
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    // Little CMS stores its own copy of the curve in the profile, so the curve can be freed before
    // the profile is saved.
    cmsFreeToneCurve(gamma);
    return profileBytes(p);
}

// An sRGB profile whose header claims the CMYK colour space: enough for the
// probe, which reads the space from the header.
std::vector<uint8_t> cmykHeaderBytes()
{
    std::vector<uint8_t> bytes = srgbBytes();
    const char space[4] = {'C', 'M', 'Y', 'K'};
    // An ICC header keeps the colour space as four letters from byte 16 on, in reading order. The
    // tags behind the header stay those of sRGB, so these bytes can be sorted as CMYK but hold no
    // CMYK conversion.
    for (int i = 0; i < 4; ++i)
        bytes[size_t(16 + i)] = uint8_t(space[i]);
    return bytes;
}

// The name may contain a sub-folder, but that folder must exist already, as opening a file does
// not create it. The file is closed when f goes out of scope, so the bytes are written out before
// a scan opens the returned path.
std::wstring writeFile(const QTemporaryDir& dir, const char* name,
                       const std::vector<uint8_t>& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot stand
    // in a function that returns one.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    return path.toStdWString();
}

// Looks at the first stroke entry only, and tells whether pen pressure is among the inputs that
// drive the size.
bool sizeByPressure(const CBrushInfo& b)
{
    return b.unified.stroke[0].uSizeControl.isEnabled(kInputPressure);
}
bool opacityByPressure(const CBrushInfo& b)
{
    return b.unified.stroke[0].uOpacityControl.isEnabled(kInputPressure);
}

} // namespace

// A memberwise copy would leave the copy's stroke drawing with the
// original's main brush.
static_assert(!std::is_copy_constructible_v<CPaintState>);
// Single brushes can still be assigned from one state to another, and that is how the last test
// hands a brush to its preview.
static_assert(!std::is_copy_assignable_v<CPaintState>);

// One table of doubles lets flags, counts, modes and colours share a single comparison. A double
// holds any 32-bit value exactly, so 0xFF000000 compares without rounding. Nothing here notices a
// field without a row, so a new field needs one added by hand.
TEST(PaintState, DefaultsOfEveryField)
{
    const CPaintState p;
    struct Row {
        const char* name;
        double actual;
        double expected;
    };
    // Containers are compared by their number of entries. The profile row adds up four list sizes,
    // which can only give 0 when all four lists are empty.
    const Row rows[] = {
        {"foreColor", double(p.foreColor()), double(0xFF000000u)},
        {"backColor", double(p.backColor()), double(0xFFFFFFFFu)},
        {"foreTransparent", double(p.foreTransparent), false},
        {"brushShapeMode", double(p.brushShapeMode), 0},
        {"brushShapeFlag", double(p.brushShapeFlag), false},
        {"brushAA", double(p.brushAA), true},
        {"usePressure", double(p.usePressure), true},
        {"penEraseFlag", double(p.penEraseFlag), false},
        {"brushBothZero", double(p.brushBothZero), false},
        {"strokeDistanceDivisor", double(p.strokeDistanceDivisor), 30},
        {"pressureInputMode", double(p.pressureInputMode), false},
        {"brushPressureGamma", double(p.brushPressureGamma), 1.0},
        {"reservedFlag", double(p.reservedFlag), true},
        {"brushSymmetry", double(p.brushSymmetry.mode), CSymmetryRuler::kOff},
        {"pointerPenInput", double(p.pointerPenInput), false},
        {"strokeAverageMode", double(p.strokeAverageMode), 1},
        {"brushCorrection", double(p.brushCorrection), 2},
        {"tabletEraser", double(p.tabletEraser), false},
        {"engineOption1", double(p.engineOption1), 0},
        {"engineOption2", double(p.engineOption2), 0},
        {"engineOption3", double(p.engineOption3), 0},
        {"engineOption4", double(p.engineOption4), 0},
        {"engineOption5", double(p.engineOption5), 0},
        {"spoitIgnoreLayerColor", double(p.spoitIgnoreLayerColor), false},
        {"spoitIgnoreDraft", double(p.spoitIgnoreDraft), false},
        {"moveOption", double(p.moveOption), false},
        {"spoitSource", double(p.spoitSource), 0},
        {"spoitMode", double(p.spoitMode), 0},
        {"spoitTransparent", double(p.spoitTransparent), false},
        {"shapeSymmetry", double(p.shapeSymmetry.mode), CSymmetryRuler::kOff},
        {"fillAA", double(p.fillAA), false},
        {"fillOption1", double(p.fillOption1), false},
        {"frameWidth", double(p.frameWidth), 10.0},
        {"fillOpacity", double(p.fillOpacity), 255},
        {"fillPolygonOption", double(p.fillPolygonOption), false},
        {"fillOption2", double(p.fillOption2), false},
        {"reservedFill", double(p.reservedFill), 0},
        {"fillOption3", double(p.fillOption3), false},
        {"fillScale", double(p.fillScale), 1.0},
        {"gradientMode", double(p.gradientMode), 0},
        {"canvasFlag", double(p.canvasFlag), true},
        {"gradientOption1", double(p.gradientOption1), false},
        {"gradientOption2", double(p.gradientOption2), true},
        {"bucketAA", double(p.bucketAA), false},
        {"bucketExtend", double(p.bucketExtend), 0},
        {"bucketLeakSize", double(p.bucketLeakSize), 0},
        {"bucketThreshold", double(p.bucketThreshold), 1},
        {"reservedBucket", double(p.reservedBucket), 0},
        {"fillLassoOption1", double(p.fillLassoOption1), false},
        {"fillLassoMode1", double(p.fillLassoMode1), 0},
        {"fillLassoMode2", double(p.fillLassoMode2), 0},
        {"fillLassoOpacity", double(p.fillLassoOpacity), 255},
        {"fillLassoNarrow", double(p.fillLassoNarrow), true},
        {"fillLassoOption2", double(p.fillLassoOption2), true},
        {"fillLassoExtend", double(p.fillLassoExtend), 0},
        {"fillLassoLeakSize", double(p.fillLassoLeakSize), 0},
        {"fillLassoThreshold", double(p.fillLassoThreshold), 1},
        {"reservedFillLasso", double(p.reservedFillLasso), 0},
        {"gradientFillIndex", double(p.gradientFillIndex), 1},
        {"gradientShapeIndex", double(p.gradientShapeIndex), 0},
        {"gradientRepeatIndex", double(p.gradientRepeatIndex), 0},
        {"customGradient entries", double(p.customGradient.size()), 0},
        {"customGradientOpacity", double(p.customGradientOpacity), 255},
        {"gradient2Type", double(p.gradient2Type), 0},
        {"gradient2Spread", double(p.gradient2Spread), 0},
        {"gradient2Antialias", double(p.gradient2Antialias), true},
        {"gradient2Data entries", double(p.gradient2Data.size()), 0},
        {"reservedMask", double(p.reservedMask), 0xFFFF},
        {"reservedValue1", double(p.reservedValue1), 0},
        {"reservedValue2", double(p.reservedValue2), 0},
        {"reservedValue3", double(p.reservedValue3), 1},
        {"selectOperation", double(p.selectOperation), 0},
        {"selectAA", double(p.selectAA), true},
        {"selectOption1", double(p.selectOption1), false},
        {"selectOption2", double(p.selectOption2), false},
        {"selectScale", double(p.selectScale), 1.0},
        {"selectPolygonOption", double(p.selectPolygonOption), false},
        {"selectOption3", double(p.selectOption3), false},
        {"wandMode", double(p.wandMode), 0},
        {"wandExtend", double(p.wandExtend), 0},
        {"wandLeakSize", double(p.wandLeakSize), 0},
        {"wandOption", double(p.wandOption), true},
        {"wandThreshold", double(p.wandThreshold), 1},
        {"wandAA", double(p.wandAA), false},
        {"selectPenAA", double(p.selectPenAA), true},
        {"pointerOptionKeepSelection", double(p.pointerOptionKeepSelection), false},
        {"pointerOptionPickLayer", double(p.pointerOptionPickLayer), false},
        {"moveUndoEach", double(p.moveUndoEach), true},
        {"pointerOptionTransform", double(p.pointerOptionTransform), false},
        {"pointerOptionAxisLock", double(p.pointerOptionAxisLock), false},
        {"pointerOptionStored", double(p.pointerOptionStored), false},
        {"divideOption", double(p.divideOption), true},
        {"divideX", double(p.divideX), 4},
        {"divideY", double(p.divideY), 8},
        {"divideUnitX", double(p.divideUnitX), 0},
        {"divideUnitY", double(p.divideUnitY), 0},
        {"profile lists", double(p.colorProfileSettings().rgbPaths.size()
                                 + p.colorProfileSettings().rgbDescriptions.size()
                                 + p.colorProfileSettings().cmykPaths.size()
                                 + p.colorProfileSettings().cmykDescriptions.size()),
         0},
        {"stroke samples", double(p.stroke().count()), 0},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong default, each
    // with its name.
    for (const Row& r : rows)
        EXPECT_EQ(r.actual, r.expected) << r.name;
}

TEST(PaintState, TheFourBrushesAndTheStrokeBrush)
{
    const CPaintState p;
    // Addresses are compared, not values: a new state's stroke must point at the main brush inside
    // that same state, not at an equal brush elsewhere.
    EXPECT_EQ(p.stroke().brushConst(), &p.mainBrush);
    EXPECT_EQ(&p.currentBrush(), &p.mainBrush);
    EXPECT_EQ(p.mainBrush.kind(), kBrushKindPen);
    EXPECT_DOUBLE_EQ(p.mainBrush.radius(), 10.0);

    EXPECT_EQ(p.patternBrush.kind(), kBrushKindPattern);
    EXPECT_DOUBLE_EQ(p.patternBrush.curR, 30.0);
    EXPECT_DOUBLE_EQ(p.patternBrush.R, 30.0);
    // The pattern brush lets pressure change its size but not its opacity, while the liquify brush
    // below uses pressure for both.
    EXPECT_TRUE(sizeByPressure(p.patternBrush));
    EXPECT_FALSE(opacityByPressure(p.patternBrush));
    EXPECT_DOUBLE_EQ(p.patternBrush.minR, 0.8);

    EXPECT_EQ(p.liquifyBrush.kind(), kBrushKindLiquify);
    EXPECT_DOUBLE_EQ(p.liquifyBrush.curR, 80.0);
    EXPECT_TRUE(sizeByPressure(p.liquifyBrush));
    EXPECT_TRUE(opacityByPressure(p.liquifyBrush));
    EXPECT_DOUBLE_EQ(p.liquifyBrush.minR, 0.8);
    EXPECT_EQ(p.liquifyBrush.options.liquifyMode, 0);
    EXPECT_EQ(p.liquifyBrush.options.liquifyAmount, 10);
    EXPECT_EQ(p.liquifyBrush.options.liquifyFlag, 0);

    EXPECT_EQ(p.dotBrush.kind(), kBrushKindDotPen);

    // Four distinct records, none borrowing the image set yet.
    EXPECT_NE(p.mainBrush.id, p.dotBrush.id);
    EXPECT_EQ(p.mainBrush.unified.stroke[0].tipImageCache(), nullptr);
}

// The stroke keeps the address it is given and makes no copy, so a brush passed in has to live as
// long as the stroke uses it. The return value is the brush that will draw, which after null
// differs from what the stroke itself holds.
TEST(PaintState, StrokeBrushChoiceAndBrushCopies)
{
    CPaintState p;
    CBrushInfo listBrush;
    listBrush.setRadius(42.0, true);
    listBrush.name = L"list";

    EXPECT_EQ(&p.setStrokeBrush(&listBrush), &listBrush);
    EXPECT_EQ(&p.currentBrush(), &listBrush);
    EXPECT_EQ(p.stroke().brush(), &listBrush);

    // None: the main brush draws, while the stroke itself keeps none.
    EXPECT_EQ(&p.setStrokeBrush(nullptr), &p.mainBrush);
    EXPECT_EQ(p.stroke().brush(), nullptr);
    // The cast picks the const overload of currentBrush, which has to fall back to the main brush
    // in the same way while the stroke holds null.
    EXPECT_EQ(&static_cast<const CPaintState&>(p).currentBrush(), &p.mainBrush);

    // Picking a list brush into the main brush copies its values; the main
    // brush keeps its identity, so a stroke pointed at it follows.
    p.setStrokeBrush(&p.mainBrush);
    // Taken before the assignment, to show that the new values are written into the same object
    // and the stroke's pointer stays valid.
    CBrushInfo* const before = &p.mainBrush;
    p.mainBrush = listBrush;
    EXPECT_EQ(&p.currentBrush(), before);
    EXPECT_DOUBLE_EQ(p.currentBrush().radius(), 42.0);
    EXPECT_EQ(p.currentBrush().name, L"list");
    // Changing the source afterwards leaves the main brush at 42: the assignment keeps no link to
    // the list brush.
    listBrush.setRadius(7.0, true);
    EXPECT_DOUBLE_EQ(p.mainBrush.radius(), 42.0);

    // The image loaders are missing: loading fails and changes nothing.
    EXPECT_FALSE(p.loadCurrentBrushImages());
    EXPECT_EQ(p.mainBrush.unified.stroke[0].tipImageCache(), nullptr);
}

TEST(PaintState, ForegroundTransparencyAndSwaps)
{
    CPaintState p;
    p.setForeColor(0xFF102030u);
    // An alpha of 0 only sets the transparent flag and drops the rest of the value. The red given
    // here is lost, foreColor still returns the earlier 0xFF102030, and drawColor returns 0 while
    // the flag is set.
    p.setForeColor(0x00FF0000u);
    EXPECT_TRUE(p.foreTransparent);
    EXPECT_EQ(p.drawColor(), 0u);
    EXPECT_EQ(p.foreColor(), 0xFF102030u);
    // Swapping keeps the transparency where it was.
    p.swapColors();
    EXPECT_TRUE(p.foreTransparent);
    EXPECT_EQ(p.foreColor(), 0xFFFFFFFFu);
    // The second swap brings 0xFF102030 back, so the colour hidden behind the transparent flag
    // survives both exchanges.
    p.swapColors();
    EXPECT_EQ(p.foreColor(), 0xFF102030u);

    // A half transparent value counts as a plain colour: the flag is cleared and the alpha is
    // raised to 0xFF, so 0x80112233 is kept as 0xFF112233.
    p.setForeColor(0x80112233u);
    EXPECT_FALSE(p.foreTransparent);
    EXPECT_EQ(p.foreColor(), 0xFF112233u);
    EXPECT_EQ(p.foreColorValue, 0xFF112233u);
    EXPECT_EQ(p.drawColor(), 0xFF112233u);
    // The background takes an alpha of 0 differently from the foreground: the colour is accepted
    // and made opaque, 0x00445566 becoming 0xFF445566.
    p.setBackColor(0x00445566u);
    EXPECT_EQ(p.backColor(), 0xFF445566u);
    p.resetColors();
    EXPECT_EQ(p.foreColor(), 0xFF000000u);
    EXPECT_EQ(p.backColor(), 0xFFFFFFFFu);
    EXPECT_FALSE(p.foreTransparent);
}

TEST(PaintState, InkValuesOfTheColours)
{
    CPaintState p;
    // 0x64 is 100 in each channel, so the mean is 100. That is dark, which gives 1 in the low byte
    // of the contrast value, and the inverted value holds 255 - 100 = 155 there.
    p.setForeColor(0xFF646464u);
    EXPECT_EQ(p.foreColorContrast() & 0xFFu, 1u);
    EXPECT_EQ(p.foreColorInverted(), 0xFFFFFF00u | 155u);
    // 0xC8 is 200, which is light, so the low byte is 0. The upper 24 bits are set whatever the
    // result, and the masks keep the two parts apart.
    p.setForeColor(0xFFC8C8C8u);
    EXPECT_EQ(p.foreColorContrast() & 0xFFu, 0u);
    EXPECT_EQ(p.foreColorContrast() & ~0xFFu, 0xFFFFFF00u);
    // The boundary: a mean of 127 is dark, 128 is not.
    p.setBackColor(0xFF7F7F7Fu);
    EXPECT_EQ(p.backColorContrast() & 0xFFu, 1u);
    p.setBackColor(0xFF808080u);
    EXPECT_EQ(p.backColorContrast() & 0xFFu, 0u);
    // White has a mean of 255, so its inverted low byte is 255 - 255 = 0.
    p.setBackColor(0xFFFFFFFFu);
    EXPECT_EQ(p.backColorInverted() & 0xFFu, 0u);
}

TEST(PaintState, OptionBarUpdates)
{
    CPaintState p;
    struct ShapeCase {
        bool enabled;
        int entry;
        int mode;
        bool flag;
    };
    // The entry is not simply the mode plus one. Entries 3 and 4 share mode 4, and 5 and 6 share
    // mode 5, the flag telling the two apart, so entry 7 ends up at mode 6. A disabled shape, or
    // an entry outside 0 to 7, gives mode 0 with the flag off.
    const ShapeCase shapes[] = {
        {true, 0, 1, false}, {true, 1, 2, false}, {true, 2, 3, false}, {true, 3, 4, false},
        {true, 4, 4, true},  {true, 5, 5, false}, {true, 6, 5, true},  {true, 7, 6, false},
        {false, 4, 0, false}, {true, 8, 0, false}, {true, -1, 0, false},
    };
    // All cases run on one state, so an earlier entry's leftovers would show: entry 5 follows 4
    // and entry 7 follows 6, and each must clear the flag its neighbour set.
    for (const ShapeCase& c : shapes) {
        p.setBrushShape(c.enabled, c.entry);
        EXPECT_EQ(p.brushShapeMode, c.mode) << c.entry;
        EXPECT_EQ(p.brushShapeFlag, c.flag) << c.entry;
    }

    // The size index is stored one higher, 2 becoming 3, and the opacity is scaled from 0..255 to
    // 0..1, so 51 / 255 = 0.2.
    p.setDotPenOptions(2, 51, false);
    EXPECT_EQ(p.dotBrush.options.dotSize, 3);
    EXPECT_DOUBLE_EQ(p.dotBrush.alpha, 0.2);
    EXPECT_EQ(p.dotBrush.unified.stroke[0].uAA, CBrushStroke::kAAOff);
    // Values out of range are limited: -5 ends at the smallest size 1, and 999 at an alpha of 1.0
    // instead of about 3.9.
    p.setDotPenOptions(-5, 999, true);
    EXPECT_EQ(p.dotBrush.options.dotSize, 1);
    EXPECT_DOUBLE_EQ(p.dotBrush.alpha, 1.0);
    EXPECT_EQ(p.dotBrush.unified.stroke[0].uAA, CBrushStroke::kAAOn);
    // Only the dot brush changes.
    EXPECT_DOUBLE_EQ(p.mainBrush.alpha, 1.0);

    p.setLiquifyOptions(true, 70);
    EXPECT_EQ(p.liquifyBrush.options.liquifyFlag, 1);
    EXPECT_EQ(p.liquifyBrush.options.liquifyAmount, 70);
    EXPECT_EQ(p.liquifyBrush.options.liquifyMode, 0);
    // The amount stops at 100, so 500 is cut down. The mode was checked just above because these
    // options must not touch it.
    p.setLiquifyOptions(false, 500);
    EXPECT_EQ(p.liquifyBrush.options.liquifyFlag, 0);
    EXPECT_EQ(p.liquifyBrush.options.liquifyAmount, 100);

    // Both ends of the list fit index minus 3: 0 - 3 = -3 and 6 - 3 = 3.
    EXPECT_EQ(CPaintState::expandForIndex(0), -3);
    EXPECT_EQ(CPaintState::expandForIndex(6), 3);
    // With the switch off the index has no effect and the size is 0. With it on, the sizes are
    // those of the table in the next test, 3 giving 12 and 0 giving 2.
    EXPECT_EQ(CPaintState::leakSizeFor(false, 3), 0);
    EXPECT_EQ(CPaintState::leakSizeFor(true, 3), 12);
    EXPECT_EQ(CPaintState::leakSizeFor(true, 0), 2);
}

TEST(PaintState, LeakSizes)
{
    // Pairs of index and size. Indices 1 to 3 give four times the index, but 0 gives 2 and 4 gives
    // 15, so one formula does not cover them. Anything outside 0 to 4 falls back to 2, the size of
    // index 0.
    const int expected[][2] = {{-1, 2}, {0, 2}, {1, 4}, {2, 8}, {3, 12}, {4, 15}, {5, 2}, {100, 2}};
    for (const auto& e : expected)
        EXPECT_EQ(countForIndex(e[0]), e[1]) << e[0];
}

TEST(PaintState, ProfileDescriptionsAreCutByCharacters)
{
    TColorProfileSettings s;
    // The limit counts only the characters kept, and the dots come on top: 14 characters become 10
    // plus three dots. A text of exactly 10 characters is within the limit and stays whole.
    s.rgbDescriptions = {"fourteen chars", "ten chars!", ""};
    // The accented letters are written as UTF-8 bytes. A hex escape takes in any hex digits that
    // follow it, so the character after each one must not be such a digit; here they are a space,
    // m and l.
    s.cmykDescriptions = {"a much longer description",
                          "caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"};
    s.truncateDescriptions(10);
    EXPECT_EQ(s.rgbDescriptions[0], "fourteen c...");
    EXPECT_EQ(s.rgbDescriptions[1], "ten chars!");
    EXPECT_EQ(s.rgbDescriptions[2], "");
    EXPECT_EQ(s.cmykDescriptions[0], "a much lon...");
    // Ten characters of which two take two bytes each: nothing is split.
    EXPECT_EQ(s.cmykDescriptions[1], "caf\xC3\xA9 cr\xC3\xA8me...");
    // Cutting works on the stored text, so this second call starts from what the first one left. A
    // limit of 0 keeps no characters but still adds the dots.
    s.truncateDescriptions(0);
    EXPECT_EQ(s.rgbDescriptions[1], "...");
    s.clear();
    EXPECT_TRUE(s.rgbDescriptions.empty());
    EXPECT_TRUE(s.cmykDescriptions.empty());
}

// A file is listed only when it reads as a profile and its colour space is RGB or CMYK. The other
// cases must return false and add nothing, which the list sizes further down confirm.
TEST(PaintState, ScanningProfileFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<uint8_t> srgb = srgbBytes();
    const std::wstring rgbPath = writeFile(dir, "srgb.icc", srgb);
    const std::wstring cmykPath = writeFile(dir, "print.icc", cmykHeaderBytes());
    const std::wstring grayPath = writeFile(dir, "gray.icc", grayBytes());
    const std::wstring junkPath = writeFile(dir, "notes.txt", {'h', 'e', 'l', 'l', 'o'});
    // An ICC header is 128 bytes long, so 100 bytes end inside it even though what is there is
    // correct.
    const std::wstring cutPath =
        writeFile(dir, "cut.icc", std::vector<uint8_t>(srgb.begin(), srgb.begin() + 100));
    const std::wstring emptyPath = writeFile(dir, "empty.icc", {});

    TColorProfileSettings s;
    EXPECT_TRUE(s.scanProfiles(rgbPath));
    EXPECT_TRUE(s.scanProfiles(cmykPath));
    EXPECT_FALSE(s.scanProfiles(grayPath));
    EXPECT_FALSE(s.scanProfiles(junkPath));
    EXPECT_FALSE(s.scanProfiles(cutPath));
    EXPECT_FALSE(s.scanProfiles(emptyPath));
    EXPECT_FALSE(s.scanProfiles(dir.filePath("missing.icc").toStdWString()));
    EXPECT_FALSE(s.scanProfiles(dir.path().toStdWString())); // a folder

    // ASSERT stops the test here, since the code below reads entry 0 of these lists. Paths and
    // descriptions grow together, so the same index in both stands for the same file.
    ASSERT_EQ(s.rgbPaths.size(), 1u);
    ASSERT_EQ(s.rgbDescriptions.size(), 1u);
    ASSERT_EQ(s.cmykPaths.size(), 1u);
    ASSERT_EQ(s.cmykDescriptions.size(), 1u);
    EXPECT_EQ(s.rgbPaths[0], rgbPath);
    EXPECT_EQ(s.cmykPaths[0], cmykPath);
    EXPECT_FALSE(s.rgbDescriptions[0].empty());

    // No duplicate check: a second scan lists the file again.
    EXPECT_TRUE(s.scanProfiles(rgbPath));
    EXPECT_EQ(s.rgbPaths.size(), 2u);
    EXPECT_EQ(s.rgbDescriptions.size(), 2u);
}

// A profile folder is read one level deep, for the two suffixes only; the
// grey profile is not listed though its description reads.
TEST(PaintState, ScanningAProfileFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Made before any file goes into it, because writeFile does not create folders.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("inner")));
    writeFile(dir, "a.icc", srgbBytes());
    writeFile(dir, "b.icm", cmykHeaderBytes());
    writeFile(dir, "grey.icc", grayBytes());
    // The content is a good RGB profile, so only its suffix can keep it out of the lists.
    writeFile(dir, "srgb.txt", srgbBytes());
    writeFile(dir, "inner/deep.icc", srgbBytes());
    TColorProfileSettings s;
    // The two are a.icc and b.icm. The grey profile fails on its colour space, the text file on
    // its suffix, and deep.icc lies one level too far down.
    EXPECT_EQ(s.scanFolder(dir.path().toStdWString()), 2);
    ASSERT_EQ(s.rgbPaths.size(), 1u);
    ASSERT_EQ(s.cmykPaths.size(), 1u);
    EXPECT_EQ(QFileInfo(QString::fromStdWString(s.rgbPaths[0])).fileName(), QStringLiteral("a.icc"));
    EXPECT_EQ(s.scanFolder(dir.filePath(QStringLiteral("missing")).toStdWString()), 0);

    const std::vector<uint8_t> grey = grayBytes();
    bool cmyk = true;
    std::string description;
    // False means here that the colour space is not accepted, not that nothing was read: the
    // description is filled in all the same. A caller must go by the return value and not by the
    // text.
    EXPECT_FALSE(readIccProfileInfo(grey.data(), grey.size(), cmyk, description));
    EXPECT_FALSE(description.empty());
}

// The system's profiles are found as Linux programs find them: in
// "color/icc" of each data folder and the sub-folders there, where a
// package keeps its CMYK profiles; a link back up is not followed.
TEST(PaintState, TheSystemProfileFoldersAndTheirSubFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The user's own data folder is searched under "icc" directly, the system ones under
    // "color/icc". The folder sys3/icc lacks the "color" part and so must not turn up in the
    // result.
    for (const char* folder : {"home", "data/icc", "sys1/color/icc", "sys2/color/icc/vendor/cmyk", "sys2/color/icc/other",
                               "sys3/icc"})
        ASSERT_TRUE(QDir(root).mkpath(QString::fromLatin1(folder)));
    // The link points at the folder that contains it, so a search that followed it would go round
    // through loop/loop/loop.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/sys1/color/icc"), root + QStringLiteral("/sys1/color/icc/loop")));
    writeFile(dir, "sys2/color/icc/vendor/cmyk/print.icc", cmykHeaderBytes());
    writeFile(dir, "sys1/color/icc/screen.icc", srgbBytes());
    const QByteArray oldHome = qgetenv("HOME"), oldData = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
    // The environment belongs to the whole process. No ASSERT may stand between these lines and
    // the ones that put the old values back, because leaving early would keep later tests pointed
    // at the temporary folder.
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
    // The sys2 entry ends in a slash, which must not show up as a double slash in the folder names
    // expected below.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(root + QStringLiteral("/sys1:relative:") + root
                                               + QStringLiteral("/sys2/:") + root + QStringLiteral("/sys3")));
    const std::vector<std::wstring> folders = colorProfileFolders();
    qputenv("HOME", oldHome);
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_DATA_DIRS", oldDirs);

    // The list may also hold folders of the machine running the test. Only those under the
    // temporary root are kept, with the root cut off so that they compare with fixed names.
    std::vector<std::wstring> ours;
    for (const std::wstring& f : folders)
        if (QString::fromStdWString(f).startsWith(root))
            ours.push_back(QString::fromStdWString(f).mid(root.size()).toStdWString());
    // The order counts: the user's folder first, then the system folders as listed in the
    // variable, a folder before its sub-folders, and "other" before "vendor" by name.
    const std::vector<std::wstring> expected = {L"/data/icc", L"/sys1/color/icc", L"/sys2/color/icc",
                                                L"/sys2/color/icc/other", L"/sys2/color/icc/vendor",
                                                L"/sys2/color/icc/vendor/cmyk"};
    EXPECT_EQ(ours, expected);
    TColorProfileSettings s;
    // Since scanFolder does not enter sub-folders, print.icc is found only because its own folder
    // is in the list.
    for (const std::wstring& f : folders)
        if (QString::fromStdWString(f).startsWith(root))
            s.scanFolder(f);
    ASSERT_EQ(s.cmykPaths.size(), 1u);
    EXPECT_TRUE(QString::fromStdWString(s.cmykPaths[0]).endsWith(QStringLiteral("/vendor/cmyk/print.icc")));
    // Had the link been followed, screen.icc would be listed again through it, as scanning does
    // not check for duplicates.
    EXPECT_EQ(s.rgbPaths.size(), 1u);
}

TEST(PaintState, ColourManagedCopyOnlyReportsARealConversion)
{
    CImage32 image(2, 2);
    image.fill(0x80C08040u);
    EXPECT_FALSE(colorManagedCopy(nullptr, image));

    CColorManager m;
    EXPECT_FALSE(colorManagedCopy(&m, image)); // colour management off
    m.setEnabled(true);
    EXPECT_FALSE(colorManagedCopy(&m, image)); // no RGB profile to convert from
    // After the three refusals the pixels must still be what fill wrote, so a caller that gets
    // false can go on using the image as it is.
    EXPECT_EQ(image.getPixel(1, 1), 0x80C08040u);

    const std::vector<uint8_t> bytes = srgbBytes();
    ASSERT_TRUE(m.setRgbProfileData(bytes.data(), bytes.size()));
    m.invalidate();
    EXPECT_TRUE(colorManagedCopy(&m, image));
    // Only the alpha is compared. The conversion may change the colour bytes, but the 0x80 in the
    // top byte has to pass through.
    EXPECT_EQ(image.getPixel(1, 1) >> 24, 0x80u);
}

TEST(PaintState, PrivateInstanceLeavesTheSharedOneAlone)
{
    CPaintState shared;
    CBrushInfo listBrush;
    // The values set here differ from their defaults, so a preview that shared any of them would
    // give itself away below.
    shared.setForeColor(0xFF336699u);
    shared.brushCorrection = 7;
    shared.brushSymmetry.setMode(CSymmetryRuler::kMirror);
    // The main brush now borrows a cache owned by the shared state, so the brush copied into the
    // preview comes from one that refers to images the preview does not own.
    shared.mainBrush.unified.stroke[0].setTipImageCache(&shared.brushImages.tipCaches[0]);
    shared.setStrokeBrush(&listBrush);
    const int mainId = shared.mainBrush.id;

    {
        // The inner block ends the preview's life before the shared state is checked, so the
        // checks also cover the preview's destructor.
        CPaintState preview;
        // A fresh instance: nothing of the shared one's changes shows.
        EXPECT_EQ(preview.foreColor(), 0xFF000000u);
        EXPECT_EQ(preview.brushCorrection, 2);
        EXPECT_TRUE(preview.brushSymmetry.isOff());
        EXPECT_EQ(&preview.currentBrush(), &preview.mainBrush);

        // A preview draws with a copy of the shared brush, in colours of
        // its own.
        preview.mainBrush = shared.mainBrush;
        preview.setForeColor(0xFFFF0000u);
        preview.swapColors();
        preview.setBrushShape(true, 7);
        // Gives the preview a dot size of 5, while the shared dot brush is expected to stay at its
        // default of 1.
        preview.setDotPenOptions(4, 10, false);
        preview.colorProfileSettings().rgbDescriptions.push_back("preview");
        EXPECT_FALSE(preview.loadCurrentBrushImages());
    }

    EXPECT_EQ(shared.foreColor(), 0xFF336699u);
    EXPECT_EQ(shared.backColor(), 0xFFFFFFFFu);
    EXPECT_EQ(shared.brushCorrection, 7);
    EXPECT_EQ(shared.brushShapeMode, CPaintState::kFreehand);
    EXPECT_TRUE(shared.brushSymmetry.isMirror());
    EXPECT_EQ(shared.dotBrush.options.dotSize, 1);
    EXPECT_TRUE(shared.colorProfileSettings().rgbDescriptions.empty());
    EXPECT_EQ(&shared.currentBrush(), &listBrush);
    EXPECT_EQ(shared.mainBrush.id, mainId);
    // The brush must still point at the shared state's own cache, and that cache must still hand
    // out its first slot after the preview is gone.
    EXPECT_EQ(shared.mainBrush.unified.stroke[0].tipImageCache(), &shared.brushImages.tipCaches[0]);
    EXPECT_NE(shared.brushImages.tipCaches[0].slot(0), nullptr);
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
