// Our PNG, APNG and ICO files against independent tools: pngcheck validates
// them, apngdis composes our animations to the frames our reader gives,
// ImageMagick identifies them, and PNGs that ImageMagick writes (every
// colour type it makes, interlaced ones included) read back as it reads them.
// The tools come with tools/install-deps; a missing tool fails the test.
#include "color/color_manager.h"
#include "formats/png/apng_writer.h"
#include "formats/png/ico_writer.h"
#include "formats/png/png_encoder.h"
#include "formats/png/png_icc_profile.h"
#include "formats/png/png_image_loader.h"
#include "formats/png/png_reader.h"
#include "image/image32.h"
#include "image/image64.h"
#include "image/image8.h"

#include "support/outside_tool.h"
#include "support/srgb_profile.h"
#include "support/temp_folder.h"
#include "support/unity_id.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

class PngInterop : public TempFolderTest {
protected:
    // Runs the tool in the test's folder; a tool that is missing or does not
    // start fails the test rather than skipping it.
    bool run(const test::TOutsideTool& tool, const QStringList& args, QByteArray* out = nullptr)
    {
        const QString program = test::requireOutsideTool(tool);
        if (program.isEmpty())
            return false;
        QProcess process;
        process.setWorkingDirectory(m_dir.path());
        process.start(program, args);
        if (!process.waitForStarted(30000)) {
            ADD_FAILURE() << program.toStdString() << " did not start";
            return false;
        }
        process.closeWriteChannel();
        const bool finished = process.waitForFinished(120000);
        const QByteArray stdoutBytes = process.readAllStandardOutput();
        if (out)
            *out = stdoutBytes;
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            ADD_FAILURE() << program.toStdString() << " " << args.join(' ').toStdString()
                          << " failed: " << process.readAllStandardError().toStdString()
                          << stdoutBytes.toStdString();
            return false;
        }
        return true;
    }
    QString file(const char* name) const { return QString::fromStdWString(path(name)); }
};

uint32_t next(uint32_t& s)
{
    s = s * 1664525u + 1013904223u;
    return s;
}

// Noise whose alpha is 0 or 255, so that every blend is exact.
CImage32 noiseFrame(int w, int h, uint32_t seed, bool transparentHoles)
{
    CImage32 im(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = next(seed);
            const bool hole = transparentHoles && (v >> 29) == 0;
            im.setPixel(x, y, hole ? 0u : (0xFF000000u | (v & 0xFFFFFF)));
        }
    return im;
}

// A twelve-frame animation with every dispose and blend operation.
bool writeAnimation(const std::wstring& p)
{
    CApngWriter writer;
    if (!writer.open(p, 24, 2))
        return false;
    bool ok = writer.addFrame(noiseFrame(48, 40, 1, false), 2);
    for (int i = 1; i < 12 && ok; ++i) {
        const TRect rect(i * 3, i * 2, 48 - i * 3 - (i % 4), 40 - i * 2 - (i % 3));
        const TApngFrameOps ops{uint8_t(i % 3), uint8_t((i / 3) % 2)};
        ok = writer.writeFrame(noiseFrame(48, 40, uint32_t(i + 1), true), rect, i, ops);
    }
    return writer.finish() && ok;
}

} // namespace

TEST_F(PngInterop, PngcheckAcceptsOurFiles)
{
    CImage32 rgba = noiseFrame(40, 30, 3, true);
    CImage64 wide(33, 17);
    CImage8 grey(33, 17);
    uint32_t s = 9;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 33; ++x) {
            wide.setPixel(x, y, uint64_t(next(s)) << 32 | next(s));
            grey.setPixel(x, y, int(next(s) >> 24));
        }
    CColorManager profiles;
    const std::vector<uint8_t> icc = test::srgbProfileBytes();
    ASSERT_TRUE(profiles.setRgbProfileData(icc.data(), icc.size()));
    ASSERT_TRUE(savePng(path("rgba.png"), rgba));
    ASSERT_TRUE(savePng(path("wide.png"), wide, &profiles));
    ASSERT_TRUE(savePng(path("grey.png"), grey));
    ASSERT_TRUE(savePng(path("icc.png"), rgba, &profiles));
    ASSERT_TRUE(savePng(path("tiny.png"), CImage32(1, 1)));
    ASSERT_TRUE(savePng(path("rgb.png"), TPngOpaqueImage(rgba), &profiles, 300));
    ASSERT_TRUE(writeAnimation(path("anim.png")));
    const struct {
        const char* name;
        const char* kind; // pngcheck's words for the pixels
    } files[] = {{"rgba.png", "32-bit RGB+alpha"}, {"wide.png", "64-bit RGB+alpha"}, {"grey.png", "8-bit grayscale"},
                 {"icc.png", "32-bit RGB+alpha"},  {"tiny.png", "32-bit RGB+alpha"}, {"rgb.png", "24-bit RGB,"},
                 {"anim.png", "32-bit RGB+alpha"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        QByteArray out;
        ASSERT_TRUE(run(test::kPngcheck, {"-v", file(f.name)}, &out));
        EXPECT_TRUE(out.contains("No errors detected")) << out.toStdString();
        EXPECT_TRUE(out.contains(f.kind)) << out.toStdString();
    }
}

// The profile embedded in our PNG is the one ImageMagick takes out of it,
// byte for byte; a PNG ImageMagick embeds a profile in opens with that
// profile in the document, colour management on.
TEST_F(PngInterop, EmbeddedProfilesTravelBothWaysWithImageMagick)
{
    const std::vector<uint8_t> profile = test::wideGamutProfileBytes();
    ASSERT_FALSE(profile.empty());
    CColorManager ours;
    ASSERT_TRUE(ours.setRgbProfileData(profile.data(), profile.size()));
    ASSERT_TRUE(savePng(path("ours.png"), noiseFrame(12, 9, 5, true), &ours));
    ASSERT_TRUE(run(test::kImConvert, {file("ours.png"), file("taken.icc")}));
    EXPECT_EQ(readAll(path("taken.icc")),
              QByteArray(reinterpret_cast<const char*>(profile.data()), int(profile.size())));

    writeAll(path("wide.icc"), QByteArray(reinterpret_cast<const char*>(profile.data()), int(profile.size())));
    ASSERT_TRUE(run(test::kImConvert, {"-size", "8x8", "xc:#c04020", "-profile", file("wide.icc"), file("im.png")}));
    std::vector<uint8_t> read;
    ASSERT_EQ(readPngIccProfile(path("im.png"), read), kPngIccFound);
    EXPECT_EQ(read, profile);
    CColorManager opened;
    EXPECT_TRUE(loadPngIccProfile(opened, path("im.png")));
    EXPECT_EQ(opened.rgbProfileData(), profile);
    EXPECT_TRUE(opened.isEnabled()) << "the display transform from the profile is built";
}

TEST_F(PngInterop, ApngdisComposesOurFramesAsWeDo)
{
    ASSERT_TRUE(writeAnimation(path("anim.png")));
    ASSERT_TRUE(run(test::kApngdis, {file("anim.png"), "out"}));

    CPngReader reader;
    ASSERT_TRUE(reader.open(path("anim.png")));
    std::vector<CImage32> ours;
    std::vector<std::string> delays;
    for (bool more = true; more;) {
        CImage32 frame;
        bool isFrame = false;
        int index = 0, num = 0, den = 0;
        more = reader.readFrame(frame, isFrame, index, num, den);
        if (isFrame) {
            ours.push_back(frame);
            delays.push_back("delay=" + std::to_string(num) + "/" + std::to_string(den));
        }
    }
    ASSERT_EQ(reader.error(), kPngOk);
    ASSERT_EQ(ours.size(), 12u);

    // apngdis numbers its files from 1, padded to the width of the count.
    std::map<int, QString> pngs, texts;
    const QRegularExpression name("^out0*(\\d+)\\.(png|txt)$");
    for (const QString& f : QDir(m_dir.path()).entryList(QDir::Files)) {
        const QRegularExpressionMatch m = name.match(f);
        if (m.hasMatch())
            (m.captured(2) == "png" ? pngs : texts)[m.captured(1).toInt()] = f;
    }
    ASSERT_EQ(pngs.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(pngs.count(i + 1));
        CImage32 theirs;
        ASSERT_TRUE(loadPngImage(path(pngs[i + 1].toUtf8().constData()), theirs));
        ASSERT_EQ(theirs.width, ours[size_t(i)].width);
        ASSERT_EQ(theirs.height, ours[size_t(i)].height);
        for (int y = 0; y < theirs.height; ++y)
            for (int x = 0; x < theirs.width; ++x) {
                const uint32_t a = theirs.getPixel(x, y), b = ours[size_t(i)].getPixel(x, y);
                // Transparent pixels may differ in their colour only.
                if ((a >> 24) == 0 && (b >> 24) == 0)
                    continue;
                ASSERT_EQ(a, b) << x << "," << y;
            }
        const QByteArray text = readAll(path(texts[i + 1].toUtf8().constData()));
        EXPECT_TRUE(text.startsWith(QByteArray::fromStdString(delays[size_t(i)])))
            << text.toStdString() << " vs " << delays[size_t(i)];
    }
}

TEST_F(PngInterop, IdentifyReadsOurPngAndIco)
{
    ASSERT_TRUE(savePng(path("rgba.png"), noiseFrame(40, 30, 5, true)));
    ASSERT_TRUE(savePng(path("wide.png"), CImage64(21, 13)));
    ASSERT_TRUE(savePng(path("grey.png"), CImage8(21, 13)));
    ASSERT_TRUE(saveIco(path("icon.ico"), noiseFrame(48, 48, 6, true)));
    ASSERT_TRUE(saveIco(path("big.ico"), noiseFrame(256, 256, 7, false)));
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {{"rgba.png", "PNG 40 30 8"}, {"wide.png", "PNG 21 13 16"}, {"grey.png", "PNG 21 13 8"},
                 {"icon.ico", " 48 48 8"}, {"big.ico", " 256 256 8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out;
        ASSERT_TRUE(run(test::kImIdentify, {"-format", "%m %w %h %z\\n", file(c.name)}, &out));
        EXPECT_TRUE(out.contains(c.expected)) << out.toStdString();
    }
    QByteArray out;
    ASSERT_TRUE(run(test::kImIdentify, {"-format", "%[colorspace]\\n", file("grey.png")}, &out));
    EXPECT_TRUE(out.startsWith("Gray")) << out.toStdString();
}

// PNGs written by ImageMagick in every colour type it makes read back as
// ImageMagick itself reads them, at 16 and at 8 bits per channel.
TEST_F(PngInterop, ImageMagickPngsReadBackEqual)
{
    // The source: 16-bit noise with graded alpha.
    CImage64 source(37, 23);
    uint32_t s = 11;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            source.setPixel(x, y, CImage64::makeColor(next(s) >> 16, next(s) >> 16, next(s) >> 16,
                                                      uint32_t(x * 65535 / 36)));
    ASSERT_TRUE(savePng(path("base.png"), source));

    const struct {
        const char* args;
        const char* out;
        int colorType;
        int depth;
        int interlace;
    } variants[] = {
        {"", "PNG24:v.png", kPngRgb, 8, 0},
        {"", "PNG32:v.png", kPngRgba, 8, 0},
        {"", "PNG48:v.png", kPngRgb, 16, 0},
        {"", "PNG64:v.png", kPngRgba, 16, 0},
        {"", "PNG8:v.png", kPngPalette, 8, 0},
        {"-alpha off -colors 4 -define png:bit-depth=4 -define png:color-type=3", "PNG:v.png", kPngPalette, 4, 0},
        {"-alpha off -colorspace Gray -depth 8 -define png:color-type=0", "PNG:v.png", kPngGrey, 8, 0},
        {"-alpha off -colorspace Gray -depth 16 -define png:color-type=0", "PNG:v.png", kPngGrey, 16, 0},
        {"-alpha off -colorspace Gray -depth 2 -define png:color-type=0 -define png:bit-depth=2", "PNG:v.png", kPngGrey, 2, 0},
        {"-alpha off -colorspace Gray -threshold 50% -define png:bit-depth=1 -define png:color-type=0", "PNG:v.png", kPngGrey, 1, 0},
        {"-colorspace Gray -depth 8 -define png:color-type=4", "PNG:v.png", kPngGreyAlpha, 8, 0},
        {"-colorspace Gray -depth 16 -define png:color-type=4", "PNG:v.png", kPngGreyAlpha, 16, 0},
        {"-interlace PNG", "PNG32:v.png", kPngRgba, 8, 1},
        {"-interlace PNG", "PNG64:v.png", kPngRgba, 16, 1},
        {"-interlace PNG", "PNG8:v.png", kPngPalette, 8, 1},
        {"-quality 95", "PNG24:v.png", kPngRgb, 8, 0},
    };
    for (const auto& v : variants) {
        SCOPED_TRACE(std::string(v.args) + " " + v.out);
        QStringList args{file("base.png")};
        if (*v.args)
            args += QString::fromLatin1(v.args).split(' ');
        args += QString::fromLatin1(v.out);
        ASSERT_TRUE(run(test::kImConvert, args));

        CImage64 wide;
        CImage32 narrow;
        TPngLoadInfo info;
        ASSERT_TRUE(loadPngImage(path("v.png"), wide, &info)) << info.error;
        ASSERT_TRUE(loadPngImage(path("v.png"), narrow));
        EXPECT_EQ(info.header.colorType, v.colorType);
        EXPECT_EQ(info.header.bitDepth, v.depth);
        EXPECT_EQ(info.header.interlace, v.interlace);

        QByteArray raw16, raw8;
        ASSERT_TRUE(run(test::kImConvert, {file("v.png"), "-depth", "16", "-endian", "MSB", "RGBA:-"}, &raw16));
        ASSERT_TRUE(run(test::kImConvert, {file("v.png"), "-depth", "8", "RGBA:-"}, &raw8));
        ASSERT_EQ(raw16.size(), 37 * 23 * 8);
        ASSERT_EQ(raw8.size(), 37 * 23 * 4);
        const auto* p16 = reinterpret_cast<const uint8_t*>(raw16.constData());
        const auto* p8 = reinterpret_cast<const uint8_t*>(raw8.constData());
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                const size_t i = size_t(y) * 37 + size_t(x);
                auto c16 = [&](int k) { return uint32_t(p16[i * 8 + 2 * size_t(k)]) << 8 | p16[i * 8 + 2 * size_t(k) + 1]; };
                const uint64_t want64 = CImage64::makeColor(c16(2), c16(1), c16(0), c16(3));
                uint32_t want32 = uint32_t(p8[i * 4 + 3]) << 24 | uint32_t(p8[i * 4]) << 16
                                  | uint32_t(p8[i * 4 + 1]) << 8 | p8[i * 4 + 2];
                if (v.depth == 16) {
                    // ImageMagick truncates 16-bit samples to 8 bits; the
                    // reader rounds them. Both stay within one step.
                    auto r8 = [](uint32_t c) { return (c + 128) / 257; };
                    const uint32_t rounded = r8(CImage64::alphaOf(want64)) << 24
                                             | r8(CImage64::redOf(want64)) << 16
                                             | r8(CImage64::greenOf(want64)) << 8
                                             | r8(CImage64::blueOf(want64));
                    for (int k = 0; k < 32; k += 8)
                        ASSERT_LE(std::abs(int((rounded >> k) & 0xFF) - int((want32 >> k) & 0xFF)), 1);
                    want32 = rounded;
                }
                const uint64_t got64 = wide.getPixel(x, y);
                const uint32_t got32 = narrow.getPixel(x, y);
                if (CImage64::alphaOf(want64) == 0) {
                    // A colour under alpha 0 is not part of the picture.
                    ASSERT_EQ(CImage64::alphaOf(got64), 0u) << x << "," << y;
                    ASSERT_EQ(got32 >> 24, 0u);
                    continue;
                }
                ASSERT_EQ(got64, want64) << x << "," << y;
                ASSERT_EQ(got32, want32) << x << "," << y;
            }
    }
}

// A picture of soft bands, with noise in every fourth band and alpha
// varying along the rows, so that the deflater meets both long matches and
// bytes it cannot shorten.
CImage32 bigPicture(int w, int h, uint32_t seed)
{
    CImage32 im(w, h);
    EXPECT_EQ(im.width, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = ((y / 64) % 4 == 0) ? next(seed) : uint32_t(x * 7 + y * 3) * 0x010101u + seed;
            const uint32_t alpha = 0x80u + uint32_t(y * 127 / h);
            im.setPixel(x, y, alpha << 24 | (v & 0xFFFFFF));
        }
    return im;
}

// The SHA-256 of the picture as 8-bit RGBA bytes, as Pillow gives them.
std::string rgbaDigest(const CImage32& im)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray row(im.width * 4, '\0');
    for (int y = 0; y < im.height; ++y) {
        for (int x = 0; x < im.width; ++x) {
            const uint32_t p = im.getPixel(x, y);
            row[4 * x] = char(p >> 16);
            row[4 * x + 1] = char(p >> 8);
            row[4 * x + 2] = char(p);
            row[4 * x + 3] = char(p >> 24);
        }
        hash.addData(row);
    }
    return hash.result().toHex().toStdString();
}

// Frames of 8 MiB of filtered rows and more are deflated in pieces joined
// into one zlib stream. Python's zlib reads each frame's stream to its
// exact end, nothing after it, under the right Adler-32, and Pillow's
// pixels are the pictures written: two PNGs as Save As writes them, and an
// APNG of three such frames as the export writes it.
TEST_F(PngInterop, FramesOfManyMegabytesReadWholeInPythonsZlibAndPillow)
{
    const std::vector<CImage32> pictures = {bigPicture(2000, 1500, 1), bigPicture(4000, 3000, 2)};
    ASSERT_TRUE(savePng(path("small.png"), pictures[0]));
    ASSERT_TRUE(savePng(path("large.png"), pictures[1]));
    std::vector<CImage32> frames = {bigPicture(2000, 1500, 3), bigPicture(2000, 1500, 4),
                                    bigPicture(2000, 1500, 5)};
    {
        CApngWriter writer;
        ASSERT_TRUE(writer.open(path("anim.png"), 12, 0));
        for (const CImage32& f : frames)
            ASSERT_TRUE(writer.addFrame(f, 1));
        ASSERT_TRUE(writer.finish());
    }
    const QString checker = QStringLiteral(MARROWLARK_TEST_SOURCE "/formats/data/png_frames_check.py");
    struct TCase {
        const char* name;
        std::vector<const CImage32*> frames;
    };
    const TCase cases[] = {{"small.png", {&pictures[0]}},
                           {"large.png", {&pictures[1]}},
                           {"anim.png", {&frames[0], &frames[1], &frames[2]}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray out;
        ASSERT_TRUE(run(test::kPython3, {checker, file(c.name)}, &out));
        const QList<QByteArray> lines = out.trimmed().split('\n');
        ASSERT_EQ(size_t(lines.size()), c.frames.size()) << out.toStdString();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const CImage32& im = *c.frames[i];
            const std::string raw = "raw=" + std::to_string(int64_t(im.height) * (int64_t(im.width) * 4 + 1));
            const QString line = QString::fromUtf8(lines[int(i)]);
            ASSERT_TRUE(line.startsWith(QStringLiteral("frame %1 %2x%3 ").arg(i).arg(im.width).arg(im.height)))
                << line.toStdString();
            // Enough rows to be deflated in pieces.
            EXPECT_GE(int64_t(im.height) * (int64_t(im.width) * 4 + 1), int64_t(8) << 20);
            EXPECT_TRUE(line.contains(QString::fromStdString(" " + raw + " "))) << line.toStdString();
            EXPECT_TRUE(line.contains(QString::fromStdString(" rgba=" + rgbaDigest(im) + " ")))
                << line.toStdString();
        }
    }
}

// ffmpeg's reader counts our animation's frames and times each one by the
// delays we wrote.
TEST_F(PngInterop, FfprobeCountsFramesAndDelays)
{
    ASSERT_TRUE(writeAnimation(path("anim.png")));
    QByteArray out;
    ASSERT_TRUE(run(test::kFfprobe, {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                "stream=nb_read_frames", "-of", "csv=p=0", file("anim.png")},
                    &out));
    EXPECT_EQ(out.trimmed().toInt(), 12) << out.toStdString();

    ASSERT_TRUE(run(test::kFfprobe, {"-v", "error", "-select_streams", "v:0", "-show_entries", "frame=pts_time", "-of",
                                "csv=p=0", file("anim.png")},
                    &out));
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 12) << out.toStdString();
    // Frame 0 shows for 2/24 s, frame i for i/24 s.
    double start = 0;
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(lines[i].trimmed().toDouble(), start, 1e-4) << "frame " << i;
        start += (i == 0 ? 2 : i) / 24.0;
    }
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
