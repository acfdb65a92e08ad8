/*
 * Compares the numeric helpers with fixed results at their edges: zero resolutions, half values,
 * INT_MIN and INT_MAX, empty lists and zero divisors. The unit, angle, integer and hash cases are
 * plain calls, several of them driven by a table. The display profile tests instead depend on the
 * HOME variable and on one stored profile name, both process-wide. Their fixture points HOME at a
 * temporary folder before a test body runs and puts both values back afterwards.
 */
#include "core/numeric.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

TEST(NumericUnits, ConversionsAtDocumentResolutions)
{
    EXPECT_EQ(vemo::cmToPixel(2.54, 100), 100);
    EXPECT_EQ(vemo::inchToPixel(1.5, 350), 525);
    EXPECT_EQ(vemo::inchToPixel(-1.5, 350), -525); // truncated toward zero
    EXPECT_DOUBLE_EQ(vemo::mmToPixelF(25.4, 600), 600.0);
    EXPECT_DOUBLE_EQ(vemo::pixelToInch(700, 350), 2.0);
    EXPECT_DOUBLE_EQ(vemo::pixelToMm(600, 600), 25.4);
    // A resolution of 0 gives 0.0 instead of dividing by zero, so the result stays finite.
    EXPECT_DOUBLE_EQ(vemo::pixelToCm(100, 0), 0.0);
    EXPECT_DOUBLE_EQ(vemo::pixelToInch(100, 0), 0.0);
    EXPECT_DOUBLE_EQ(vemo::pixelToMm(100, 0), 0.0);
}

TEST(NumericUnits, BmpResolutionFields)
{
    // The exact value is 72 / 0.0254 = 2834.65, rounded to 2835; going back, 2835 * 0.0254 =
    // 72.009 gives 72. Truncating both ways would give 2834 and then 71.
    EXPECT_EQ(vemo::dpiToPixelsPerMeter(72), 2835);
    EXPECT_EQ(vemo::dpiToPixelsPerMeter(350), 13780);
    EXPECT_EQ(vemo::pixelsPerMeterToDpi(2835), 72);
    EXPECT_EQ(vemo::pixelsPerMeterToDpi(13780), 350);
    // A hostile header value saturates instead of overflowing.
    EXPECT_EQ(vemo::dpiToPixelsPerMeter(INT_MAX), INT_MAX);
    EXPECT_EQ(vemo::pixelsPerMeterToDpi(0), 0);
}

TEST(NumericUnits, SaturatingConversions)
{
    EXPECT_EQ(vemo::saturateTrunc(1e300), INT_MAX);
    EXPECT_EQ(vemo::saturateTrunc(-1e300), INT_MIN);
    // NaN fails every ordered comparison with the int limits, so it needs an answer of its own,
    // which is 0.
    EXPECT_EQ(vemo::saturateTrunc(std::nan("")), 0);
    EXPECT_EQ(vemo::saturateRound(2.5), 3);
    EXPECT_EQ(vemo::saturateRound(-2.5), -3);
    EXPECT_EQ(vemo::inchToPixel(1e12, 350), INT_MAX);
}

TEST(NumericPercent, RoundTripsAndClamps)
{
    // 128 * 100 / 255 is 50.2 and gives 50, while 50% of 255 is 127.5 and gives 128, so this pair
    // survives the round trip. Inputs outside the range end at the nearest limit.
    EXPECT_EQ(vemo::byteToPercent(128), 50);
    EXPECT_EQ(vemo::byteToPercent(255), 100);
    EXPECT_EQ(vemo::byteToPercent(0), 0);
    EXPECT_EQ(vemo::byteToPercent(300), 100);
    EXPECT_EQ(vemo::byteToPercent(-5), 0);
    EXPECT_EQ(vemo::percentToByte(50), 128);
    EXPECT_EQ(vemo::percentToByte(100), 255);
    EXPECT_EQ(vemo::percentToByte(150), 255);
    EXPECT_EQ(vemo::percentToByte(-1), 0);
}

TEST(NumericAngles, ConversionsAndSafeAtan2)
{
    EXPECT_DOUBLE_EQ(vemo::degToRad(180), vemo::kPi);
    EXPECT_DOUBLE_EQ(vemo::radToDeg(vemo::kPi / 2), 90.0);
    EXPECT_DOUBLE_EQ(vemo::sectorAngle(1, 4), vemo::kPi / 2);
    EXPECT_DOUBLE_EQ(vemo::sectorAngle(3, 0), 0.0);
    EXPECT_DOUBLE_EQ(vemo::safeAtan2(1, 0), vemo::kPi / 2);
    EXPECT_DOUBLE_EQ(vemo::safeAtan2(-2, 0), -vemo::kPi / 2);
    EXPECT_DOUBLE_EQ(vemo::safeAtan2(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(vemo::safeAtan2(1, -1), 3 * vemo::kPi / 4);
}

TEST(NumericIntegers, PositiveMod)
{
    struct Case {
        int a, n, expected;
    };
    // C++ remainders take the sign of the dividend: INT_MIN % 3 is -2, and the expected result is
    // -2 + 3 = 1. A divisor of zero or below yields 0.
    const Case cases[] = {
        {-1, 128, 127}, {-128, 128, 0}, {130, 128, 2}, {0, 7, 0},
        {INT_MIN, 128, 0}, {INT_MIN, 3, 1}, {5, 0, 0}, {5, -3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::positiveMod(c.a, c.n), c.expected) << c.a << " mod " << c.n;
}

TEST(NumericIntegers, BitTests)
{
    // Zero counts as true although it has no bit set, so a caller that needs a real power of two
    // must exclude 0 itself.
    EXPECT_TRUE(vemo::hasSingleBit(0));
    EXPECT_TRUE(vemo::hasSingleBit(1));
    EXPECT_TRUE(vemo::hasSingleBit(64));
    EXPECT_TRUE(vemo::hasSingleBit(0x80000000u));
    EXPECT_FALSE(vemo::hasSingleBit(3));
    EXPECT_TRUE(vemo::isMultipleOf128(-256));
    EXPECT_TRUE(vemo::isMultipleOf128(0));
    EXPECT_FALSE(vemo::isMultipleOf128(-1));
    EXPECT_TRUE(vemo::isTileAligned(128, -384));
    EXPECT_FALSE(vemo::isTileAligned(128, 1));
}

TEST(NumericIntegers, RowStrides)
{
    struct Case {
        int bits, stride, pad;
    };
    // Rows are padded to 32 bits, with the stride in bytes and the padding in bits: three 24-bit
    // pixels take 72 bits, rounded up to 96, so stride 12 and pad 24. Zero and negative widths
    // replace the -1 markers with 0.
    const Case dib[] = {{1, 4, 31}, {24 * 3, 12, 24}, {32, 4, 0}, {33, 8, 31}, {0, 0, 0}, {-8, 0, 0}};
    for (const Case& c : dib) {
        int stride = -1, pad = -1;
        vemo::dibRowStride(c.bits, stride, pad);
        EXPECT_EQ(stride, c.stride) << c.bits;
        EXPECT_EQ(pad, c.pad) << c.bits;
    }
    const Case rows16[] = {{1, 2, 15}, {16, 2, 0}, {17, 4, 15}, {24, 4, 8}};
    for (const Case& c : rows16) {
        int stride = -1, pad = -1;
        vemo::rowStride16(c.bits, stride, pad);
        EXPECT_EQ(stride, c.stride) << c.bits;
        EXPECT_EQ(pad, c.pad) << c.bits;
    }
    int stride = 0, pad = 0;
    vemo::dibRowStride(INT_MAX, stride, pad); // no overflow in the rounding
    // INT_MAX rounds up to 2^31 bits, one more than an int can hold; divided by 8 that is
    // 268435456 bytes.
    EXPECT_EQ(stride, 268435456);
    EXPECT_EQ(pad, 1);
}

TEST(NumericIntegers, WordsAndDwords)
{
    EXPECT_EQ(vemo::makeWord(0x34, 0x12), 0x1234);
    EXPECT_EQ(vemo::makeDword(0x78, 0x56, 0x34, 0x12), 0x12345678u);
    EXPECT_EQ(vemo::makeDword(0xff, 0xff, 0xff, 0xff), 0xffffffffu);
}

TEST(NumericIntegers, WeightedIndex)
{
    const std::vector<int> w = {0, 3, 1};
    // The weights sum to 4, and the value modulo 4 is matched against running totals: 0 to 2 fall
    // to index 1 and 3 falls to index 2. Index 0 has weight 0 and is not reached.
    EXPECT_EQ(vemo::weightedIndex(w, 0), 1);
    EXPECT_EQ(vemo::weightedIndex(w, 1), 1);
    EXPECT_EQ(vemo::weightedIndex(w, 2), 1);
    EXPECT_EQ(vemo::weightedIndex(w, 3), 2);
    EXPECT_EQ(vemo::weightedIndex(w, 4), 1); // wraps by the sum
    EXPECT_EQ(vemo::weightedIndex(w, 0xffffffffu), 2); // 4294967295 mod 4 = 3
    EXPECT_EQ(vemo::weightedIndex({}, 7), 0);
    EXPECT_EQ(vemo::weightedIndex({0, 0}, 7), 0);
    // Sums past 32 bits do not wrap.
    EXPECT_EQ(vemo::weightedIndex({INT_MAX, INT_MAX, 5}, 0x80000000u), 1);
    // The sum is 4294967299, and index 2 begins at 4294967294, which is 0xfffffffe. A 32-bit sum
    // would wrap to 3 and pick index 0 here.
    EXPECT_EQ(vemo::weightedIndex({INT_MAX, INT_MAX, 5}, 0xfffffffeu), 2);
    // Negative weights are never chosen.
    EXPECT_EQ(vemo::weightedIndex({-5, 2}, 0), 1);
}

TEST(NumericHash, PublishedMurmurVectors)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint32_t seed;
        uint32_t expected;
    };
    auto text = [](const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); };
    // The lengths cover whole four-byte blocks and every leftover size: 3, 2 and 1 bytes alone,
    // then 13 and 43 bytes, which leave 1 and 3 after full blocks.
    const Case cases[] = {
        {{}, 0, 0},
        {{}, 1, 0x514E28B7u},
        {{}, 0xffffffffu, 0x81F16F39u},
        {{0xff, 0xff, 0xff, 0xff}, 0, 0x76293B50u},
        {{0x21, 0x43, 0x65, 0x87}, 0, 0xF55B516Bu},
        {{0x21, 0x43, 0x65, 0x87}, 0x5082EDEEu, 0x2362F9DEu},
        {{0x21, 0x43, 0x65}, 0, 0x7E4A8634u},
        {{0x21, 0x43}, 0, 0xA0F7B07Au},
        {{0x21}, 0, 0x72661CF4u},
        {{0, 0, 0, 0}, 0, 0x2362F9DEu},
        {text("Hello, world!"), 1234, 0xFAF6CDB3u},
        {text("The quick brown fox jumps over the lazy dog"), 0x9747b28cu, 0x2FA826CDu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::murmurHash3(c.bytes.data(), c.bytes.size(), c.seed), c.expected)
            << c.bytes.size() << " bytes, seed " << c.seed;
}

TEST(NumericHash, ValueHashesUseLittleEndianBytes)
{
    const uint8_t le[4] = {0x21, 0x43, 0x65, 0x87};
    EXPECT_EQ(vemo::hashU32(0x87654321u), 0xF55B516Bu);
    EXPECT_EQ(vemo::hashU32Seed(0x87654321u, 0x5082EDEEu), 0x2362F9DEu);
    EXPECT_EQ(vemo::hashU32(0x87654321u), vemo::murmurHash3(le, 4, 0));
    EXPECT_EQ(vemo::hashInt31(0x87654321u), int(0xF55B516Bu & 0x7fffffffu));
    EXPECT_EQ(vemo::hashInt(0x87654321u, 0x5082EDEEu), 0x2362F9DE);
    // Dividing by 2^32 - 1 puts the largest hash exactly at 1.0, so the range is closed at both
    // ends.
    EXPECT_DOUBLE_EQ(vemo::hashUnit(0x87654321u), 0xF55B516Bu / 4294967295.0);
    for (uint32_t v = 0; v < 1000; ++v) {
        EXPECT_GE(vemo::hashInt(v, 77), 0);
        double u = vemo::hashUnitSeed(v, 77);
        EXPECT_GE(u, 0.0);
        EXPECT_LE(u, 1.0);
    }
}

TEST(NumericLanguage, Codes)
{
    const char* expected[] = {"en", "ja", "zh_Hans", "zh_Hant", "ko", "pt", "es",
                              "de", "fr", "ru", "hi",      "bn",      "pl", "ja"};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(vemo::languageCode(i), expected[i]) << i;
    EXPECT_EQ(vemo::languageCode(14), "");
    EXPECT_EQ(vemo::languageCode(-1), "");
    EXPECT_EQ(vemo::languageCode(INT_MIN), "");
}

// Points HOME at a temporary folder for one test.
class NumericDisplayProfile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toLocal8Bit());
        m_oldName = vemo::displayProfileName();
    }
    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        vemo::setDisplayProfileName(m_oldName);
    }
    void touch(const QString& relative)
    {
        const QString path = m_home.path() + "/" + relative;
        // Opening a file for writing does not create its parent folders, so they are made first.
        // The file stays empty, so the search has only its name to go by.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir m_home;
    QByteArray m_oldHome;
    std::wstring m_oldName;
};

TEST_F(NumericDisplayProfile, NameIsStoredAndCopied)
{
    vemo::setDisplayProfileName(L"/x/monitor.icc");
    EXPECT_EQ(vemo::displayProfileName(), L"/x/monitor.icc");
    vemo::setDisplayProfileName(L"");
    EXPECT_TRUE(vemo::displayProfileName().empty());
}

TEST_F(NumericDisplayProfile, FirstProfileOfTheUserFolderWins)
{
    touch(".local/share/icc/notes.txt");
    touch(".local/share/icc/b-monitor.icc");
    // The upper-case suffix must match too, and this file wins over b-monitor.icc by name although
    // it is created later.
    touch(".local/share/icc/A-monitor.ICM");
    touch(".color/icc/0-older.icc"); // a later folder
    vemo::setDisplayProfileName(L"");
    vemo::enumDisplayProfiles();
    // Folder order outranks name order: 0-older.icc would sort first but sits in the later folder.
    const QString expected = QDir(m_home.path()).absoluteFilePath(".local/share/icc/A-monitor.ICM");
    EXPECT_EQ(vemo::displayProfileName(), expected.toStdWString());
}

TEST_F(NumericDisplayProfile, SecondUserFolderIsSearchedNext)
{
    // A folder that exists but holds no profile must not end the search.
    touch(".local/share/icc/readme.txt");
    touch(".color/icc/screen.icc");
    vemo::setDisplayProfileName(L"");
    vemo::enumDisplayProfiles();
    const QString expected = QDir(m_home.path()).absoluteFilePath(".color/icc/screen.icc");
    EXPECT_EQ(vemo::displayProfileName(), expected.toStdWString());
}

} // namespace
