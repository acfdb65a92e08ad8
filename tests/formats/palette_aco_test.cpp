// Swatch files written by an independent writer (a few lines of Python that
// follow the published layout) read with the right colours and names; the
// program's own files read back the same; damaged files change nothing.
#include "formats/palette/aco_swatches.h"
#include "support/outside_tool.h"
#include "support/unity_id.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

using namespace vemo;

namespace {

// One swatch the fixture's files should yield. The position in the table matters, since the tests
// compare entry by entry in file order. Colours are 0xAARRGGBB, so 0xFFFF8000 is opaque with red
// FF, green 80 and blue 00.
struct TExpected {
    uint32_t color;
    const wchar_t* name;
    int tolerance; // per channel, for the converted spaces
};

// As the Python writer lists them, the unknown space left out.
const TExpected kExpected[] = {
    {0xFFFF8000u, L"Orange", 0},
    {0xFF00FF00u, L"Vert \u00e9meraude", 0},
    {0xFF00FFFFu, L"\u6731\u8272 cyan", 0},
    {0xFFFFFFFFu, L"Blanc", 0},
    {0xFF777777u, L"Grau 50", 1},
    {0xFFFF0000u, L"Rouge \U0001F3A8", 2},
    {0xFF7F7F7Fu, L"\u0421\u0435\u0440\u044b\u0439", 0},
    {0xFF000000u, L"Black", 0},
};

// Returns the largest difference in a single channel, not a sum: 0xFF777777 against 0xFF787675
// gives 2. Alpha counts as a channel too.
int channelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    // Shifts of 0, 8, 16 and 24 visit blue, green, red and alpha. Each byte is masked and made an
    // int before subtracting, so a negative difference cannot wrap.
    for (int s = 0; s < 32; s += 8)
        worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    return worst;
}

// A file that cannot be opened gives the same empty array as a file without bytes.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool parseBytes(const QByteArray& b, TSwatchList& out)
{
    return parseAco(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()), out);
}

class AcoFiles : public ::testing::Test {
protected:
    // Runs before each fixture test, so every test gets freshly written files. A fatal failure
    // here keeps the test body from running.
    void SetUp() override
    {
        // A missing writer fails the case with its package, never skips it.
        const QString python = vemo::test::requireOutsideTool(vemo::test::kPython3);
        ASSERT_FALSE(python.isEmpty());
        ASSERT_TRUE(dir.isValid());
        // Waits for the script to end. A script that cannot start or crashes gives a negative
        // code, so the check for 0 covers those cases as well.
        const int rc = QProcess::execute(python, {QStringLiteral(MARROWLARK_TEST_SOURCE "/formats/data/aco_writer.py"), dir.path()});
        ASSERT_EQ(rc, 0);
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    // Removes the directory and the files in it when the fixture object is destroyed, after each
    // test.
    QTemporaryDir dir;
};

} // namespace

TEST_F(AcoFiles, EveryColourSpaceReadsAsItsColour)
{
    for (const char* file : {"v1.aco", "v1v2.aco", "v2.aco"}) {
        SCOPED_TRACE(file);
        const bool named = std::string(file) != "v1.aco";
        TSwatchList palette;
        ASSERT_TRUE(importAco(path(file).toStdWString(), palette));
        // Fatal, because the loop below indexes kExpected by the same i. It also shows that the
        // two sections of v1v2.aco give 8 swatches, not 16.
        ASSERT_EQ(palette.size(), std::size(kExpected));
        for (size_t i = 0; i < palette.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_LE(channelDistance(palette[i].color, kExpected[i].color), kExpected[i].tolerance)
                << std::hex << palette[i].color;
            // The tolerance above would let alpha drift by up to 2 in the converted spaces; this
            // holds it at exactly FF.
            EXPECT_EQ(palette[i].color >> 24, 0xFFu);
            EXPECT_EQ(palette[i].name, named ? std::wstring(kExpected[i].name) : L"NONAME");
        }
    }
}

TEST_F(AcoFiles, ImportAppends)
{
    TSwatchList palette{{0xFF123456u, L"kept"}};
    ASSERT_TRUE(importAco(path("v1.aco").toStdWString(), palette));
    ASSERT_TRUE(importAco(path("v2.aco").toStdWString(), palette));
    // One kept entry plus two imports of 8 makes 17.
    ASSERT_EQ(palette.size(), 1 + 2 * std::size(kExpected));
    EXPECT_EQ(palette[0].name, L"kept");
}

TEST_F(AcoFiles, EveryCutOfTheColoursFailsAndChangesNothing)
{
    const QByteArray whole = readAll(path("v1.aco"));
    const TSwatchList before{{0xFF010203u, L"before"}};
    // Stops one byte short of the full length, since the whole file is valid.
    for (int n = 0; n < whole.size(); ++n) {
        TSwatchList palette = before;
        EXPECT_FALSE(parseBytes(whole.left(n), palette)) << n;
        EXPECT_EQ(palette, before) << n;
    }
}

TEST_F(AcoFiles, ACutInTheNamesKeepsTheColours)
{
    const QByteArray v1 = readAll(path("v1.aco"));
    const QByteArray whole = readAll(path("v1v2.aco"));
    // The first cut ends exactly where the version 1 section does. The odd step makes later cuts
    // fall alternately at even and odd distances from there, so some split a 16-bit value.
    for (int n = v1.size(); n < whole.size(); n += 7) {
        TSwatchList palette;
        ASSERT_TRUE(parseBytes(whole.left(n), palette)) << n;
        ASSERT_EQ(palette.size(), std::size(kExpected));
        // The first name is lost even when the cut comes long after it: names are taken from a
        // complete second section or not at all.
        EXPECT_EQ(palette[0].name, L"NONAME");
    }
}

TEST(AcoSwatches, WrittenFilesReadBackTheSame)
{
    // The empty name comes back as NONAME. U+1F3A8 needs two UTF-16 units, though it is a single
    // wchar_t where that type has 32 bits.
    const TSwatchList palette{{0xFFFF8000u, L"Orange"},
                              {0xFF000000u, L""},
                              {0xFF12AB34u, L"\u6731\u8272 \U0001F3A8"},
                              {0xFFFFFFFFu, L"White"}};
    std::string bytes;
    ASSERT_TRUE(acoBytes(palette, bytes));
    TSwatchList back;
    ASSERT_TRUE(parseAco(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), back));
    ASSERT_EQ(back.size(), palette.size());
    for (size_t i = 0; i < palette.size(); ++i) {
        EXPECT_EQ(back[i].color, palette[i].color);
        EXPECT_EQ(back[i].name, palette[i].name.empty() ? L"NONAME" : palette[i].name);
    }
}

TEST(AcoSwatches, TheFirstSectionKeepsTheOldLayout)
{
    std::string bytes;
    ASSERT_TRUE(acoBytes({{0xFFFF8000u, L"x"}}, bytes));
    // Version 1, count 1, space 0, then four 16-bit components: 4 + 10 = 14 bytes. Channel 80 is
    // stored as 8000, and alpha has no place. The explicit length is needed because the literal
    // contains zero bytes.
    const std::string v1("\x00\x01\x00\x01\x00\x00\xFF\x00\x80\x00\x00\x00\x00\x00", 14);
    EXPECT_EQ(bytes.substr(0, 14), v1);
    // The second section follows directly, with version 2 and the same count.
    EXPECT_EQ(bytes.substr(14, 4), std::string("\x00\x02\x00\x01", 4));
}

TEST(AcoSwatches, HostileHeadersAreRefused)
{
    struct TCase {
        const char* what;
        std::string bytes;
    };
    // The third case claims 65535 colours with two bytes left. The last claims 0x7FFFFFFF name
    // units, about 4 GB, with one unit present; having no version 1 section before it, it fails
    // outright.
    const TCase cases[] = {
        {"empty", std::string()},
        {"version 3", std::string("\x00\x03\x00\x00", 4)},
        {"count beyond the bytes", std::string("\x00\x01\xFF\xFF\x00\x00", 6)},
        {"name longer than the file", std::string("\x00\x02\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                                                  "\x7F\xFF\xFF\xFF\x00\x41", 20)},
    };
    for (const TCase& c : cases) {
        // Starting with one entry shows that a refusal neither clears the list nor adds to it.
        TSwatchList palette{{0xFF000001u, L"a"}};
        EXPECT_FALSE(parseAco(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), palette)) << c.what;
        EXPECT_EQ(palette.size(), 1u) << c.what;
    }
}

TEST(AcoSwatches, TooManyColoursAreRefusedAndTheFileStays)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("old.aco"));
    ASSERT_TRUE(exportAco(target.toStdWString(), {{0xFF102030u, L"old"}}));
    const QByteArray before = readAll(target);
    // One entry over the limit; the contents of the swatches do not matter.
    const TSwatchList huge(kMaxAcoEntries + 1);
    EXPECT_FALSE(exportAco(target.toStdWString(), huge));
    EXPECT_EQ(readAll(target), before);
}

TEST(AcoSwatches, GreyAndRgbEdges)
{
    struct TCase {
        int space;
        uint16_t w;
        uint32_t color;
    };
    // Space 8 runs from 0 for white to 10000 for black, and 5000 gives 127.5, cut down to 7F.
    // Space 0 keeps the high byte without rounding: 12FF becomes 12, not 13.
    const TCase cases[] = {{8, 0, 0xFFFFFFFFu},    {8, 5000, 0xFF7F7F7Fu}, {8, 10000, 0xFF000000u},
                           {0, 0x12FF, 0xFF120000u}, {0, 0x00FF, 0xFF000000u}};
    for (const TCase& c : cases)
        EXPECT_EQ(acoColorToRgb(c.space, c.w, 0, 0, 0, nullptr), c.color) << c.space << " " << c.w;
}

} // namespace
} // namespace MARROWLARK_UNITY_ID
