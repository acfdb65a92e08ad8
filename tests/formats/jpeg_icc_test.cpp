// ICC profiles embedded in JPEG files: pieces joined in sequence order, a
// file made by ImageMagick, and damaged files that change nothing.
#include "color/color_manager.h"
#include "formats/jpeg_icc_profile.h"
#include "formats/png/apng_writer.h"
#include "formats/png/png_icc_profile.h"
#include "image/image32.h"

#include "support/outside_tool.h"
#include "support/srgb_profile.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <string>
#include <vector>

using namespace vemo;

namespace {

// Builds one JPEG segment. The length is stored high byte first and counts its own two bytes but
// not the marker: the body JFIF gives n = 6, so FF E0 00 06 and then the text. A body over 65533
// bytes would not fit the two length bytes.
std::string segment(int marker, const std::string& body)
{
    const size_t n = body.size() + 2;
    return std::string{char(0xFF), char(marker), char(n >> 8), char(n & 0xFF)} + body;
}

// Builds one APP2 piece of a profile. The explicit length of 12 keeps the zero that ends the
// signature, which a plain C string would drop. Sequence numbers start at 1, and each piece
// repeats the total count.
std::string icc(int sequence, int count, const std::string& data)
{
    return segment(0xE2, std::string("ICC_PROFILE\0", 12) + char(sequence) + char(count) + data);
}

// SOI has no length field, so it is written out here and not made by segment.
const std::string kSoi("\xFF\xD8", 2);
// A start-of-scan segment, two bytes of scan data and the end-of-image marker. Header segments
// must come before it.
const std::string kScan = segment(0xDA, std::string(10, '\0')) + std::string("\x12\x34\xFF\xD9", 4);

class JpegIcc : public TempFolderTest {
protected:
    // Returns the full path so that a test can write a file and pass it to the reader in one
    // expression.
    std::wstring write(const char* name, const std::string& bytes)
    {
        writeAll(path(name), QByteArray::fromStdString(bytes));
        return path(name);
    }
};

TEST_F(JpegIcc, PiecesAreJoinedInSequenceOrderAndOtherSegmentsSkipped)
{
    const std::vector<uint8_t> profile = test::srgbProfileBytes();
    const std::string p(profile.begin(), profile.end());
    const size_t a = p.size() / 3, b = 2 * p.size() / 3;
    // The pieces stand in the order 3, 1, 2, so joining them as found would give the wrong bytes.
    // The FPXR segment shares the marker E2 but lacks the ICC signature. The piece after the scan
    // claims a count of 9, which would clash with 3 if the reader went on past the scan.
    const std::string file = kSoi + segment(0xE0, "JFIF") + icc(3, 3, p.substr(b)) + segment(0xE2, "FPXR data")
                             + icc(1, 3, p.substr(0, a)) + segment(0xE1, "Exif") + icc(2, 3, p.substr(a, b - a))
                             + kScan + icc(9, 9, "after the scan");
    std::vector<uint8_t> read;
    ASSERT_TRUE(readJpegIccProfile(write("pieces.jpg", file), read));
    EXPECT_EQ(read, profile);

    CColorManager manager;
    loadJpegIccProfile(manager, path("pieces.jpg"));
    EXPECT_TRUE(manager.isEnabled());
}

TEST_F(JpegIcc, DamagedFilesGiveNoProfileAndLeaveTheManagerAlone)
{
    const std::vector<uint8_t> profile = test::srgbProfileBytes();
    const std::string p(profile.begin(), profile.end());
    const std::string whole = kSoi + icc(1, 1, p) + kScan;
    // Each case damages one thing. A length of 1 cannot even cover its own two bytes, and half of
    // the whole file ends inside the only piece, after its header has promised more data.
    struct TCase {
        const char* name;
        std::string bytes;
    } const cases[] = {
        {"no start of image", icc(1, 1, p) + kScan},
        {"a length below two", kSoi + std::string("\xFF\xE2\x00\x01", 4) + p},
        {"a piece missing", kSoi + icc(1, 2, p) + kScan},
        {"a piece twice", kSoi + icc(1, 2, p) + icc(1, 2, p) + kScan},
        {"counts that differ", kSoi + icc(1, 2, p) + icc(2, 3, p) + kScan},
        {"sequence zero", kSoi + icc(0, 1, p) + kScan},
        {"cut inside the profile", whole.substr(0, whole.size() / 2)},
        {"no profile", kSoi + segment(0xE0, "JFIF") + kScan},
        {"empty", std::string()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> read;
        // This overload takes a pointer and a size, so the empty case passes a size of 0. A
        // refused file must also leave no partial profile in read.
        EXPECT_FALSE(readJpegIccProfile(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), read));
        EXPECT_TRUE(read.empty());
        // A new manager for each case, so a profile taken from one file could not be blamed on the
        // next.
        CColorManager manager;
        loadJpegIccProfile(manager, write("bad.jpg", c.bytes));
        EXPECT_FALSE(manager.isEnabled());
    }
}

// A CMYK file's profile describes its inks, not the RGB pixels the reader
// makes of it: it goes to the CMYK slot, and a PNG saved afterwards carries
// no profile rather than one other readers reject.
TEST_F(JpegIcc, ACmykProfileGoesToTheCmykSlotAndNeverIntoAPng)
{
    // A missing profile fails the test and does not skip it, so the package is a requirement of
    // the test machine.
    QFile gs(QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc"));
    ASSERT_TRUE(gs.open(QIODevice::ReadOnly)) << "tools/install-deps installs libgs-common";
    const QByteArray cmyk = gs.readAll();
    const std::string p(cmyk.constData(), size_t(cmyk.size()));
    // The profile is larger than one segment holds.
    constexpr size_t kPiece = 60000;
    // Division rounded up: 130000 bytes give (130000 + 59999) / 60000 = 3 pieces, the last of
    // 10000. A full piece with its 14 signature and counter bytes stays below the segment limit of
    // 65535.
    const int count = int((p.size() + kPiece - 1) / kPiece);
    std::string file = kSoi;
    for (int i = 0; i < count; ++i)
        file += icc(i + 1, count, p.substr(size_t(i) * kPiece, kPiece));
    CColorManager manager;
    loadJpegIccProfile(manager, write("print.jpg", file + kScan));
    EXPECT_FALSE(manager.hasRgbProfile());
    EXPECT_TRUE(manager.rgbProfileData().empty());
    EXPECT_EQ(manager.cmykProfileData(), std::vector<uint8_t>(p.begin(), p.end()));

    CImage32 picture(2, 2);
    picture.fill(0xFF336699u);
    // The manager is handed over while it holds only the CMYK profile, so the writer has the
    // chance to embed it.
    ASSERT_TRUE(savePng(path("after.png"), picture, &manager));
    std::vector<uint8_t> embedded;
    EXPECT_EQ(readPngIccProfile(path("after.png"), embedded), kPngIccNone);
}

TEST_F(JpegIcc, AProfileEmbeddedByImageMagickIsFound)
{
    // An empty name means the tool cannot be used, and the test ends here.
    const QString convert = test::requireOutsideTool(test::kImConvert);
    if (convert.isEmpty())
        return;
    const std::vector<uint8_t> profile = test::srgbProfileBytes();
    writeAll(path("srgb.icc"), QByteArray(reinterpret_cast<const char*>(profile.data()), int(profile.size())));
    QProcess process;
    // The command names srgb.icc and made.jpg without a folder, so it must run inside the test's
    // own folder.
    process.setWorkingDirectory(m_dir.path());
    process.start(convert, {"-size", "8x8", "xc:#c04020", "-profile", "srgb.icc", "made.jpg"});
    // The wait is limited to 60 seconds, so a hung converter fails the test and does not block the
    // run.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    std::vector<uint8_t> read;
    ASSERT_TRUE(readJpegIccProfile(path("made.jpg"), read));
    EXPECT_EQ(read, profile);
}

} // namespace
