// The palette XML and INI files: round trips, the readers' rules and
// damaged files that leave the palette as it was.
#include "formats/palette/palette_files.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace vemo;

namespace {

// Each name holds text that a writer has to escape or encode: control characters and a backslash,
// nothing at all, characters beyond 16 bits with quotes and XML markup, and the INI separators.
// The literal in the second entry is split after \x01 because a hex escape takes as many digits as
// follow; written in one piece it would be the single character 0x011F.
const TSwatchList kPalette{{0xFFFF8000u, L"Orange"},
                           {0xFF010101u, L"tab\there\nline \\ back\x01" L"1f"},
                           {0xFF000000u, L""},
                           {0xFF12AB34u, L"\u6731\u8272 \U0001F3A8 \"q\" <&>"},
                           {0xFF0000FFu, L"a/b=c;d"}};

// The assertion returns from this helper alone, so a test goes on after a failed open and fails at
// its read. The text ends at the first zero byte, and the file is closed when f goes out of scope,
// before a reader opens it.
void writeText(const QString& path, const char* text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(PaletteFiles, XmlRoundTripsExactly)
{
    const std::string text = paletteXml(kPalette);
    TSwatchList back;
    ASSERT_TRUE(parsePaletteXml(text.data(), text.size(), back));
    EXPECT_EQ(back, kPalette);
}

TEST(PaletteFiles, XmlReaderSkipsBadNumbersAndKeepsMissingNamesEmpty)
{
    // The first colour has no name and is kept with an empty one. The second is dropped whole
    // because 1.5 is no integer. In the third, 300 is 0x12C and keeps its low byte 0x2C, while the
    // absent g and b count as 0.
    const std::string text = "<Palette><Color r=\"1\" g=\"2\" b=\"3\"/><Color r=\"1\" g=\"1.5\" b=\"0\" name=\"x\"/>"
                             "<Color r=\"300\" name=\"y\"/></Palette>";
    TSwatchList back;
    ASSERT_TRUE(parsePaletteXml(text.data(), text.size(), back));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], (TSwatchEntry{0xFF010203u, L""}));
    EXPECT_EQ(back[1], (TSwatchEntry{0xFF2C0000u, L"y"}));
}

TEST(PaletteFiles, DamagedXmlChangesNothing)
{
    const std::string whole = paletteXml(kPalette);
    // The half text can already contain complete colours, so the reader may not touch the caller's
    // list until the whole document has parsed. The list is built anew for each text so that one
    // case cannot hide another.
    for (const std::string& text : {std::string(), whole.substr(0, whole.size() / 2), std::string("<<<")}) {
        TSwatchList palette{{0xFF000001u, L"kept"}};
        EXPECT_FALSE(parsePaletteXml(text.data(), text.size(), palette)) << text;
        EXPECT_EQ(palette.size(), 1u);
    }
    // Well-formed XML with a different root is a success that leaves the list alone, so a true
    // result does not prove that a palette was read.
    TSwatchList palette{{0xFF000001u, L"kept"}};
    const std::string other = "<Other/>";
    EXPECT_TRUE(parsePaletteXml(other.data(), other.size(), palette));
    EXPECT_EQ(palette.size(), 1u);
}

TEST(PaletteFiles, IniRoundTripsExactly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palette.ini"));
    ASSERT_TRUE(writePaletteIni(path, kPalette));
    TSwatchList back;
    ASSERT_EQ(readPaletteIni(path, back), kPaletteIniOk);
    EXPECT_EQ(back, kPalette);
    // Neither the file nor back is cleared first. One entry at the end means that the writer drops
    // the old sections and that the reader replaces the list instead of appending to it.
    ASSERT_TRUE(writePaletteIni(path, {kPalette[0]}));
    ASSERT_EQ(readPaletteIni(path, back), kPaletteIniOk);
    EXPECT_EQ(back.size(), 1u); // no entries of the longer palette left behind
    // An empty palette is a valid file: it reads as kPaletteIniOk and empties the caller's list,
    // unlike a missing file, which leaves the list as it was.
    ASSERT_TRUE(writePaletteIni(path, {}));
    ASSERT_EQ(readPaletteIni(path, back), kPaletteIniOk);
    EXPECT_TRUE(back.empty());
}

TEST(PaletteFiles, IniReaderStopsAtTheFirstGapAndKeepsLowBits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.mlp"));
    // Entry 1 holds red as Qt's serialised byte variant, as Qt writes it.
    writeText(path, "[0]\nname=a\nr=300\nb=7\n[1]\nname=b\nr=@Variant(\\0\\0\\0\\x86\\x41)\n[3]\nname=d\n");
    TSwatchList back;
    ASSERT_EQ(readPaletteIni(path, back), kPaletteIniOk);
    // Sections 0 and 1 are read; 2 is absent, so reading ends there and the complete section 3 is
    // not reached.
    ASSERT_EQ(back.size(), 2u);
    // 300 & 0xFF is 0x2C, b gives 0x07 and the absent g is 0.
    EXPECT_EQ(back[0], (TSwatchEntry{0xFF2C0007u, L"a"}));
    EXPECT_EQ(back[1], (TSwatchEntry{0xFF410000u, L"b"}));
}

TEST(PaletteFiles, UnreadableIniChangesNothing)
{
    QTemporaryDir dir;
    TSwatchList palette{{0xFF000001u, L"kept"}};
    EXPECT_EQ(readPaletteIni(dir.filePath(QStringLiteral("none.ini")), palette), kPaletteIniMissing);
    // A folder at the path exists but cannot be read as a file, which separates the damaged result
    // from the missing one without changing permissions.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    EXPECT_EQ(readPaletteIni(dir.filePath(QStringLiteral("folder.ini")), palette), kPaletteIniDamaged);
    EXPECT_EQ(palette.size(), 1u);
}

TEST(PaletteFiles, HistoryKeepsColoursAndOrderButNoNames)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ColorHistory.ini"));
    ASSERT_TRUE(writeColorHistoryIni(path, kPalette));
    TSwatchList back;
    ASSERT_EQ(readColorHistoryIni(path, back), kPaletteIniOk);
    ASSERT_EQ(back.size(), kPalette.size());
    for (size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].color, kPalette[i].color);
        // The history file does not carry the names given to it, so every entry comes back with
        // this placeholder.
        EXPECT_EQ(back[i].name, L"NONAME");
    }
}

TEST(PaletteFiles, DefaultPaletteHasItsHundredAndTenColours)
{
    const TSwatchList p = defaultPalette();
    ASSERT_EQ(p.size(), 110u);
    EXPECT_EQ(p[0].color, 0xFF000000u);
    // Two neighbouring entries are equal in colour and name. Removing duplicates would shift the
    // later positions and break the count of 110.
    EXPECT_EQ(p[17], p[18]);
    EXPECT_EQ(p[109].color, 0xFFFFFFFFu);
    EXPECT_EQ(p[5].name, L"NONAME");
}

TEST(PaletteFiles, AnyNameComesBackAsItWentIn)
{
    // QSettings uses a leading @ for serialised values and doubles it to escape plain text, so
    // these names would change or vanish if written raw. The last entry shows that the names
    // before it do not end the reading early.
    const TSwatchList palette{{0xFFFF0000u, L"red"},          {0xFF000001u, L"@@double"},
                              {0xFF000002u, L"@Invalid()"},   {0xFF000003u, L"@"},
                              {0xFF000004u, L"@Variant(\\0\\0\\0\\x86\\x41)"},
                              {0xFF000005u, L"k=v; c"},       {0xFF000006u, L"two\nlines"},
                              {0xFF000007u, L"\u00e9t\u00e9 \u6731"}, {0xFF000008u, L"after"}};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palette.ini"));
    ASSERT_TRUE(writePaletteIni(path, palette));
    TSwatchList back;
    ASSERT_EQ(readPaletteIni(path, back), kPaletteIniOk);
    EXPECT_EQ(back, palette);
}

TEST(PaletteFiles, IniValuesNeverBecomeObjects)
{
    // An older file whose names were written without escaping, and a blue
    // that a settings reader would deserialise into an object: names read
    // as text, the value as no number.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Palette.ini"));
    writeText(path, "[0]\nname=\"@Invalid()\"\nb=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\x1)\n"
                    "[1]\nname=plain\nr=5\n");
    TSwatchList back;
    ASSERT_EQ(readPaletteIni(path, back), kPaletteIniOk);
    ASSERT_EQ(back.size(), 2u);
    // The blue that is no number counts as 0 and the entry stays, whereas the XML reader drops a
    // colour with a bad number.
    EXPECT_EQ(back[0], (TSwatchEntry{0xFF000000u, L"@Invalid()"}));
    EXPECT_EQ(back[1], (TSwatchEntry{0xFF050000u, L"plain"}));
}
