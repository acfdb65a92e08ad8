// The display's profile is outside input (a file named in the settings, or
// a property any X client may set): only an RGB profile lcms2 opens is taken.
#include "ui/app/display_profile.h"

#include "color/color_manager.h"
#include "core/numeric.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <lcms2.h>

namespace {

QByteArray profileBytes(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    EXPECT_TRUE(cmsSaveProfileToMem(profile, nullptr, &size));
    QByteArray bytes(int(size), '\0');
    EXPECT_TRUE(cmsSaveProfileToMem(profile, bytes.data(), &size));
    cmsCloseProfile(profile);
    return bytes;
}

class DisplayProfileFile : public ::testing::Test {
protected:
    void TearDown() override { vemo::setDisplayProfileName(L""); }
    // Names a file of these bytes as the display profile.
    void name(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("display.icc"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        vemo::setDisplayProfileName(path.toStdWString());
    }
    QTemporaryDir m_dir;
};

TEST_F(DisplayProfileFile, OnlyAnRgbProfileIsTaken)
{
    const QByteArray srgb = profileBytes(cmsCreate_sRGBProfile());
    const struct {
        const char* what;
        QByteArray bytes;
        bool taken;
    } cases[] = {
        {"an sRGB profile", srgb, true},
        {"a Lab profile", profileBytes(cmsCreateLab4Profile(nullptr)), false},
        {"a cut profile", srgb.left(srgb.size() / 2), false},
        {"not a profile", QByteArray(600, 'x'), false},
        {"an empty file", QByteArray(), false},
    };
    for (const auto& c : cases) {
        name(c.bytes);
        // Offscreen there is no X property to fall back on.
        EXPECT_EQ(vemo::displayProfileBytes().isEmpty(), !c.taken) << c.what;
    }
}

TEST_F(DisplayProfileFile, TheManagerUsesItOnlyWhileTheSettingSaysSo)
{
    name(profileBytes(cmsCreate_sRGBProfile()));
    vemo::CColorManager manager;
    vemo::applyDisplayProfile(manager, true);
    EXPECT_FALSE(manager.monitorProfileData().empty());
    EXPECT_TRUE(manager.useMonitorProfile());
    vemo::applyDisplayProfile(manager, false);
    EXPECT_FALSE(manager.useMonitorProfile());

    // Gone from the settings: the old monitor profile goes too.
    vemo::setDisplayProfileName(L"");
    vemo::applyDisplayProfile(manager, true);
    EXPECT_TRUE(manager.monitorProfileData().empty());
}

} // namespace
