// The brush list file: what a list keeps from one run to the next.
#include "formats/kvp/brush_list_xml.h"

#include "brush/brush_info.h"
#include "support/unity_id.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace vemo;

// Its own namespace, so that its names do not meet its unity batch mates'.
namespace MARROWLARK_UNITY_ID {
namespace {

TBrushListFile parse(const std::string& xml)
{
    TBrushListFile list;
    EXPECT_TRUE(parseBrushListXml(xml.data(), xml.size(), list)) << xml;
    return list;
}

// An image-tip brush of the older layout's keyword, with option values the
// upgrade would move.
const char* const kBitmapBrush = "<Brush type='bitmap' R='5' option0='50' option1='1' option2='1' "
                                 "option3='0' option4='1' option5='7'/>";

} // namespace

TEST(BrushListXml, AListWrittenReadsBackWithItsOptionValuesAsTheyWere)
{
    CBrushInfo brush;
    brush.setKind(kBrushKindBitmap);
    // Values in range that the older layout's upgrade would move (it sets
    // option 2 to 50 and multiplies option 3).
    for (int i = 0; i < brush.options.count; ++i)
        brush.options.value[i] = std::clamp(brush.options.min[i] + 1, brush.options.min[i], brush.options.max[i]);
    brush.group = 1;
    const CBrushInfo before = brush;

    QTemporaryDir dir;
    const std::wstring path = dir.filePath(QStringLiteral("BrushNew.xml")).toStdWString();
    // Three runs of the program: each reads the list its last close wrote.
    std::vector<TBrushGroup> groups = {{L"Pens", true}, {L"Tips", false}};
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(writeBrushListXml(path, {&brush}, groups, 0, 40));
        TBrushListFile list;
        ASSERT_TRUE(readBrushListXml(path, list));
        ASSERT_EQ(list.brushes.size(), 1u);
        brush = *list.brushes[0];
        groups = list.groups;
        for (int i = 0; i < CBrushOptions::kSlotCount; ++i)
            EXPECT_EQ(brush.options.value[i], before.options.value[i]) << "run " << run << " option " << i;
        EXPECT_EQ(brush.group, 1);
        ASSERT_EQ(list.groups.size(), 2u);
        EXPECT_TRUE(list.groups[0].expand);
        EXPECT_FALSE(list.groups[1].expand);
        EXPECT_EQ(list.scrollPos, 40);
    }

    // The version is the last child, as "ver".
    QFile file(QString::fromStdWString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<Version ver=\"1\" />\n</Root>")) << text.constData();
}

TEST(BrushListXml, OnlyAListWithoutAVersionHasItsOptionsUpgraded)
{
    const std::string brushes = std::string("<Brushes>") + kBitmapBrush + "</Brushes>";
    struct TCase {
        const char* version;
        bool upgraded;
    } cases[] = {
        {"", true},
        {"<Version/>", true},
        {"<Version ver='0'/>", true},
        {"<Version ver='x'/>", true},
        {"<Version ver='1'/>", false},
        {"<Version ver='2'/>", false},
        // As this program wrote it for a while.
        {"<Version value='1'/>", false},
    };
    for (const TCase& c : cases) {
        const TBrushListFile list = parse(std::string("<Root>") + brushes + c.version + "</Root>");
        ASSERT_EQ(list.brushes.size(), 1u) << c.version;
        const CBrushOptions& o = list.brushes[0]->options;
        if (c.upgraded) {
            EXPECT_EQ(o.value[2], 50) << c.version;
            EXPECT_EQ(o.value[3], 100) << c.version;
            EXPECT_EQ(o.value[6], 7) << c.version;
        } else {
            EXPECT_EQ(o.value[2], 1) << c.version;
            EXPECT_EQ(o.value[3], 0) << c.version;
        }
    }
}

TEST(BrushListXml, GroupsAndTheirBrushes)
{
    const TBrushListFile list = parse("<Root><Brushes><Brush type='pen' group='5'/><Brush type='pen' "
                                      "group='1'/></Brushes><Groups><Group name='A' expand='true'/>"
                                      "<Group name='B'/></Groups><Version ver='1'/></Root>");
    ASSERT_EQ(list.brushes.size(), 2u);
    EXPECT_EQ(list.brushes[0]->group, -1);
    EXPECT_EQ(list.brushes[1]->group, 1);
    ASSERT_EQ(list.groups.size(), 2u);
    EXPECT_EQ(list.groups[0].name, L"A");
    EXPECT_TRUE(list.groups[0].expand);
    // A group without "expand" is collapsed.
    EXPECT_FALSE(list.groups[1].expand);
}

} // namespace MARROWLARK_UNITY_ID
