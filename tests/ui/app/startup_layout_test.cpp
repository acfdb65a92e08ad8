// The start-up layout snapshot and the interface-scaled canvas sizes.
#include "app_test_support.h"

#include "_manga/canvas_settings.h"
#include "ui/app/app_state.h"
#include "ui/app/data_paths.h"
#include "ui/app/startup_layout.h"
#include "ui/mainwindow/main_window.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>

namespace {

// One row: an interface scale with the thumbnail and handle sizes expected from it. The thumbnail
// is an int, so a fractional product has to lose its fraction; the handle keeps it.
struct TScaleCase {
    double scale;
    int thumb;
    double handle;
};

// The rows follow from base sizes of 36 and 7.0. At 1.1 the thumbnail product is 39.6 and 39 is
// expected, so the fraction is cut off, not rounded.
const TScaleCase kScaleCases[] = {
    {1.0, 36, 7.0}, {1.5, 54, 10.5}, {1.1, 39, 7.7}, {2.0, 72, 14.0}, {1.25, 45, 8.75},
};

TEST(CanvasSizes, FollowTheInterfaceScaleFromTheBuiltInSizes)
{
    for (const TScaleCase& c : kScaleCases) {
        vemo::CCanvasSettings settings;
        scaleCanvasSizesToUi(settings, c.scale);
        EXPECT_EQ(settings.layerThumbSize, c.thumb) << c.scale;
        // This comparison allows a few units in the last place, so 7.0 times 1.1 need not match
        // the literal 7.7 bit for bit.
        EXPECT_DOUBLE_EQ(settings.handleMarkSize, c.handle) << c.scale;
        // A second window scales the same sizes, not the scaled ones again.
        scaleCanvasSizesToUi(settings, c.scale);
        EXPECT_EQ(settings.layerThumbSize, c.thumb) << c.scale;
        EXPECT_DOUBLE_EQ(settings.handleMarkSize, c.handle) << c.scale;
    }
}

class StartupLayout : public apptest::XdgFoldersTest {};

TEST_F(StartupLayout, SnapshotLivesFromTheStartToTheClose)
{
    const QString file = makeDataPaths(dataFolder()).initialize;
    MainWindow window;
    ASSERT_TRUE(QFile::exists(file));
    {
        // Scoped so that this reader of the snapshot is gone before the close that has to remove
        // the file.
        QSettings snapshot(file, QSettings::IniFormat);
        EXPECT_FALSE(snapshot.value(QStringLiteral("main/geometry2")).toByteArray().isEmpty());
        EXPECT_FALSE(snapshot.value(QStringLiteral("main/windowState2")).toByteArray().isEmpty());
        EXPECT_EQ(snapshot.value(QStringLiteral("main/style")).toString(), QStringLiteral("Default"));
    }
    // 36 is the unscaled size, so this holds only when the tests run at a scale that leaves it
    // there, such as 1.0.
    EXPECT_EQ(AppState::instance()->canvasSettings()->layerThumbSize, 36);
    window.show();
    window.close();
    // The window object still exists here, so the removal has to come from the close, not from the
    // destructor.
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace

namespace {

TEST_F(StartupLayout, InstallationIdIsMadeOnceAndKept)
{
    QString first;
    {
        MainWindow window;
        // Copied out of the block, since the id is compared after this window is destroyed.
        first = window.installationId();
        EXPECT_TRUE(QRegularExpression(QStringLiteral(
                        "^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"))
                        .match(first)
                        .hasMatch())
            << first.toStdString();
        window.show();
        window.close();
    }
    {
        MainWindow next;
        EXPECT_EQ(next.installationId(), first);
        next.show();
        next.close();
    }
    // A stored id is taken as it stands, whatever its form.
    {
        // QSettings writes pending changes when it is destroyed, so the block puts the id on disk
        // before the third window is built.
        QSettings config(makeDataPaths(dataFolder()).config, QSettings::IniFormat);
        config.setValue(QStringLiteral("uuid"), QStringLiteral("not-a-uuid"));
    }
    MainWindow third;
    EXPECT_EQ(third.installationId(), QStringLiteral("not-a-uuid"));
}

} // namespace
