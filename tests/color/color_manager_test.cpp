#include "color/color_manager.h"
#include "color/icc_profile_files.h"

#include "support/srgb_profile.h"

#include <gtest/gtest.h>

#include <lcms2.h>

#include <cstdio>
#include <thread>
#include <vector>

using namespace vemo;

TEST(ColorManager, BuiltInProfileAndSlots)
{
    CColorManager m;
    EXPECT_FALSE(m.isEnabled());
    EXPECT_TRUE(m.blackPointCompensation());
    EXPECT_TRUE(m.hasDisplayProfile());
    EXPECT_FALSE(m.hasRgbProfile());
    EXPECT_FALSE(m.displayProfileName().empty());
    EXPECT_FALSE(m.canDisplay());

    const uint8_t junk[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(m.setRgbProfileData(junk, sizeof junk));
    EXPECT_FALSE(m.hasRgbProfile());
    EXPECT_FALSE(m.setProfileData(4, junk, sizeof junk));
    EXPECT_FALSE(m.setRgbProfileData(nullptr, 10));

    const std::vector<uint8_t> bytes = test::srgbProfileBytes();
    ASSERT_TRUE(m.setRgbProfileData(bytes.data(), bytes.size()));
    EXPECT_TRUE(m.hasRgbProfile());
    EXPECT_EQ(m.rgbProfileData(), bytes);
    EXPECT_EQ(m.rgbProfileName(), m.displayProfileName());
    EXPECT_TRUE(m.canDisplay());
    EXPECT_FALSE(m.canProof());
    m.clearRgbProfile();
    EXPECT_FALSE(m.hasRgbProfile());
    EXPECT_TRUE(m.rgbProfileData().empty());
}

// The sRGB profile with another colour space written into its header.
std::vector<uint8_t> withSpace(const char (&space)[5])
{
    std::vector<uint8_t> bytes = test::srgbProfileBytes();
    for (int i = 0; i < 4 && bytes.size() > 20; ++i)
        bytes[size_t(16 + i)] = uint8_t(space[i]);
    return bytes;
}

std::vector<uint8_t> greyProfileBytes()
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    return test::iccProfileBytes(p);
}

// A profile lands only in the slot of its own colour space: a CMYK profile
// in the RGB slot would be embedded in every PNG saved afterwards. A header
// naming no colour space the library knows is refused, never converted.
TEST(ColorManager, EachSlotTakesOnlyProfilesOfItsOwnColourSpace)
{
    struct TCase {
        const char* name;
        std::vector<uint8_t> bytes;
        bool rgb, cmyk, probed, probedCmyk;
    } const cases[] = {
        {"RGB", test::srgbProfileBytes(), true, false, true, false},
        {"CMYK", withSpace("CMYK"), false, true, true, true},
        {"grey", greyProfileBytes(), false, false, false, false},
        {"no known space", withSpace("\xF0q9\x01"), false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 20u);
        CColorManager m;
        EXPECT_EQ(m.setRgbProfileData(c.bytes.data(), c.bytes.size()), c.rgb);
        EXPECT_EQ(m.hasRgbProfile(), c.rgb);
        EXPECT_EQ(m.setCmykProfileData(c.bytes.data(), c.bytes.size()), c.cmyk);
        EXPECT_EQ(m.hasCmykProfile(), c.cmyk);
        bool isCmyk = !c.probedCmyk;
        std::string description;
        EXPECT_EQ(readIccProfileInfo(c.bytes.data(), c.bytes.size(), isCmyk, description), c.probed);
        if (c.probed) {
            EXPECT_EQ(isCmyk, c.probedCmyk);
        }
    }
}

TEST(ColorManager, DisplayConversionKeepsAlphaAndOnlyRunsWhenEnabled)
{
    CColorManager m;
    const std::vector<uint8_t> bytes = test::srgbProfileBytes();
    ASSERT_TRUE(m.setRgbProfileData(bytes.data(), bytes.size()));
    m.invalidate();
    CImage32 image(4, 2);
    image.fill(0x80C08040u);
    m.applyToImage(image); // disabled: untouched
    EXPECT_EQ(image.getPixel(3, 1), 0x80C08040u);
    m.setEnabled(true);
    m.applyToImage(image); // sRGB to sRGB
    const uint32_t p = image.getPixel(3, 1);
    EXPECT_EQ(p >> 24, 0x80u);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 0xC0, 1);
    EXPECT_NEAR(int(p & 0xFF), 0x40, 1);

    CColorManager copy;
    copy.copyFrom(m);
    EXPECT_TRUE(copy.isEnabled());
    EXPECT_EQ(copy.rgbProfileData(), bytes);
    EXPECT_TRUE(copy.canDisplay());

    uint16_t cmyk[4] = {1, 2, 3, 4};
    const uint8_t rgb[3] = {10, 20, 30};
    m.toCmykRow(rgb, cmyk, 1); // not proofing: untouched
    EXPECT_EQ(cmyk[0], 1);
}

// Render workers may be the first to need a transform: they build it once
// between them and all convert alike.
TEST(ColorManager, WorkersBuildTheLazyTransformOnce)
{
    CColorManager m;
    const std::vector<uint8_t> bytes = test::srgbProfileBytes();
    ASSERT_TRUE(m.setRgbProfileData(bytes.data(), bytes.size()));
    m.setEnabled(true); // no invalidate: nothing built yet
    std::vector<CImage32> images(8, CImage32(64, 4));
    for (CImage32& image : images)
        image.fill(0xFF336699u);
    std::vector<std::thread> workers;
    for (CImage32& image : images)
        workers.emplace_back([&m, &image] { m.applyToImage(image); });
    for (std::thread& t : workers)
        t.join();
    for (const CImage32& image : images)
        EXPECT_EQ(image.getPixel(63, 3), images[0].getPixel(0, 0));
    EXPECT_TRUE(m.canDisplay());
}

// Little CMS's own answer for each pixel's colour, from the document's
// profile to the monitor's, with the pixel's alpha.
std::vector<uint32_t> lcmsDisplayPixels(const std::vector<uint32_t>& pixels,
                                        const std::vector<uint8_t>& document,
                                        const std::vector<uint8_t>& monitor)
{
    cmsHPROFILE s = cmsOpenProfileFromMem(document.data(), cmsUInt32Number(document.size()));
    cmsHPROFILE d = cmsOpenProfileFromMem(monitor.data(), cmsUInt32Number(monitor.size()));
    cmsHTRANSFORM t = cmsCreateTransform(s, TYPE_RGB_8, d, TYPE_RGB_8, INTENT_PERCEPTUAL,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION);
    std::vector<uint32_t> out(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t p = pixels[i];
        const uint8_t in[3] = {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)};
        uint8_t o[3] = {};
        cmsDoTransform(t, in, o, 1);
        out[i] = (p & 0xFF000000u) | (uint32_t(o[0]) << 16) | (uint32_t(o[1]) << 8) | o[2];
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(d);
    cmsCloseProfile(s);
    return out;
}

// The display conversion gives every pixel exactly the transform's own
// answer for its colour, keeping alpha: on random colours that meet every
// part of the cube, twice over, from several workers at once, and after the
// monitor changes, the new profile's answers.
TEST(ColorManager, DisplayConversionIsTheTransformsOwnAnswerForEveryPixel)
{
    const cmsCIExyYTRIPLE wide = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    const cmsCIExyYTRIPLE narrow = {{0.63, 0.34, 1.0}, {0.31, 0.595, 1.0}, {0.155, 0.07, 1.0}};
    const std::vector<uint8_t> srgb = test::srgbProfileBytes();
    const std::vector<uint8_t> first = test::monitorProfileBytes(wide, 2.2);
    const std::vector<uint8_t> second = test::monitorProfileBytes(narrow, 1.8);
    CColorManager m;
    ASSERT_TRUE(m.setRgbProfileData(srgb.data(), srgb.size()));
    ASSERT_TRUE(m.setMonitorProfileData(first.data(), first.size()));
    m.setEnabled(true);
    m.invalidate();

    constexpr int w = 1024, h = 512;
    std::vector<uint32_t> pixels(size_t(w) * h);
    uint32_t seed = 1234567u;
    for (uint32_t& p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = seed;
    }
    auto image = [&] {
        CImage32 im(w, h);
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels.begin() + ptrdiff_t(y) * w, w, im.pixelAddress(0, y));
        return im;
    };
    auto expectPixels = [&](const CImage32& im, const std::vector<uint32_t>& want, const char* pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(im.getPixel(x, y), want[size_t(y) * w + size_t(x)])
                    << pass << " at " << x << "," << y << std::hex << " from " << pixels[size_t(y) * w + size_t(x)];
    };
    const std::vector<uint32_t> want = lcmsDisplayPixels(pixels, srgb, first);
    for (const char* pass : {"first pass", "second pass"}) {
        CImage32 im = image();
        m.applyToImage(im);
        expectPixels(im, want, pass);
    }

    m.invalidate();
    std::vector<CImage32> images(6, image());
    std::vector<std::thread> workers;
    for (CImage32& im : images)
        workers.emplace_back([&m, &im] { m.applyToImage(im); });
    for (std::thread& t : workers)
        t.join();
    for (const CImage32& im : images)
        expectPixels(im, want, "worker");

    ASSERT_TRUE(m.setMonitorProfileData(second.data(), second.size()));
    m.invalidate();
    CImage32 im = image();
    m.applyToImage(im);
    expectPixels(im, lcmsDisplayPixels(pixels, srgb, second), "new monitor");
}

// The answers kept per colour are the transform's own: every level of each
// channel alone and of grey, under several alphas, and one colour many
// times over in a row, before any answer is kept and after. Then, through
// more monitor changes than the kept answers have generations, each colour
// first met again after its answer was kept gets the answer of the monitor
// of the moment, never the one it was kept with.
TEST(ColorManager, KeptAnswersAreTheTransformsOwnThroughEveryChange)
{
    const cmsCIExyYTRIPLE wide = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    const cmsCIExyYTRIPLE narrow = {{0.63, 0.34, 1.0}, {0.31, 0.595, 1.0}, {0.155, 0.07, 1.0}};
    const std::vector<uint8_t> srgb = test::srgbProfileBytes();
    const std::vector<uint8_t> monitors[3] = {test::monitorProfileBytes(wide, 2.2),
                                              test::monitorProfileBytes(narrow, 1.8),
                                              test::monitorProfileBytes(wide, 1.6)};
    std::vector<uint32_t> pixels;
    for (uint32_t alpha : {0xFFu, 0x80u, 0x00u})
        for (uint32_t v = 0; v < 256; ++v)
            for (uint32_t rgb : {v << 16, v << 8, v, v * 0x010101u})
                pixels.push_back(alpha << 24 | rgb);
    for (uint32_t i = 0; i < 600; ++i)
        pixels.push_back((i << 24) | 0x3A7F11u);
    // Colours met once at first, then one at a time after each change.
    constexpr int kChanges = 300;
    const size_t probes = pixels.size();
    for (uint32_t i = 0, seed = 99u; i < kChanges; ++i) {
        seed = seed * 1664525u + 1013904223u;
        pixels.push_back(0xFF000000u | (seed >> 8));
    }
    const int w = 256, h = int((pixels.size() + 255) / 256);
    pixels.resize(size_t(w) * size_t(h), 0xFF102030u);
    std::vector<uint32_t> want[3];
    for (int k = 0; k < 3; ++k)
        want[k] = lcmsDisplayPixels(pixels, srgb, monitors[k]);

    CColorManager m;
    ASSERT_TRUE(m.setRgbProfileData(srgb.data(), srgb.size()));
    ASSERT_TRUE(m.setMonitorProfileData(monitors[0].data(), monitors[0].size()));
    m.setEnabled(true);
    m.invalidate();
    for (const char* pass : {"first", "kept"}) {
        CImage32 im(w, h);
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels.begin() + ptrdiff_t(y) * w, w, im.pixelAddress(0, y));
        m.applyToImage(im);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(im.getPixel(x, y), want[0][size_t(y) * w + size_t(x)])
                    << pass << " at " << x << "," << y;
    }

    for (int change = 1; change < kChanges; ++change) {
        const int k = 1 + change % 2;
        ASSERT_TRUE(m.setMonitorProfileData(monitors[k].data(), monitors[k].size()));
        m.invalidate();
        const size_t i = probes + size_t(change);
        CImage32 one(1, 1);
        one.setPixel(0, 0, pixels[i]);
        m.applyToImage(one);
        ASSERT_NE(want[k][i], want[0][i]);
        ASSERT_EQ(one.getPixel(0, 0), want[k][i]) << "after change " << change;
    }
}

namespace {

std::vector<uint8_t> fileBytes(const char* path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(path, "rb")) {
        uint8_t buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

// The ink toCmykRow gives one colour at the intent setting.
std::vector<uint16_t> inkAt(CColorManager& m, int intent)
{
    m.setIntent(intent);
    m.invalidate();
    const uint8_t rgb[3] = {32, 128, 192};
    std::vector<uint16_t> ink(4, 7);
    m.toCmykRow(rgb, ink.data(), 1);
    return ink;
}

uint32_t displayed(CColorManager& m, uint32_t pixel)
{
    CImage32 image(1, 1);
    image.setPixel(0, 0, pixel);
    m.applyToImage(image);
    return image.getPixel(0, 0);
}

} // namespace

// The settings as the display and the export see them: the intent setting's
// own order (saturation before relative, as the dialog lists them) and any
// other value as perceptual; the proof only with a CMYK profile; the
// built-in profile standing in for a missing monitor; transforms kept until
// invalidate; a copy that takes an empty slot; rectangles off the image.
TEST(ColorManager, IntentProofMonitorAndSlotEdges)
{
    const std::vector<uint8_t> srgb = test::srgbProfileBytes();
    const std::vector<uint8_t> cmyk = fileBytes("/usr/share/color/icc/ghostscript/default_cmyk.icc");
    ASSERT_FALSE(cmyk.empty()) << "tools/install-deps installs libgs-common";
    CColorManager m;
    ASSERT_TRUE(m.setRgbProfileData(srgb.data(), srgb.size()));
    m.setEnabled(true);

    // Proofing without a CMYK profile shows the plain display conversion,
    // and toCmykRow leaves its row alone.
    m.setProofing(true);
    m.invalidate();
    EXPECT_FALSE(m.canProof());
    const uint32_t green = 0xFF00FF00u;
    const uint32_t plain = displayed(m, green);
    EXPECT_EQ(inkAt(m, 0), std::vector<uint16_t>(4, 7));

    ASSERT_TRUE(m.setCmykProfileData(cmyk.data(), cmyk.size()));
    m.invalidate();
    EXPECT_TRUE(m.canProof());
    EXPECT_NE(displayed(m, green), plain) << "full green lies outside the ink's gamut";
    m.setProofing(false);
    EXPECT_EQ(inkAt(m, 0), std::vector<uint16_t>(4, 7)) << "no ink without the proof view";
    m.setProofing(true);

    // This CMYK profile's relative tables differ from its perceptual ones;
    // its saturation tables are the perceptual ones.
    const std::vector<uint16_t> perceptual = inkAt(m, 0);
    EXPECT_NE(perceptual, std::vector<uint16_t>(4, 7));
    EXPECT_EQ(inkAt(m, 1), perceptual) << "saturation";
    EXPECT_NE(inkAt(m, 2), perceptual) << "relative colorimetric";
    EXPECT_EQ(inkAt(m, 7), perceptual) << "an unknown setting is perceptual";
    EXPECT_EQ(inkAt(m, -1), perceptual);

    // The monitor switch on without a monitor profile: the built-in one.
    const CColorManager fresh;
    m.setUseMonitorProfile(true);
    EXPECT_EQ(m.displayProfileName(), fresh.displayProfileName());

    // A new RGB profile converts only after invalidate.
    m.setProofing(false);
    m.setIntent(0);
    m.invalidate();
    const uint32_t blue = 0xFF4080C0u;
    const uint32_t before = displayed(m, blue);
    const std::vector<uint8_t> wide = test::wideGamutProfileBytes();
    ASSERT_TRUE(m.setRgbProfileData(wide.data(), wide.size()));
    EXPECT_EQ(displayed(m, blue), before) << "the transforms of the old profile stay";
    m.invalidate();
    EXPECT_NE(displayed(m, blue), before);

    // A copy of a manager without an RGB profile empties the RGB slot.
    CColorManager empty;
    m.copyFrom(empty);
    EXPECT_FALSE(m.hasRgbProfile());
    EXPECT_FALSE(m.hasCmykProfile());
    EXPECT_FALSE(m.canDisplay());

    // Rectangles are clipped to the image; one outside it converts nothing.
    CColorManager w;
    ASSERT_TRUE(w.setRgbProfileData(srgb.data(), srgb.size()));
    ASSERT_TRUE(w.setMonitorProfileData(wide.data(), wide.size()));
    w.invalidate();
    CImage32 image(4, 2);
    image.fill(blue);
    w.convertRect(image, TRect(4, 0, 3, 2));
    w.convertRect(image, TRect(-5, -5, 3, 3));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(image.getPixel(x, 1), blue) << x;
    w.convertRect(image, TRect(-2, 1, 4, 9)); // columns 0 and 1 of row 1
    EXPECT_NE(image.getPixel(0, 1), blue);
    EXPECT_EQ(image.getPixel(1, 1), image.getPixel(0, 1));
    EXPECT_EQ(image.getPixel(2, 1), blue);
    EXPECT_EQ(image.getPixel(0, 0), blue);
}
