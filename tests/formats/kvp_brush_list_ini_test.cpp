// The older settings-file form of the brush list, taken over once.
#include "formats/kvp/brush_list_ini.h"

#include "brush/brush_stroke.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

using namespace vemo;

namespace {

// The active index starts at -99, which no test expects, so a loader that forgot to set it would
// be noticed. The unique_ptr members make the struct movable but not copyable.
struct TIniList {
    std::vector<std::unique_ptr<CBrushInfo>> brushes;
    int active = -99;
    int count = 0;
};

// Passes the text through a real file, since the loader takes a path. The directory is deleted on
// return, so the list must hold all it needs by then.
TIniList readIni(const QByteArray& text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Brush.ini"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Closing flushes the buffered bytes; without it the loader could open a file that is still
    // empty.
    f.close();
    TIniList list;
    list.count = loadBrushListIni(path.toStdWString(), list.brushes, list.active);
    return list;
}

} // namespace

TEST(BrushListIni, WhereTheListEnds)
{
    struct TCase {
        const char* what;
        QByteArray text;
        int count;
        int active;
    };
    // Groups are read from 0 upward until one has no name. With groups 0, 1 and 3 the read stops
    // at the absent 2, giving a count of 2 and losing D. The active index is not checked against
    // that count: 9 comes back with a single brush, so a caller must check it before indexing.
    const TCase cases[] = {
        {"no name in group 0", "[0]\nwidth=3\n", 0, 0},
        {"a gap drops the rest", "[0]\nname=A\n[1]\nname=B\n[3]\nname=D\n", 2, 0},
        {"an active index past the end stays", "[General]\nactiveIndex=9\n[0]\nname=A\n", 1, 9},
        {"not a settings file", "\x01\x02garbage", 0, 0},
    };
    for (const TCase& c : cases) {
        const TIniList list = readIni(c.text);
        EXPECT_EQ(list.count, c.count) << c.what;
        EXPECT_EQ(int(list.brushes.size()), c.count) << c.what;
        EXPECT_EQ(list.active, c.active) << c.what;
    }
    std::vector<std::unique_ptr<CBrushInfo>> none;
    int active = -1;
    EXPECT_EQ(loadBrushListIni(L"/nonexistent/Brush.ini", none, active), 0);
    // A file that cannot be opened still sets the index, here from -1 to 0.
    EXPECT_EQ(active, 0);
}

TEST(BrushListIni, EntryValues)
{
    // Every entry isolates one rule, and the assertions below refer to it by its group number.
    const TIniList list = readIni("[General]\nversion=1\n"
                                  "[0]\nname=Air\ntype=air\nwidth=7.5\nmin=0.25\nopacity=0.5\n"
                                  "pGamma=0.1\nstabilizer=4\naa=2\npSize=false\n"
                                  "[1]\nname=Wrong case\ntype=Air\npGamma=9\n"
                                  "[2]\nname=Water\ntype=water\n"
                                  "[3]\nname=Eraser\ntype=eraser\n"
                                  "[4]\nname=Not a number\nwidth=nan\nopacity=inf\nmin=abc\n"
                                  "[5]\nname=Tip\ntype=bitmap\nbitmapFile=../../secret.png\n"
                                  "textureFile=\ntextureOp=2\ntextureEffect=0.9\n"
                                  "[6]\nname=Tex\ntype=air\ntextureFile=paper.png\ntextureOp=2\n"
                                  "textureEffect=0.75\n");
    ASSERT_EQ(list.count, 7);
    const CBrushInfo& air = *list.brushes[0];
    EXPECT_EQ(air.name, L"Air");
    EXPECT_EQ(air.kind(), kBrushKindAirbrush);
    EXPECT_EQ(air.R, 7.5);
    // The one stored width fills both the base and the current radius.
    EXPECT_EQ(air.curR, 7.5);
    EXPECT_EQ(air.minR, 0.25);
    EXPECT_EQ(air.alpha, 0.5);
    // The stored 0.1 lies under the lower limit and is raised to 0.2. The 9 of entry 1 is cut to
    // the upper limit, 4.0.
    EXPECT_EQ(air.control, 0.2);
    EXPECT_EQ(air.correction, 4);
    EXPECT_EQ(air.unified.stroke[0].uAA, CBrushStroke::kAAOff);
    // The text switches off pressure for size only. Opacity has no key in this entry and keeps its
    // default, which is on.
    EXPECT_FALSE(air.unified.stroke[0].uSizeControl.pressureOn());
    EXPECT_TRUE(air.unified.stroke[0].uOpacityControl.pressureOn());

    // Type keywords are case-sensitive: "Air" is not "air", and an unknown keyword gives a pen.
    EXPECT_EQ(list.brushes[1]->kind(), kBrushKindPen);
    EXPECT_EQ(list.brushes[1]->control, 4.0);
    EXPECT_EQ(list.brushes[2]->unified.stroke[0].tips[0].uSoftEdge, 1);
    EXPECT_EQ(list.brushes[3]->unified.stroke[0].tips[0].uSoftEdge, 0);

    // Numbers that are not finite keep the defaults; others that do not
    // convert read as 0.
    EXPECT_EQ(list.brushes[4]->curR, 10.0);
    EXPECT_EQ(list.brushes[4]->alpha, 1.0);
    EXPECT_EQ(list.brushes[4]->minR, 0.0);

    // A tip name is one file name inside the tip folder; texture settings
    // need a texture.
    const CBrushStroke& tip = list.brushes[5]->unified.stroke[0];
    EXPECT_EQ(tip.tips[0].uFile, L"secret.png");
    // The entry has an empty textureFile, so its operation 2 and effect 0.9 are ignored and both
    // settings keep the values of a new stroke. Entry 6 names a file and takes them.
    EXPECT_EQ(tip.textureOp(), CBrushStroke().textureOp());
    EXPECT_EQ(tip.textureEffect(), 0.5);
    const CBrushStroke& tex = list.brushes[6]->unified.stroke[0];
    EXPECT_EQ(tex.textureFile(), L"paper.png");
    EXPECT_EQ(tex.textureOp(), 2);
    EXPECT_EQ(tex.textureEffect(), 0.75);
}

TEST(BrushListIni, PostProcessingAndOptions)
{
    const TIniList list = readIni("[0]\nname=PP\niriNuki=true\nppFadeInLen=0.2\nppFadeCurve=linear\n"
                                  "[1]\nname=Script\ntype=program\nscript=dir/s.bs\noption=7\noption3=9\n"
                                  "[2]\nname=Clamped\ntype=scatter\noption=500\n");
    ASSERT_EQ(list.count, 3);
    const CBrushInfo& pp = *list.brushes[0];
    EXPECT_TRUE(pp.pp.on);
    EXPECT_EQ(pp.pp.fadeInLen, 0.2);
    // No key gives this length, so it shows the default beside the 0.2 that was read.
    EXPECT_EQ(pp.pp.fadeOutLen, 0.5);
    EXPECT_EQ(pp.pp.fadeFunc, CBrushPP::kLinear);

    const CBrushInfo& script = *list.brushes[1];
    EXPECT_TRUE(script.isScript());
    EXPECT_EQ(script.options.scriptFile, L"s.bs");
    // The count is the number of options found, not the end of the used slots. Here it is 2 while
    // the value of option3 sits in slot 2, so a loop bounded by the count would miss it.
    EXPECT_EQ(script.options.count, 2);
    EXPECT_EQ(script.options.value[0], 7);
    EXPECT_EQ(script.options.value[2], 9);
    EXPECT_EQ(script.options.value[1], CBrushOptions().value[1]);

    const CBrushInfo& clamped = *list.brushes[2];
    // The stored 500 is cut to the slot's own maximum.
    EXPECT_EQ(clamped.options.value[0], clamped.options.max[0]);
}

TEST(BrushListIni, TheOlderOptionLayoutIsUpgradedInVersionZeroOnly)
{
    // Keys count from 1 with the first left bare: "option" is slot 0, "option2" is slot 1, and so
    // on to "option8" in slot 7. The text has no version, which reads as version 0.
    const QByteArray entry = "[0]\nname=S\ntype=scatter\noption=10\noption2=20\noption3=30\noption4=1\n"
                             "option5=40\noption6=50\noption7=60\noption8=70\n";
    const TIniList old = readIni(entry);
    const TIniList current = readIni("[General]\nversion=1\n" + entry);
    ASSERT_EQ(old.count, 1);
    ASSERT_EQ(current.count, 1);
    // The values as stored, moved to the current layout, then clamped.
    CBrushInfo stored;
    stored.setKind(kBrushKindScatter);
    const int values[] = {10, 20, 30, 1, 40, 50, 60, 70};
    for (int i = 0; i < 8; ++i)
        stored.options.value[i] = values[i];
    // The expected values come from the same upgrade and clamp functions, in that order. Clamping
    // first would cut values against the ranges of slots they are about to leave.
    CBrushOptions upgraded = stored.options;
    upgradeBrushOptions2(upgraded);
    clampScriptParams(upgraded);
    CBrushOptions kept = stored.options;
    clampScriptParams(kept);
    // Compares every slot, including those past the eight stored, which must keep their defaults
    // or what the upgrade puts there.
    for (int i = 0; i < CBrushOptions::kSlotCount; ++i) {
        EXPECT_EQ(old.brushes[0]->options.value[i], upgraded.value[i]) << i;
        EXPECT_EQ(current.brushes[0]->options.value[i], kept.value[i]) << i;
    }
    bool differs = false;
    for (int i = 0; i < CBrushOptions::kSlotCount; ++i)
        differs = differs || upgraded.value[i] != kept.value[i];
    // If the upgrade changed nothing for these values, both comparisons above would pass without
    // proving anything. This makes sure the two expectations differ.
    EXPECT_TRUE(differs);
}

TEST(BrushListIni, ValuesAreTextNeverObjects)
{
    // A settings reader turns "@Invalid()" into no value, "@@" into "@" and
    // "@Variant(...)" into whatever object it describes (here a pixmap).
    const TIniList list = readIni("[0]\nname=@Invalid()\n"
                                  "[1]\nname=@@at\n"
                                  "[2]\nname=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\0)\n"
                                  "[3]\nname=\"@ByteArray(x)\"\nwidth=@Variant(\\0\\0\\0\\x41\\0\\0\\0\\0)\n");
    ASSERT_EQ(list.count, 4);
    EXPECT_EQ(list.brushes[0]->name, L"@Invalid()");
    EXPECT_EQ(list.brushes[1]->name, L"@at");
    // The escapes in the file become real characters: 9 for "@Variant(", 8 for the zeros and the
    // A, 1 for the bracket, 18 in all. The length is spelled out because the constructor would
    // otherwise stop at the first zero.
    EXPECT_EQ(list.brushes[2]->name, std::wstring(L"@Variant(\0\0\0A\0\0\0\0)", 18));
    EXPECT_EQ(list.brushes[3]->name, L"@ByteArray(x)");
    // As a width the same text is merely something that does not convert, so it reads as 0.
    EXPECT_EQ(list.brushes[3]->curR, 0.0);
}
