// The reference dock: a picture opened from a file shows with its tool bar
// enabled and its path kept in Reference.ini, the eyedropper takes the
// colour under a click laid over white, and a file that is no picture warns
// and leaves the viewer empty.
#include "ui/panels/reference/widget_reference.h"

#include "brush/paint_state.h"
#include "ui/texts/message_box.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>

using namespace vemo;

namespace {

class ReferenceDock : public ::testing::Test, uitest::WithApplication {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings = folder.filePath(QStringLiteral("Reference.ini"));
        panel = std::make_unique<WidgetReference>(paint, settings);
        panel->resize(260, 300);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    }
    // A 4 x 4 picture: opaque blue, with one half-transparent red pixel.
    QString picture(const char* name)
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(qRgba(0, 0, 255, 255));
        image.setPixel(2, 1, qRgba(255, 0, 0, 128));
        const QString path = folder.filePath(QLatin1String(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }
    std::vector<int> enabledActions() const
    {
        std::vector<int> on;
        for (int i = 0; i < 10; ++i)
            if (panel->action(i)->isEnabled())
                on.push_back(i);
        return on;
    }
    QPoint onScreen(double x, double y) const
    {
        return panel->viewer()->viewTransform().map(QPointF(x, y)).toPoint();
    }

    QTemporaryDir folder;
    QString settings;
    CPaintState paint;
    std::unique_ptr<WidgetReference> panel;
};

TEST_F(ReferenceDock, APictureShowsEnablesTheBarAndIsKeptForTheNextStart)
{
    EXPECT_EQ(enabledActions(), std::vector<int>{0}) << "only add without a picture";
    const QString path = picture("blue.PNG");
    ASSERT_TRUE(panel->viewer()->openAndFit(path)); // the suffix in capitals
    EXPECT_EQ(panel->viewer()->picture().size(), QSize(4, 4));
    EXPECT_EQ(enabledActions(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 8, 9})) << "reset: not turned";
    EXPECT_EQ(QSettings(settings, QSettings::IniFormat).value(QStringLiteral("path")).toString(), path);

    panel->action(6)->trigger(); // rotate left
    EXPECT_DOUBLE_EQ(panel->viewer()->rotationDegrees(), 345.0);
    panel->action(1)->trigger(); // remove
    EXPECT_FALSE(panel->viewer()->hasPicture());
    EXPECT_EQ(enabledActions(), (std::vector<int>{0, 7})) << "the view stays turned";
    EXPECT_FALSE(QFile::exists(settings)) << "no picture, no file";

    // A next start shows the picture again; a kept second slot stays.
    {
        QSettings kept(settings, QSettings::IniFormat);
        kept.setValue(QStringLiteral("path"), path);
        kept.setValue(QStringLiteral("path2"), QStringLiteral("/elsewhere.png"));
    }
    WidgetReference next(paint, settings);
    next.resize(200, 200);
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_EQ(next.viewer()->path(), path);
    EXPECT_EQ(next.viewer()->picture().size(), QSize(4, 4));
    const QSettings written(settings, QSettings::IniFormat);
    EXPECT_EQ(written.value(QStringLiteral("path2")).toString(), QStringLiteral("/elsewhere.png"));
}

TEST_F(ReferenceDock, TheEyedropperPicksOverWhiteAndARightDragPansWithoutPicking)
{
    ASSERT_TRUE(panel->viewer()->openAndFit(picture("pick.png")));
    QWidget* view = panel->viewer();
    panel->action(5)->setChecked(true);
    paint.setForeColor(0xFF000000u);
    // A right drag moves the picture and picks nothing.
    const QPoint from = onScreen(1.5, 1.5);
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(20, 0)), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, from + QPoint(20, 0));
    EXPECT_EQ(onScreen(1.5, 1.5), from + QPoint(20, 0));
    EXPECT_EQ(paint.foreColor(), 0xFF000000u);
    // A left click on the half-transparent red pixel: red half-way onto white.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onScreen(2.5, 1.5));
    EXPECT_EQ(paint.foreColor(), 0xFFFF7F7Fu);
    // Off the picture nothing changes.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onScreen(-3.0, -3.0));
    EXPECT_EQ(paint.foreColor(), 0xFFFF7F7Fu);
}

TEST_F(ReferenceDock, AFileThatIsNoPictureWarnsAndLeavesTheViewerEmpty)
{
    ASSERT_TRUE(panel->viewer()->openAndFit(picture("first.png")));
    const QString tiff = folder.filePath(QStringLiteral("scan.tif"));
    ASSERT_TRUE(QImage(picture("scan.png")).save(tiff, "TIFF") || QFile::copy(picture("scan2.png"), tiff));
    QStringList warnings;
    const auto previous = setMessageBoxHook(
        [&warnings](QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons) {
            if (icon == QMessageBox::Warning)
                warnings << text;
            return QMessageBox::Ok;
        });
    EXPECT_FALSE(panel->viewer()->openAndFit(tiff));
    setMessageBoxHook(previous);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Open failed")});
    EXPECT_FALSE(panel->viewer()->hasPicture());
    EXPECT_TRUE(panel->viewer()->picture().isNull());
    EXPECT_EQ(enabledActions(), std::vector<int>{0});
}

} // namespace
