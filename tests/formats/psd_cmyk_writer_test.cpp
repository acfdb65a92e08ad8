// The CMYK PSD export: the file's layout, its ink against Little CMS's
// calculator (transicc) and as ImageMagick reads it, paper white under a
// transparent paper, refusals that leave the earlier file in place, the
// file opened again through its embedded profile, and ImageMagick's layered
// CMYK file opened in the colours ImageMagick gives it.
#include "formats/psd/psd_cmyk_writer.h"

#include "_manga/layer_property.h"
#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "color/color_manager.h"
#include "core/numeric.h"
#include "formats/psd/psd_reader.h"

#include "support/file_size_limit.h"
#include "support/outside_tool.h"
#include "support/temp_folder.h"

#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace vemo;

namespace {

// The same two files go into the document and to the outside tools, so both sides calculate with
// identical profiles.
const char* const kSrgb = "/usr/share/color/icc/sRGB.icc";
const char* const kCmyk = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

// Gives an empty array when the file cannot be opened; SetUp turns that into a failure that names
// the package to install.
QByteArray fileBytes(const char* path)
{
    QFile f(QString::fromUtf8(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The colours of the document's pixels, left to right; (x, 0) of a 4 x 1
// document, the last pixel left transparent.
const uint32_t kPixels[3] = {0xFFFF0000u, 0xFF2080C0u, 0xFFFFFFFFu};

// Gives each test a 4 x 1 document with one 32-bit layer, both profiles loaded and the proof view
// on. The writer refuses to work without the proof view, so a test that wants a refusal switches
// it off itself.
class CmykExport : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        srgb = fileBytes(kSrgb);
        cmyk = fileBytes(kCmyk);
        ASSERT_FALSE(srgb.isEmpty()) << kSrgb << " is missing: tools/install-deps installs icc-profiles-free";
        ASSERT_FALSE(cmyk.isEmpty()) << kCmyk << " is missing: tools/install-deps installs libgs-common";
        doc.resetWithSize(4, 1);
        auto* layer = new CMangaLayer();
        layer->initAs(kLayerType32Bit, 4, 1, &doc);
        // One above the highest id in use, so the new layer cannot share an id with another.
        layer->setId(doc.maxLayerId() + 1);
        ASSERT_TRUE(doc.layers().insert(layer, doc.layerCount()));
        for (int x = 0; x < 3; ++x)
            layer->grid32.setPixel(x, 0, kPixels[x]);
        // With the checker background the paper is transparent, so the fourth pixel, which is not
        // set, has no colour of its own. The export has to put it on white.
        doc.setCheckerBackground(true);
        CColorManager& colours = *doc.colorManager();
        ASSERT_TRUE(colours.setRgbProfileData(srgb.constData(), size_t(srgb.size())));
        ASSERT_TRUE(colours.setMonitorProfileData(srgb.constData(), size_t(srgb.size())));
        ASSERT_TRUE(colours.setCmykProfileData(cmyk.constData(), size_t(cmyk.size())));
        colours.setUseMonitorProfile(true);
        colours.setEnabled(true);
        colours.setProofing(true);
        // Comes last, after the profiles and the three switches, so that it covers every setting
        // made above.
        colours.invalidate();
    }

    // Feeds input to the program and returns its standard output. A program that does not finish
    // within 60 seconds or exits with an error is recorded as a failure and gives an empty array,
    // so callers check the size before they index into the result.
    QByteArray tool(const test::TOutsideTool& which, const QStringList& args, const QByteArray& input = {})
    {
        const QString program = test::requireOutsideTool(which);
        if (program.isEmpty())
            return {};
        QProcess p;
        p.start(program, args);
        p.write(input);
        // Tells the program that no more input is coming. A tool that reads lines until the end of
        // its input would otherwise wait until the time limit.
        p.closeWriteChannel();
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
            return {};
        }
        return p.readAllStandardOutput();
    }

    // Declared ahead of doc, which is given its address: members are built in this order and
    // destroyed in reverse, so the bundle outlives the document.
    TPartsBundle parts;
    CMangaDoc doc{&parts};
    QByteArray srgb, cmyk;
};

TEST_F(CmykExport, TheInkIsTransiccsAndImageMagickReadsItAsCmyk)
{
    const std::wstring file = path("print.psd");
    ASSERT_EQ(writePsdMerged(file, doc), kCmykWritten);
    const QString name = QString::fromStdWString(file);
    EXPECT_EQ(QString::fromLatin1(tool(test::kImIdentify, {"-format", "%[colorspace] %z %wx%h", name})),
              QStringLiteral("CMYK 8 4x1"));

    // The header and its sections: 26 + 4 + 4 + resources + 4 + 2 + planes.
    const QByteArray bytes = readAll(file);
    // The lambda below reads four bytes without a range check. This makes sure that the length
    // field at 30 to 33 exists.
    ASSERT_GT(bytes.size(), 34);
    const auto u32 = [&](int at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16
               | uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
    };
    // The colour mode is a big-endian 16-bit number in the last two bytes of the 26-byte header,
    // so its low byte is at 25.
    EXPECT_EQ(uint8_t(bytes[25]), 4) << "mode CMYK";
    // After the header come four bytes for the length of the colour mode data, which is empty
    // here. The length of the resources is therefore at 30 and the resources start at 34.
    const uint32_t resources = u32(30);
    // After the resources, 4 bytes are the length of an empty layer section and 2 are the
    // compression code. The planes are 4 inks x 4 pixels = 16 bytes, which is their raw size.
    EXPECT_EQ(uint32_t(bytes.size()), 26 + 4 + 4 + resources + 4 + 2 + 4 * 4);
    EXPECT_TRUE(bytes.mid(34, int(resources)).contains(QByteArray("8BIM\x04\x0F", 6))) << "the CMYK profile";

    QString lines;
    for (const uint32_t p : kPixels)
        lines += QStringLiteral("%1 %2 %3\n").arg(p >> 16 & 255).arg(p >> 8 & 255).arg(p & 255);
    lines += QStringLiteral("255 255 255\n"); // the transparent pixel on paper white
    // transicc takes one colour per line. Intent 0 is perceptual and -b turns on black-point
    // compensation, so the export is held to that pair of settings.
    const QStringList reference = QString::fromLatin1(tool(test::kTransicc, {"-n", QStringLiteral("-i%1").arg(kSrgb),
                                                                               QStringLiteral("-o%1").arg(kCmyk),
                                                                               "-t0", "-b"},
                                                             lines.toLatin1()))
                                      .split('\n', Qt::SkipEmptyParts);
    // Raw output without a header, four ink bytes per pixel, so ink c of pixel row is at row * 4 +
    // c.
    const QByteArray read = tool(test::kImConvert, {name, "-depth", "8", "cmyk:-"});
    ASSERT_EQ(read.size(), 16);
    int row = 0;
    for (const QString& line : reference) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        // Lines without exactly four words are not results and do not count as a pixel; row moves
        // on only after a compared one.
        if (words.size() != 4)
            continue;
        for (int c = 0; c < 4; ++c) {
            // transicc gives ink in percent; the file holds it in 0..255.
            const double expected = words[c].toDouble() * 255.0 / 100.0;
            // An ink of 50 percent is 127.5, so stored values from 126 to 129 pass. The margin
            // takes in the rounding on both sides.
            EXPECT_LE(std::fabs(uint8_t(read[row * 4 + c]) - expected), 2.0)
                << "pixel " << row << " ink " << c << ": " << int(uint8_t(read[row * 4 + c])) << " vs " << expected;
        }
        ++row;
    }
    // Without this the test could pass with no pixel compared, for instance if transicc printed
    // nothing usable.
    EXPECT_EQ(row, 4);
}

// A refusal and a write that breaks off must both leave the earlier file as it was, byte for byte,
// and nothing else in the folder.
TEST_F(CmykExport, WithoutTheProofViewOrWithAFailedWriteTheEarlierFileStays)
{
    const std::wstring file = path("kept.psd");
    writeAll(file, QByteArray("the previous file"));
    doc.colorManager()->setProofing(false);
    EXPECT_EQ(writePsdMerged(file, doc), kCmykNoProof);
    EXPECT_FALSE(canExportCmyk(doc));
    doc.colorManager()->setProofing(true);
    EXPECT_TRUE(canExportCmyk(doc));
    int result = kCmykWritten;
    {
        // Even without resources the file needs 26 + 4 + 4 + 4 + 2 + 16 = 56 bytes, so a limit of
        // 40 has to stop the write. The inner scope ends the limit before the checks that follow.
        CFileSizeLimit limit(40);
        ASSERT_TRUE(limit.ok());
        result = writePsdMerged(file, doc);
    }
    EXPECT_EQ(result, kCmykWriteFailed);
    EXPECT_EQ(readAll(file), QByteArray("the previous file"));
    // Hidden files are listed too, so a temporary file left behind by the failed write would show
    // up here.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.psd"});
}

TEST_F(CmykExport, OurFileOpensAgainThroughItsProfileWithOrWithoutAMonitorProfile)
{
    const std::wstring file = path("again.psd");
    ASSERT_EQ(writePsdMerged(file, doc), kCmykWritten);
    // The ink as ImageMagick reads it, through transicc onto the display
    // profile as the reader converts it: perceptual, no black-point
    // compensation. Without a monitor profile the display is Little CMS's
    // own sRGB ("*sRGB" to transicc).
    const QByteArray ink = tool(test::kImConvert, {QString::fromStdWString(file), "-depth", "8", "cmyk:-"});
    ASSERT_EQ(ink.size(), 16);
    QString lines;
    // One line per pixel with its four inks in percent, the form transicc reads: a byte of 255
    // becomes 100 and 51 becomes 20. The last ink of a pixel ends the line.
    for (int x = 0; x < 4; ++x)
        for (int k = 0; k < 4; ++k)
            lines += QString::number(uint8_t(ink[4 * x + k]) * 100.0 / 255.0) + QLatin1Char(k < 3 ? ' ' : '\n');
    // Expected display colours from transicc, three numbers per pixel. Lines that do not have
    // three words are left out, and the caller checks that four pixels remain.
    const auto shown = [&](const QString& display) {
        std::vector<std::array<double, 3>> out;
        const QStringList rgb =
            QString::fromLatin1(tool(test::kTransicc, {"-n", QStringLiteral("-i%1").arg(kCmyk),
                                                       QStringLiteral("-o%1").arg(display), "-t0"},
                                     lines.toLatin1()))
                .split('\n', Qt::SkipEmptyParts);
        for (const QString& line : rgb) {
            const QStringList words = line.split(' ', Qt::SkipEmptyParts);
            if (words.size() == 3)
                out.push_back({words[0].toDouble(), words[1].toDouble(), words[2].toDouble()});
        }
        return out;
    };

    // The monitor profile is the program's own setting: put back whatever
    // becomes of the cases.
    struct TKeepDisplay {
        std::wstring name = displayProfileName();
        ~TKeepDisplay() { setDisplayProfileName(name); }
    } keep;
    struct {
        const char* what;
        std::wstring monitor;
        QString display;
        uint8_t warnings;
        // Whether the document must have an RGB profile, and whether colour management and
        // proofing must both be on after the read. Without a monitor profile all of them are
        // expected off.
        bool rgbProfile, on;
    } cases[] = {
        {"no monitor profile", L"", "*sRGB", kPsdWarnNoMonitorProfile, false, false},
        {"an sRGB monitor", QString::fromUtf8(kSrgb).toStdWString(), kSrgb, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::array<double, 3>> expected = shown(c.display);
        ASSERT_EQ(expected.size(), 4u);
        // Set before the file is read, because the reader converts the ink to the display profile
        // while it fills the layer.
        setDisplayProfileName(c.monitor);
        TPartsBundle backParts;
        CMangaDoc back{&backParts};
        TPsdReadOption options;
        ASSERT_TRUE(readPsd(file, back, options, nullptr));
        EXPECT_EQ(options.complete, 1);
        EXPECT_EQ(options.warnings, c.warnings);
        const CColorManager& colours = *back.colorManager();
        ASSERT_TRUE(colours.hasCmykProfile());
        // The embedded profile must come back byte for byte, not merely as a usable profile.
        EXPECT_EQ(colours.cmykProfileData(), std::vector<uint8_t>(cmyk.begin(), cmyk.end()));
        EXPECT_EQ(colours.hasRgbProfile(), c.rgbProfile);
        EXPECT_EQ(colours.isEnabled(), c.on);
        EXPECT_EQ(colours.isProofing(), c.on);
        ASSERT_EQ(back.layerCount(), 1);
        for (int x = 0; x < 4; ++x) {
            const uint32_t p = back.layerAt(0)->grid32.getPixel(x, 0);
            // The file has four ink planes and no alpha, so the pixel that was transparent before
            // the export returns opaque as well.
            EXPECT_EQ(p >> 24, 255u) << x;
            for (int k = 0; k < 3; ++k) {
                const int got = int(p >> (16 - 8 * k) & 255);
                // 8-bit ink through a 4-D table: a few units from the
                // calculator's floating point; a wrong profile, intent or ink
                // sense is ten and more.
                EXPECT_LE(std::fabs(got - expected[size_t(x)][size_t(k)]), 3.0)
                    << "pixel " << x << " channel " << k << ": " << got << " vs " << expected[size_t(x)][size_t(k)];
            }
        }
    }
}

// A layered CMYK file of another program: ImageMagick's layer, with the
// CMYK profile it embeds, opens at its place in the colours ImageMagick
// itself gives it on the monitor's profile.
TEST_F(CmykExport, ImageMagicksLayeredCmykFileOpensInItsOwnColours)
{
    const QString made = QString::fromStdWString(path("im_cmyk.psd"));
    const QString gradient = QString::fromStdWString(path("gradient.png"));
    (void)tool(test::kImConvert, {"-size", "8x6", "gradient:#c04020-#2080e0", gradient});
    (void)tool(test::kImConvert, {"-size", "20x10", "xc:white", "(", gradient, "-repage", "+3+2", ")",
                                  "-colorspace", "CMYK", "-profile", kCmyk, "-depth", "8", made});
    // Image 0 is the merged picture, so [1] is the first layer. Its own CMYK profile is the source
    // of the conversion to sRGB, and the output is three raw bytes per pixel.
    const QByteArray want = tool(test::kImConvert, {made + "[1]", "-profile", kSrgb, "-depth", "8", "rgb:-"});
    ASSERT_EQ(want.size(), 8 * 6 * 3);

    struct TKeepDisplay {
        std::wstring name = displayProfileName();
        ~TKeepDisplay() { setDisplayProfileName(name); }
    } keep;
    setDisplayProfileName(QString::fromUtf8(kSrgb).toStdWString());
    TPartsBundle backParts;
    CMangaDoc back{&backParts};
    TPsdReadOption options;
    ASSERT_TRUE(readPsd(made.toStdWString(), back, options, nullptr));
    EXPECT_EQ(options.complete, 1);
    EXPECT_EQ(options.warnings, 0);
    EXPECT_TRUE(back.colorManager()->hasCmykProfile());
    ASSERT_EQ(back.layerCount(), 1);
    const CMangaLayer& layer = *back.layerAt(0);
    // The layer starts at (3, 2), so this is the pixel directly to the left of its first row.
    EXPECT_EQ(layer.grid32.getPixel(2, 2), 0u) << "outside the layer's rectangle";
    int worst = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t p = layer.grid32.getPixel(x + 3, y + 2);
            EXPECT_EQ(p >> 24, 255u);
            // The wanted bytes count from the layer's corner: pixel (1, 1) starts at (8 + 1) x 3 =
            // 27 and is compared with document pixel (4, 3). Keeping only the largest difference
            // gives one message instead of 144.
            for (int k = 0; k < 3; ++k)
                worst = std::max(worst, std::abs(int(p >> (16 - 8 * k) & 255) - int(uint8_t(want[(y * 8 + x) * 3 + k]))));
        }
    EXPECT_LE(worst, 3) << "8-bit ink through a 4-D table on both sides";
}

} // namespace
