// The gradient list file and single-gradient files: exact round trips, the
// reader's rules for older and odd files, and damaged files that change
// nothing.
#include "brush/gradient_presets.h"
#include "formats/palette/gradient_files.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace vemo;

namespace {

// Compares the current state and the source state, so a file that loses either one fails.
// modifiedMark() is not part of the comparison.
bool sameGradient(const CGradient& a, const CGradient& b)
{
    return a.name() == b.name() && a.type() == b.type() && a.spread() == b.spread() &&
           a.antialias() == b.antialias() && a.hue() == b.hue() && a.repeat() == b.repeat() &&
           a.stops() == b.stops() && a.sourceStops() == b.sourceStops() &&
           a.sourceName() == b.sourceName() && a.sourceHue() == b.sourceHue() &&
           a.importFileName() == b.importFileName();
}

CGradient edited()
{
    // The setters move the preset's properties to other values, so that one the writer forgets
    // shows up as a difference after reading.
    CGradient g = makeGradientSpectrum2(L"Spektrum \u6731");
    g.setHue(70);
    g.setSpread(1);
    g.setRepeat(3);
    g.setType(2);
    g.setAntialias(false);
    // One third has no finite decimal form. It comes back equal only if the writer prints enough
    // digits, up to 17 significant ones for a double.
    g.stopAt(1)->position = 1.0 / 3.0;
    g.stopAt(2)->alpha = 0.1;
    return g;
}

std::string wrap(const std::string& gradient)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Root><Gradients>" + gradient +
           "</Gradients></Root>";
}

// Uses EXPECT because an ASSERT cannot return from a function with a result. A failed parse
// therefore still hands back a list, possibly empty, and callers check its size before indexing.
std::vector<CGradient> parsed(const std::string& text, TGradientFileResult expect = kGradientFileOk)
{
    std::vector<CGradient> list;
    EXPECT_EQ(parseGradientList(text.data(), text.size(), list), expect);
    return list;
}

} // namespace

TEST(GradientFiles, ListRoundTripsExactly)
{
    std::vector<CGradient> list;
    appendBuiltinGradients(list, {L"F", L"B", L"P", L"S", L"Sp"}, {});
    list.push_back(edited());
    // The list file keeps the import name, while exportGradient leaves it out of a single-gradient
    // file.
    list.back().setImportFileName(L"mine.kvg");
    const std::string text = gradientListXml(list);
    const std::vector<CGradient> back = parsed(text);
    ASSERT_EQ(back.size(), list.size());
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_TRUE(sameGradient(back[i], list[i])) << i;
    // gradientListXml may change the gradients it writes, so it gets a modifiable copy of the
    // const list. Equal text the second time shows that reading and writing again settles on the
    // same bytes.
    std::vector<CGradient> again = back;
    EXPECT_EQ(gradientListXml(again), text);
}

TEST(GradientFiles, NeverSavedGradientIsCommittedOnSave)
{
    std::vector<CGradient> list(1);
    list[0].init(L"Gradient", 0, 0);
    // A cleared mark stands for a gradient that has never been saved. Writing the list sets it on
    // the caller's own object and takes the current stops as the source stops, so the gradient
    // read back counts as unmodified.
    list[0].setModifiedMark(false);
    list[0].addStop(0xFF000000u, 1.0, kGradientLinear, 0.0);
    list[0].addStop(0xFFFFFFFFu, 1.0, kGradientLinear, 1.0);
    const std::vector<CGradient> back = parsed(gradientListXml(list));
    EXPECT_TRUE(list[0].modifiedMark());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].sourceStops(), back[0].stops());
    EXPECT_FALSE(back[0].isModified());
}

TEST(GradientFiles, ReaderRulesForOddAttributes)
{
    const std::vector<CGradient> list = parsed(wrap(
        "<Gradient><Prop name=\"x\" spread=\"reflect\" type=\"odd\"/><Controls>"
        "<Control pos=\"0.2\" interp=\"cosine\" colorType=\"spec\" colorR=\"300\"/>"
        "<Control pos=\"0.9\" alpha=\"1\" interp=\"power\" colorType=\"whatever\" colorG=\"5\"/>"
        "</Controls></Gradient>"));
    ASSERT_EQ(list.size(), 1u);
    const CGradient& g = list[0];
    EXPECT_EQ(g.spread(), 2);
    // An unknown type name falls back to 0 instead of rejecting the gradient.
    EXPECT_EQ(g.type(), 0);
    // The first and last stops are moved to the ends of the range: 0.2 becomes 0 and 0.9 becomes
    // 1.
    EXPECT_EQ(g.stopAt(0)->position, 0.0);
    EXPECT_EQ(g.stopAt(1)->position, 1.0);
    // A missing alpha reads as 0, fully transparent, not as opaque.
    EXPECT_EQ(g.stopAt(0)->alpha, 0.0);
    // The file's words differ from the constants: "cosine" is kGradientSmooth and "power" is
    // kGradientCubic.
    EXPECT_EQ(g.stopAt(0)->interp, kGradientSmooth);
    EXPECT_EQ(g.stopAt(1)->interp, kGradientCubic);
    // 300 is 0x12C, of which the low byte 0x2C is kept; missing channels are 0.
    EXPECT_EQ(g.stopAt(0)->color, 0xFF2C0000u);
    // An unknown colorType is read as the foreground kind, even though the stop also has a colour
    // of its own.
    EXPECT_EQ(g.stopAt(1)->colorKind, kGradientFore);
}

TEST(GradientFiles, DamagedGradientsAreLeftOutAndCounted)
{
    // The least that is accepted: two stops and no Prop element.
    const std::string good =
        "<Gradient><Controls><Control pos=\"0\" alpha=\"1\"/><Control pos=\"1\" alpha=\"1\"/></Controls></Gradient>";
    struct TCase {
        const char* what;
        std::string gradient;
    };
    // 1e400 is beyond the range of a double, so it counts as no number. In the last case the bare
    // Control elements are valid with their defaults; the lone source stop is what rejects the
    // gradient.
    const TCase cases[] = {
        {"one stop", "<Gradient><Controls><Control pos=\"0\"/></Controls></Gradient>"},
        {"no stops", "<Gradient><Prop name=\"n\"/></Gradient>"},
        {"a position that is no number", "<Gradient><Controls><Control pos=\"abc\"/><Control pos=\"1\"/></Controls></Gradient>"},
        {"a hue that is no number", "<Gradient><Prop hue=\"1e400\"/><Controls><Control/><Control/></Controls></Gradient>"},
        {"one source stop", "<Gradient><Controls><Control/><Control/></Controls><ControlsSrc><Control/></ControlsSrc></Gradient>"},
    };
    for (const TCase& c : cases) {
        // Starts at -1 so that a count the parser never writes cannot pass for a result.
        int skipped = -1;
        std::vector<CGradient> list;
        // The damaged gradient stands between two good ones, so two kept and one skipped shows
        // that the reader carries on after it.
        const std::string text = wrap(good + c.gradient + good);
        ASSERT_EQ(parseGradientList(text.data(), text.size(), list, &skipped), kGradientFileOk) << c.what;
        EXPECT_EQ(list.size(), 2u) << c.what;
        EXPECT_EQ(skipped, 1) << c.what;
    }
}

TEST(GradientFiles, OutOfRangeValuesAreBroughtIn)
{
    const std::vector<CGradient> list = parsed(wrap(
        "<Gradient><Prop hue=\"1000\" repeat=\"0\"/><Controls>"
        "<Control pos=\"0\" alpha=\"9\"/><Control pos=\"-5\" alpha=\"nan\"/>"
        "<Control pos=\"7\" alpha=\"-1\"/><Control pos=\"0.5\"/></Controls></Gradient>"));
    // "nan" is no number: that gradient is left out.
    EXPECT_TRUE(list.empty());
    // The same gradient without the "nan", which shows that the other odd values do not reject it.
    const std::vector<CGradient> fixed = parsed(wrap(
        "<Gradient><Prop hue=\"1000\" repeat=\"0\"/><Controls>"
        "<Control pos=\"0\" alpha=\"9\"/><Control pos=\"-5\"/>"
        "<Control pos=\"7\" alpha=\"-1\"/><Control pos=\"0.5\"/></Controls></Gradient>"));
    ASSERT_EQ(fixed.size(), 1u);
    // The hue wraps instead of stopping at a limit: 1000 - 2 * 360 = 280. The repeat count is
    // raised to its minimum of 1.
    EXPECT_EQ(fixed[0].hue(), 280);
    EXPECT_EQ(fixed[0].repeat(), 1);
    // The positions are given as 0, -5, 7 and 0.5 and must come out in rising order. Starting from
    // 0 also rules out a negative first position.
    double last = 0.0;
    for (const TGradientStop& s : fixed[0].stops()) {
        EXPECT_GE(s.position, last);
        EXPECT_LE(s.alpha, 1.0);
        EXPECT_GE(s.alpha, 0.0);
        last = s.position;
    }
}

TEST(GradientFiles, DamagedListChangesNothing)
{
    const std::vector<CGradient> before{makeGradientStripe50(L"kept")};
    std::vector<CGradient> copy = before;
    const std::string whole = gradientListXml(copy);
    // This reader is stricter than the palette's: another root element, or a Root without
    // Gradients, is damage and not an empty success.
    for (const std::string& text : {std::string(), std::string("not xml <"), whole.substr(0, whole.size() / 2),
                                    std::string("<Other/>"), std::string("<Root/>")}) {
        std::vector<CGradient> list = before;
        EXPECT_EQ(parseGradientList(text.data(), text.size(), list), kGradientFileDamaged) << text;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].name(), L"kept");
    }
    QTemporaryDir dir;
    std::vector<CGradient> list = before;
    EXPECT_EQ(loadGradientList(dir.filePath(QStringLiteral("none.xml")).toStdWString(), list),
              kGradientFileMissing);
    EXPECT_EQ(list.size(), 1u);
}

TEST(GradientFiles, ExportAndImportNameTheFile)
{
    QTemporaryDir dir;
    const std::wstring path = dir.filePath(QStringLiteral("Mine \u00e9.kvg")).toStdWString();
    CGradient g = edited();
    g.setImportFileName(L"old.kvg");
    ASSERT_TRUE(exportGradient(path, g));
    // Export leaves the caller's gradient unchanged although the file omits its import name.
    EXPECT_EQ(g.importFileName(), L"old.kvg");
    QFile f(QString::fromStdWString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("importFileName"));

    std::vector<CGradient> list{makeGradientStripe50(L"a"), makeGradientStripe50(L"b")};
    // The new gradient goes in at index 1, and the one that was there moves to index 2.
    ASSERT_TRUE(importGradient(path, list, 1));
    ASSERT_EQ(list.size(), 3u);
    // The import name is taken from the path without its folder, not from anything stored in the
    // file.
    EXPECT_EQ(list[1].importFileName(), L"Mine \u00e9.kvg");
    EXPECT_EQ(list[1].stops(), g.stops());
    EXPECT_FALSE(list[1].isModified());
    EXPECT_FALSE(importGradient(dir.filePath(QStringLiteral("none.kvg")).toStdWString(), list, 0));
    EXPECT_EQ(list.size(), 3u);
}

TEST(GradientFiles, OnlyTheFirstGradientOfAFileImports)
{
    const std::string one = "<Gradient><Prop name=\"%\"/><Controls><Control/><Control pos=\"1\"/></Controls></Gradient>";
    // A single-gradient file has its gradients directly under Root, without the Gradients level
    // that wrap adds. Only the first "%" is replaced, so taking the second gradient would give the
    // wrong name.
    std::string two = "<Root>" + one + one + "</Root>";
    two.replace(two.find('%'), 1, "first");
    CGradient g;
    ASSERT_TRUE(parseGradientFile(two.data(), two.size(), g));
    EXPECT_EQ(g.name(), L"first");
}
