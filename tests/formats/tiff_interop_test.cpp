// TIFF files made by independent tools (ImageMagick and libtiff's tiffcp)
// in both byte orders, in strips and tiles, uncompressed and with LZW,
// Deflate and PackBits, 8 and 16 bits, grey, palette, RGB, RGBA and CMYK,
// read by our reader and compared with ImageMagick's decoding of the same
// file. The tools come with tools/install-deps; a missing tool fails.
#include "formats/tiff/tiff_reader.h"
#include "image/image1.h"
#include "image/image32.h"
#include "image/image8.h"

#include "support/outside_tool.h"
#include "support/temp_folder.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace vemo;

namespace {

// The name of the program and the package named for it.
constexpr test::TOutsideTool kTiffcp{"tiffcp", "libtiff-tools"};

// Runs the outside tools inside the test's temporary folder and makes the picture that the format
// and resolution tests convert to TIFF.
class TiffInterop : public TempFolderTest {
protected:
    // Returns true only when the tool ended normally with exit code 0; other endings are reported
    // with the command line and its error output. With out set, it receives the standard output,
    // which is how raw pixels come back without a file.
    bool run(const test::TOutsideTool& tool, const QStringList& args, QByteArray* out = nullptr)
    {
        const QString program = test::requireOutsideTool(tool);
        if (program.isEmpty())
            return false;
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(program, args);
        // Waits at most two minutes. The result is also false when the program could not be
        // started.
        const bool finished = process.waitForFinished(120000);
        if (out)
            *out = process.readAllStandardOutput();
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString()
                          << " failed: " << process.readAllStandardError().toStdString();
            return false;
        }
        return true;
    }
    QString file(const char* name) const { return QString::fromStdWString(path(name)); }

    // A noisy picture with a soft alpha ramp, 37 x 23 so that neither
    // strips nor tiles divide it evenly.
    void makeSource()
    {
        // The second gradient becomes the alpha channel, from opaque down to about 0x20. Depth 16
        // keeps detail below 8 bits, so the 16-bit cases have something to round.
        ASSERT_TRUE(run(test::kImConvert, {"-size", "37x23", "gradient:#ff2040-#2060ff", "-attenuate", "0.6",
                                           "+noise", "Uniform", "(", "-size", "37x23", "gradient:#ffffff-#202020",
                                           ")", "-alpha", "off", "-compose", "CopyOpacity", "-composite",
                                           "-depth", "16", file("source.png")}));
    }
};

struct TTiffCase {
    const char* name;
    const char* convertArgs; // ImageMagick options between source and target
    const char* tiffcpArgs;  // when set, tiffcp then rewrites the file with these
    // Expected from readTiff, and it also decides which image is compared: 1 is image1, 8 is
    // image8, 24 and 32 are image32. Palette and CMYK files count as 24, grey with alpha as 32.
    int bitsPerPixel;
    // ImageMagick drops the fraction of 16-bit samples, we round them; CMYK
    // goes through its own arithmetic.
    int tolerance;
};

// Cuts at spaces, so an option in the case table cannot contain one itself. Doubled or trailing
// spaces add no empty arguments.
QStringList split(const char* args) { return QString::fromLatin1(args).split(' ', Qt::SkipEmptyParts); }

TEST_F(TiffInterop, OurPixelsAreImageMagicksDecoding)
{
    makeSource();
    // The sizes leave partial blocks at the edges: strips of 5 rows end with one of 3, and tiles
    // of 16 need 3 across and 2 down, padded on the right and at the bottom.
    const TTiffCase cases[] = {
        {"RGB, none, little-endian", "-alpha off -type TrueColor -depth 8 -compress None -endian LSB", nullptr, 24, 0},
        {"RGB, LZW, big-endian, strips of 5", "-alpha off -type TrueColor -depth 8 -compress LZW -endian MSB "
                                              "-define tiff:rows-per-strip=5", nullptr, 24, 0},
        {"RGB 16-bit, Deflate", "-alpha off -type TrueColor -depth 16 -compress Zip", nullptr, 24, 1},
        {"RGBA, PackBits", "-type TrueColorAlpha -depth 8 -compress RLE", nullptr, 32, 0},
        {"RGBA 16-bit, LZW, predictor", "-type TrueColorAlpha -depth 16 -compress LZW -define tiff:predictor=2",
         nullptr, 32, 1},
        {"grey, LZW, predictor", "-alpha off -type Grayscale -depth 8 -compress LZW -define tiff:predictor=2",
         nullptr, 8, 0},
        {"grey 16-bit, big-endian", "-alpha off -type Grayscale -depth 16 -endian MSB -compress None", nullptr, 8,
         1},
        {"grey and alpha", "-type GrayscaleAlpha -depth 8 -compress Zip", nullptr, 32, 0},
        {"palette, LZW", "-alpha off -type Palette -depth 8 -colors 200 -compress LZW", nullptr, 24, 0},
        {"bilevel", "-alpha off -type Bilevel -depth 1 -compress None", nullptr, 1, 0},
        {"CMYK, LZW", "-alpha off -colorspace CMYK -depth 8 -compress LZW", nullptr, 24, 1},
        {"tiles of 16, Deflate", "-alpha off -type TrueColor -depth 8 -define tiff:tile-geometry=16x16 -compress Zip",
         nullptr, 24, 0},
        {"tiffcp: tiles, LZW with predictor, big-endian", "-alpha off -type TrueColor -depth 8 -compress None",
         "-B -c lzw:2 -t -w 16 -l 16", 24, 0},
        {"tiffcp: PackBits strips of 3, little-endian", "-type TrueColorAlpha -depth 8 -compress None",
         "-L -c packbits -r 3", 32, 0},
        {"tiffcp: 16-bit Deflate with predictor, big-endian", "-alpha off -type TrueColor -depth 16 "
                                                              "-compress None", "-B -c zip:2 -r 7", 24, 1},
    };
    for (const TTiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList args{file("source.png")};
        args << split(c.convertArgs) << file("made.tif");
        ASSERT_TRUE(run(test::kImConvert, args));
        QString tiff = file("made.tif");
        // tiffcp reads the uncompressed file and writes a second one, so here libtiff's encoder is
        // tested instead of ImageMagick's.
        if (c.tiffcpArgs) {
            ASSERT_TRUE(run(kTiffcp, QStringList(split(c.tiffcpArgs)) << tiff << file("copied.tif")));
            tiff = file("copied.tif");
        }
        CImage32 image32;
        CImage8 image8;
        CImage1 image1;
        int dpi = 600;
        // No valid depth, so a value left untouched fails the comparison below.
        int bits = -1;
        TTiffError error = kTiffOk;
        ASSERT_TRUE(readTiff(&image32, &image8, &image1, dpi, bits, tiff.toStdWString(), nullptr, &error))
            << "error " << error;
        ASSERT_EQ(bits, c.bitsPerPixel);

        QByteArray expected;
        const bool grey = bits <= 8;
        // Decodes the TIFF itself, not source.png, so colours lost in making a palette or bilevel
        // file do not count as errors. Files without alpha are read as rgba too; their alpha comes
        // out as 255, and ours has to match.
        ASSERT_TRUE(run(test::kImConvert, {tiff, "-depth", "8", grey ? "gray:-" : "rgba:-"}, &expected));
        const int channels = grey ? 1 : 4;
        // The raw formats have no header, so the size is exactly 851 pixels times the channels.
        ASSERT_EQ(expected.size(), 37 * 23 * channels);
        int worst = 0;
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                // The bytes are read as unsigned; as signed char, 200 would turn into -56.
                const uint8_t* e = reinterpret_cast<const uint8_t*>(expected.constData()) + (y * 37 + x) * channels;
                if (bits == 1) {
                    // In the 1-bit image 1 is black, the reverse of ImageMagick's 0.
                    ASSERT_EQ(image1.getPixel(x, y), e[0] == 0 ? 1 : 0) << x << "," << y;
                } else if (bits == 8) {
                    // The 8-bit image is inverted as well: a grey of 200 from ImageMagick is
                    // stored as 55.
                    worst = std::max(worst, std::abs(int(image8.getPixel(x, y)) - (255 - e[0])));
                } else {
                    const uint32_t p = image32.getPixel(x, y);
                    // Takes the 0xAARRGGBB pixel apart in the tool's order R, G, B, A: 0x80FF4020
                    // becomes 255, 64, 32, 128.
                    const int ours[4] = {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), int(p >> 24)};
                    for (int k = 0; k < 4; ++k)
                        worst = std::max(worst, std::abs(ours[k] - e[k]));
                }
            }
        // The largest difference in a single channel decides, so many small errors do not add up.
        // The bilevel case was compared exactly above and leaves this at 0.
        EXPECT_LE(worst, c.tolerance);
    }
}

// Flat areas make LZW strings thousands of bytes long and fill the string
// table until the writer clears it; a noisy band keeps them short. One strip
// per file, so the whole table's life runs through one decoding.
TEST_F(TiffInterop, LongLzwStringsAndTableClearsDecodeAsTheToolDoes)
{
    // These have to agree with the sizes written in the tool arguments, including rows-per-strip,
    // which keeps the picture in one strip.
    constexpr int kW = 400;
    constexpr int kH = 300;
    // The noisy band covers rows 200 to 289, so flat rows come before and after it and the decoder
    // has to pass from long strings to short ones and back.
    ASSERT_TRUE(run(test::kImConvert,
                    {"-size", "400x300", "xc:#3366cc", "-fill", "#ffcc00", "-draw", "rectangle 50,40 350,120", "(",
                     "-size", "400x90", "gradient:#ff0000-#00ff00", "-attenuate", "0.4", "+noise", "Uniform", ")",
                     "-geometry", "+0+200", "-composite", "-alpha", "off", "-depth", "8", file("flat.png")}));
    // 1 stores the samples as they are, 2 the differences to the pixel on the left, which turns
    // flat areas into runs of zeros.
    for (const char* predictor : {"1", "2"}) {
        SCOPED_TRACE(predictor);
        ASSERT_TRUE(run(test::kImConvert, {file("flat.png"), "-type", "TrueColor", "-compress", "LZW", "-define",
                                           QStringLiteral("tiff:predictor=%1").arg(predictor), "-define",
                                           "tiff:rows-per-strip=300", file("flat.tif")}));
        CImage32 image;
        int dpi = 600;
        int bits = 0;
        TTiffError error = kTiffOk;
        // The file is 24-bit colour, so no 8-bit or 1-bit image is passed.
        ASSERT_TRUE(readTiff(&image, nullptr, nullptr, dpi, bits, path("flat.tif"), nullptr, &error))
            << "error " << error;
        QByteArray expected;
        ASSERT_TRUE(run(test::kImConvert, {file("flat.tif"), "-depth", "8", "rgb:-"}, &expected));
        ASSERT_EQ(expected.size(), kW * kH * 3);
        int mismatches = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint8_t* e = reinterpret_cast<const uint8_t*>(expected.constData()) + (y * kW + x) * 3;
                // The file has no alpha, so our pixel has to be opaque: the background 33 66 cc
                // reads as 0xFF3366CC. Mismatches are counted to give one failure instead of up to
                // 120000.
                if (image.getPixel(x, y) != (0xFF000000u | uint32_t(e[0]) << 16 | uint32_t(e[1]) << 8 | e[2]))
                    ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(TiffInterop, TheResolutionBecomesTheDpi)
{
    makeSource();
    // 100 pixels per centimetre times 2.54 is 254 dpi; a density in inches is taken as it is.
    const std::pair<const char*, int> cases[] = {{"-units PixelsPerInch -density 300", 300},
                                                 {"-units PixelsPerCentimeter -density 100", 254}};
    for (const auto& [options, dpi] : cases) {
        QStringList args{file("source.png"), "-alpha", "off", "-type", "TrueColor"};
        args << split(options) << file("dpi.tif");
        ASSERT_TRUE(run(test::kImConvert, args));
        CImage32 image;
        // Differs from both expected values, so a resolution that was not read fails the test.
        int read = 600;
        int bits = 0;
        ASSERT_TRUE(readTiff(&image, nullptr, nullptr, read, bits, path("dpi.tif")));
        EXPECT_EQ(read, dpi) << options;
    }
}

} // namespace
