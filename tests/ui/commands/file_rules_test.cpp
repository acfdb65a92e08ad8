// Which road a file opens by, and what the save dialog proposes.
#include "ui/commands/file_commands.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace {

// The kind comes from what follows the last dot of the file name alone. "/a.kvp/b" has its dot in
// the folder and "/a/kvp" has no dot, so both are kOpenUnknown, and "/a/b.png.txt" is judged as
// txt, not png.
TEST(OpenRoad, TheSuffixInAnyCaseChoosesTheReader)
{
    struct Case {
        const char* path;
        vemo::TOpenRoad road;
    };
    const Case cases[] = {
        {"/a/b.kvp", vemo::kOpenKvp},       {"/a/B.KVP", vemo::kOpenKvp},
        {"/a/b.psd", vemo::kOpenPsd},       {"/a/b.png", vemo::kOpenPng},
        {"/a/b.PNG", vemo::kOpenPng},       {"/a/b.apng", vemo::kOpenApng},
        {"/a/b.jpg", vemo::kOpenRaster},    {"/a/b.jpeg", vemo::kOpenRaster},
        {"/a/b.JPE", vemo::kOpenRaster},    {"/a/b.bmp", vemo::kOpenRaster},
        {"/a/b.gif", vemo::kOpenRaster},    {"/a/b.tif", vemo::kOpenTiff},
        {"/a/b.TIFF", vemo::kOpenTiff},     {"/a/b.tga", vemo::kOpenUnknown},
        {"/a/b.kvi", vemo::kOpenUnknown},   {"/a/kvp", vemo::kOpenUnknown},
        {"/a.kvp/b", vemo::kOpenUnknown},   {"/a/b.png.txt", vemo::kOpenUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::openRoadForPath(QString::fromUtf8(c.path)), c.road) << c.path;
}

TEST(SaveSuffix, OnlyTheFlatImageKindsFlatten)
{
    for (const char* flat : {"png", "jpg", "jpeg", "jpe", "bmp"})
        EXPECT_TRUE(vemo::isFlatSaveSuffix(QString::fromLatin1(flat))) << flat;
    // The upper-case "PNG" must give false: unlike openRoadForPath, this check is case-sensitive,
    // so a caller has to pass the suffix in lower case to get true. An empty suffix is not flat
    // either.
    for (const char* other : {"kvp", "psd", "gif", "apng", "", "PNG"})
        EXPECT_FALSE(vemo::isFlatSaveSuffix(QString::fromLatin1(other))) << other;
}

TEST(ProposedSaveName, OnlyTheFileNamesSuffixIsCut)
{
    struct Case {
        const char* documentName;
        const char* expected;
    };
    // The folder has a dot in its path on purpose. Cutting at the last dot of the whole path would
    // ruin names such as the "Pictures/cat" row, which has no suffix of its own.
    const QString saveFolder = QStringLiteral("/home/jane.doe/Desktop");
    // "Untitled" and an empty name give the save folder itself. Otherwise one suffix goes at most,
    // so cat.tar.kvp becomes cat.tar. A leading dot starts no suffix: .hidden stays whole, while
    // .hidden.png loses .png. The backslash rows need the same care with dots in folders.
    const Case cases[] = {
        {"Untitled", "/home/jane.doe/Desktop"},
        {"", "/home/jane.doe/Desktop"},
        {"/home/jane.doe/Pictures/cat.kvp", "/home/jane.doe/Pictures/cat"},
        {"/home/jane.doe/Pictures/cat", "/home/jane.doe/Pictures/cat"},
        {"/home/jane.doe/cat.tar.kvp", "/home/jane.doe/cat.tar"},
        {"/home/jane.doe/.hidden", "/home/jane.doe/.hidden"},
        {"/home/jane.doe/.hidden.png", "/home/jane.doe/.hidden"},
        {"C:\\Users\\jane.doe\\cat", "C:\\Users\\jane.doe\\cat"},
        {"C:\\Users\\jane.doe\\cat.psd", "C:\\Users\\jane.doe\\cat"},
        {"cat.png", "cat"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::proposedSaveName(QString::fromUtf8(c.documentName), saveFolder).toStdString(),
                  std::string(c.expected))
            << c.documentName;
}

TEST(FileFilters, TheFirstSuffixOfAFilterCompletesATypedName)
{
    struct Case {
        const char* filter;
        const char* suffix;
    };
    // Just the first pattern counts, so the JPEG filter gives ".jpg" although it lists three. A
    // bare "*" holds no suffix and gives an empty string, as does an empty filter.
    const Case cases[] = {
        {"Marrowlark (*.kvp)", ".kvp"},
        {"JPEG (*.jpg *.jpeg *.jpe)", ".jpg"},
        {"All files (*)", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vemo::firstFilterSuffix(QString::fromUtf8(c.filter)).toStdString(), std::string(c.suffix))
            << c.filter;
}

TEST(FileFilters, TheOpenDialogListsEveryReadableKindFirstTogether)
{
    const QStringList filters = vemo::openFileFilters().split(QStringLiteral(";;"));
    // This has to be an ASSERT, since first() and last() below need a list that is not empty.
    ASSERT_EQ(filters.size(), 8);
    EXPECT_EQ(filters.first(),
              QStringLiteral("Images (*.kvp *.png *.jpg *.jpeg *.jpe *.bmp *.gif *.psd *.tif *.tiff)"));
    EXPECT_EQ(filters.last(), QStringLiteral("TIFF (*.tif *.tiff)"));
}

} // namespace
