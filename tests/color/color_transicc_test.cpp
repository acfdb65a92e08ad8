// The display transform and the CMYK soft proof against Little CMS's own
// command-line calculator (transicc, floating point, no 8-bit tables), on a
// table of colours, with profiles from the Debian profile packages.
#include "color/color_manager.h"

#include "support/outside_tool.h"
#include "support/unity_id.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

const char* const kAdobeRgb = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";
const char* const kSrgb = "/usr/share/color/icc/sRGB.icc";
const char* const kCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// Black, white, the three primaries and a mid grey come first, then mixed colours. The index of a
// colour here is its pixel column, its input line and its reference row, so the order must stay
// the same through a test.
const std::array<std::array<int, 3>, 12> kColours = {{
    {0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128},
    {200, 40, 90}, {12, 180, 220}, {250, 220, 10}, {90, 60, 30}, {30, 90, 60}, {240, 128, 200},
}};

// An unreadable file gives an empty vector; SetUp checks for that before it hands the bytes to the
// manager.
std::vector<uint8_t> fileBytes(const char* path)
{
    QFile f(QString::fromUtf8(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray a = f.readAll();
    return std::vector<uint8_t>(a.begin(), a.end());
}

// Runs transicc over lines of numbers; one vector of values per output line.
std::vector<std::vector<double>> transicc(const QStringList& args, const QString& input)
{
    // A tool that does not start, runs past its time or exits with an error gives no rows, which
    // the callers' size checks turn into a failure.
    QProcess p;
    p.start(test::outsideToolPath(test::kTransicc), args);
    if (!p.waitForStarted(10000))
        return {};
    p.write(input.toUtf8());
    // Closing the input tells transicc that the table has ended; otherwise it would go on waiting
    // for another colour until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    std::vector<std::vector<double>> rows;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        std::vector<double> values;
        // A line counts only if every word on it is a number, so that stray text from the tool
        // cannot shift the rows against the colours.
        bool allNumbers = true;
        for (const QString& word : line.split(' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            values.push_back(word.toDouble(&ok));
            allNumbers = allNumbers && ok;
        }
        if (allNumbers && !values.empty())
            rows.push_back(values);
    }
    return rows;
}

// Channels are written as 0 to 255, one colour to a line, in the table's order.
QString colourLines()
{
    QString s;
    for (const auto& c : kColours)
        s += QStringLiteral("%1 %2 %3\n").arg(c[0]).arg(c[1]).arg(c[2]);
    return s;
}

class ColorTransicc : public ::testing::Test {
protected:
    void SetUp() override
    {
        adobe = fileBytes(kAdobeRgb);
        srgb = fileBytes(kSrgb);
        cmyk = fileBytes(kCmyk);
        ASSERT_FALSE(test::requireOutsideTool(test::kTransicc).isEmpty());
        MARROWLARK_REQUIRE_INSTALLED(!adobe.empty() && !srgb.empty(), "icc-profiles-free's profiles");
        MARROWLARK_REQUIRE_INSTALLED(!cmyk.empty(), "libgs-common's CMYK profile");
        ASSERT_TRUE(manager.setRgbProfileData(adobe.data(), adobe.size()));
        ASSERT_TRUE(manager.setMonitorProfileData(srgb.data(), srgb.size()));
        ASSERT_TRUE(manager.setCmykProfileData(cmyk.data(), cmyk.size()));
        manager.setUseMonitorProfile(true);
        manager.setEnabled(true);
        // Comes after the profiles and switches are set, because the manager keeps its transforms
        // until invalidate.
        manager.invalidate();
    }

    // The table as a one-row image, converted by the manager.
    CImage32 converted(bool proof)
    {
        manager.setProofing(proof);
        CImage32 image(int(kColours.size()), 1);
        // Packs each colour as opaque ARGB: {200, 40, 90} becomes 0xFFC8285A.
        for (size_t i = 0; i < kColours.size(); ++i)
            image.setPixel(int(i), 0,
                           0xFF000000u | uint32_t(kColours[i][0]) << 16 | uint32_t(kColours[i][1]) << 8
                               | uint32_t(kColours[i][2]));
        manager.applyToImage(image);
        return image;
    }

    // Allows two levels per channel, since the manager's result is rounded to 8 bits while the
    // reference is floating point. The size check comes first, so an empty reference fails instead
    // of comparing nothing.
    void expectNear(const CImage32& image, const std::vector<std::vector<double>>& reference)
    {
        ASSERT_EQ(reference.size(), kColours.size());
        for (size_t i = 0; i < kColours.size(); ++i) {
            ASSERT_EQ(reference[i].size(), 3u);
            const uint32_t p = image.getPixel(int(i), 0);
            const int got[3] = {int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
            for (int c = 0; c < 3; ++c)
                EXPECT_LE(std::fabs(got[c] - reference[i][c]), 2.0)
                    << "colour " << i << " channel " << c << ": " << got[c] << " vs " << reference[i][c];
            EXPECT_EQ(p >> 24, 0xFFu);
        }
    }

    std::vector<uint8_t> adobe, srgb, cmyk;
    CColorManager manager;
};

} // namespace

TEST_F(ColorTransicc, DisplayTransformMatchesTransicc)
{
    ASSERT_TRUE(manager.canDisplay());
    // Perceptual intent, black-point compensation on: the manager's defaults.
    const auto reference
        = transicc({"-n", QStringLiteral("-i%1").arg(kAdobeRgb), QStringLiteral("-o%1").arg(kSrgb), "-t0", "-b"},
                   colourLines());
    expectNear(converted(false), reference);
}

TEST_F(ColorTransicc, CmykSoftProofMatchesTransiccInTwoSteps)
{
    ASSERT_TRUE(manager.canProof());
    const auto toCmyk
        = transicc({"-n", QStringLiteral("-i%1").arg(kAdobeRgb), QStringLiteral("-o%1").arg(kCmyk), "-t0", "-b"},
                   colourLines());
    ASSERT_EQ(toCmyk.size(), kColours.size());
    // The first step's ink percentages go back in as the second step's input, with four decimals
    // so that rounding the text adds no visible error.
    QString cmykLines;
    for (const auto& v : toCmyk) {
        ASSERT_EQ(v.size(), 4u);
        cmykLines += QStringLiteral("%1 %2 %3 %4\n").arg(v[0], 0, 'f', 4).arg(v[1], 0, 'f', 4).arg(v[2], 0, 'f', 4).arg(
            v[3], 0, 'f', 4);
    }
    const auto reference
        = transicc({"-n", QStringLiteral("-i%1").arg(kCmyk), QStringLiteral("-o%1").arg(kSrgb), "-t0", "-b"},
                   cmykLines);
    expectNear(converted(true), reference);

    // The export rows carry the same CMYK as transicc's first step (16-bit
    // against percent).
    std::vector<uint8_t> rgb;
    for (const auto& c : kColours)
        rgb.insert(rgb.end(), {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2])});
    // Three bytes go in and four 16-bit inks come out per colour. The row is filled only while
    // proofing is on, which converted(true) above has left set; otherwise these zeros would stay.
    // Full ink is 65535, so dividing by 655.35 gives percent: 32768 is about 50. One percent of
    // difference is allowed.
    std::vector<uint16_t> out(kColours.size() * 4, 0);
    manager.toCmykRow(rgb.data(), out.data(), kColours.size());
    for (size_t i = 0; i < kColours.size(); ++i)
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(out[i * 4 + k] / 655.35, toCmyk[i][k], 1.0) << "colour " << i << " ink " << k;
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
