#include "objects/font_list.h"

#include "objects/text_painter.h"
#include "support/offscreen_gui_application.h"

#include <QtCore/QProcess>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <string>

using namespace vemo;

namespace {

bool haveApplication()
{
    test::offscreenGuiApplication("test_objects");
    return textFontsAvailable();
}

// The families fontconfig lists for a pattern ("fc-list PATTERN family"),
// every name of a line that gives several.
QSet<QString> fcFamilies(const QString& pattern)
{
    QProcess fc;
    fc.start(QStringLiteral("/usr/bin/fc-list"), {pattern, QStringLiteral("family")});
    EXPECT_TRUE(fc.waitForFinished(60000)) << "fc-list (Debian package fontconfig) did not run";
    QSet<QString> names;
    const QString out = QString::fromUtf8(fc.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        for (const QString& name : line.split(QLatin1Char(',')))
            names.insert(name.trimmed());
    return names;
}

// The family names of each font file fontconfig lists for a pattern.
QList<QStringList> fcFontFamilies(const QString& pattern)
{
    QProcess fc;
    fc.start(QStringLiteral("/usr/bin/fc-list"), {pattern, QStringLiteral("family")});
    EXPECT_TRUE(fc.waitForFinished(60000)) << "fc-list (Debian package fontconfig) did not run";
    QList<QStringList> fonts;
    const QString out = QString::fromUtf8(fc.readAllStandardOutput());
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QStringList names;
        for (const QString& name : line.split(QLatin1Char(',')))
            names << name.trimmed();
        fonts << names;
    }
    return fonts;
}

// A listed name without its vertical "@" and the foundry Qt adds to tell
// two families of one name apart ("Family [Foundry]").
QString familyOf(const std::wstring& face)
{
    QString name = QString::fromStdWString(face);
    if (name.startsWith(QLatin1Char('@')))
        name.remove(0, 1);
    const int bracket = name.indexOf(QStringLiteral(" ["));
    return bracket > 0 ? name.left(bracket) : name;
}

TEST(FontList, HoldsTheInstalledFacesInTwoGroups)
{
    ASSERT_TRUE(haveApplication());
    CFontList list;
    list.enumerate(true);
    ASSERT_GT(list.count(), 0);

    const QSet<QString> all = fcFamilies(QStringLiteral(":"));
    const QSet<QString> japanese = fcFamilies(QStringLiteral(":lang=ja"));
    const QSet<QString> latin = fcFamilies(QStringLiteral(":lang=en"));
    bool latinSeen = false;
    for (int i = 0; i < list.count(); ++i) {
        const std::wstring face = list.face(i);
        const QString family = familyOf(face);
        EXPECT_TRUE(all.contains(family)) << "not installed: " << family.toStdString();
        const int charset = list.record(i)->charset;
        EXPECT_EQ(list.charsetOf(face), charset);
        if (charset == kShiftJisCharset) {
            // The Japanese group comes first, and only from Japanese faces.
            EXPECT_FALSE(latinSeen) << family.toStdString();
            EXPECT_TRUE(japanese.contains(family)) << family.toStdString();
        } else {
            EXPECT_EQ(charset, 0);
            EXPECT_FALSE(isVerticalFace(face)) << family.toStdString();
            latinSeen = true;
        }
    }
    // Every face that writes English is there, the test's own among them:
    // fonts-comfortaa (tools/install-deps) and fonts-dejavu-core.
    ASSERT_TRUE(latin.contains(QStringLiteral("Comfortaa")))
        << "tools/install-deps installs fonts-comfortaa";
    // Each font file fontconfig lists for English shows under one of its
    // family names (a light or condensed style has a second one).
    QSet<QString> listedFamilies;
    for (int i = 0; i < list.count(); ++i)
        listedFamilies.insert(familyOf(list.face(i)));
    for (const QStringList& names : fcFontFamilies(QStringLiteral(":lang=en"))) {
        bool listed = false;
        for (const QString& name : names)
            listed = listed || listedFamilies.contains(name);
        EXPECT_TRUE(listed) << "missing: " << names.join(QLatin1Char(',')).toStdString();
    }
    for (const wchar_t* mustHave : {L"Comfortaa", L"DejaVu Sans"}) {
        int i = -1;
        ASSERT_TRUE(list.find(mustHave, i));
        EXPECT_EQ(list.record(i)->charset, 0);
    }
    // A Japanese face (fonts-ipafont-gothic, tools/install-deps) is in the
    // Japanese group, and so is its vertical "@" form.
    ASSERT_TRUE(japanese.contains(QStringLiteral("IPAGothic"))) << "tools/install-deps installs fonts-ipafont-gothic";
    for (const wchar_t* mustHave : {L"IPAGothic", L"@IPAGothic"}) {
        int i = -1;
        ASSERT_TRUE(list.find(mustHave, i)) << QString::fromWCharArray(mustHave).toStdString();
        EXPECT_EQ(list.record(i)->charset, kShiftJisCharset);
        EXPECT_EQ(isVerticalFace(list.face(i)), mustHave[0] == L'@');
    }
}

TEST(FontList, WithoutTheJapanesePassNoFaceHasItsCode)
{
    ASSERT_TRUE(haveApplication());
    CFontList list;
    list.enumerate(false);
    for (int i = 0; i < list.count(); ++i)
        EXPECT_EQ(list.record(i)->charset, 0) << familyOf(list.face(i)).toStdString();
}

TEST(FontList, LookUpsAreExactAndBounded)
{
    CFontList list;
    EXPECT_TRUE(list.addFace(L"Alpha", {L"Alpha", kShiftJisCharset}));
    EXPECT_TRUE(list.addFace(L"Beta", {L"Beta", 0}));
    // A face reported again (by the second pass) keeps its first record.
    EXPECT_FALSE(list.addFace(L"Alpha", {L"Alpha", 0}));
    ASSERT_EQ(list.count(), 2);

    struct Case {
        const wchar_t* name;
        int index;
        int charset;
    };
    const Case cases[] = {
        {L"Alpha", 0, kShiftJisCharset},
        {L"Beta", 1, 0},
        {L"alpha", -1, 0}, // letter case counts
        {L"Gamma", -1, 0},
        {L"", -1, 0},
    };
    for (const Case& c : cases) {
        int i = 7;
        EXPECT_EQ(list.find(c.name, i), c.index >= 0);
        EXPECT_EQ(i, c.index);
        EXPECT_EQ(list.charsetOf(c.name), c.charset);
    }
    EXPECT_EQ(list.face(-1), L"");
    EXPECT_EQ(list.face(2), L"");
    EXPECT_EQ(list.record(-1), nullptr);
    EXPECT_EQ(list.record(2), nullptr);
}

TEST(FontList, TheTextFaceListIsBuiltOnce)
{
    ASSERT_TRUE(haveApplication());
    const bool builtNow = ensureTextFaceList();
    EXPECT_FALSE(ensureTextFaceList());
    (void)builtNow;
    const auto& names = textFaceNames();
    const auto& charsets = textFaceCharsets();
    ASSERT_EQ(names.size(), charsets.size());
    ASSERT_FALSE(names.empty());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(faceCharset(names[i]), charsets[i]);
    EXPECT_EQ(faceCharset(L"No Such Face At All"), 0);
}

} // namespace
