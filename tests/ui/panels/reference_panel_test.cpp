// The reference dock: a picture opened from a file shows with its tool bar
// enabled and its path kept in Reference.ini, the eyedropper takes the
// colour under a click laid over white, and a file that is no picture warns
// and leaves the viewer empty.
#include "ui/panels/reference/widget_reference.h"

#include "brush/paint_state.h"
#include "formats/clipboard_image.h"
#include "support/file_size_limit.h"
#include "ui/app/ini_settings.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/message_box.h"
#include "ui/ui_test_app.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/stat.h>

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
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
    // What the panel wrote back, through the program's own reader: the file
    // Qt wrote above is the same size, and Qt's copy of it would be taken for
    // the new one within the same millisecond.
    EXPECT_EQ(readIniSettingsValues(settings).value(QStringLiteral("path2")).toString(), QStringLiteral("/elsewhere.png"));
}

// The random picture sits after add, enabled with or without a picture;
// it forms the picture service's address and leaves the viewer as it was.
TEST_F(ReferenceDock, TheRandomPictureFormsTheServicesAddressAndChangesNothing)
{
    QAction* random = panel->action(WidgetReference::kRandomAction);
    ASSERT_NE(random, nullptr);
    EXPECT_TRUE(random->isEnabled());
    EXPECT_TRUE(panel->lastRandomAddress().isEmpty());
    random->trigger();
    EXPECT_FALSE(panel->viewer()->hasPicture());
    EXPECT_TRUE(panel->lastRandomAddress().toString().endsWith(QStringLiteral("/ml_function/reference_image")))
        << panel->lastRandomAddress().toString().toStdString();
    EXPECT_EQ(panel->lastRandomAddress(), panel->randomPictureAddress());
    EXPECT_EQ(enabledActions(), std::vector<int>{0});
    ASSERT_TRUE(panel->viewer()->openAndFit(picture("blue.png")));
    EXPECT_TRUE(random->isEnabled());
}

// A mask the canvas copied pastes into the viewer as the canvas pastes it:
// white where it covers, clear where not (not the grey picture beside it).
TEST_F(ReferenceDock, AMaskFromTheClipboardComesAsWhiteWithItsCoverage)
{
    CImageTile8 mask;
    ASSERT_TRUE(mask.resize(4, 4));
    mask.setPixel(1, 1, 255);
    ASSERT_TRUE(copyTileImage8ToClipboard(mask));
    ASSERT_TRUE(panel->importClipboard(folder.path()));
    const QImage kept(folder.filePath(QStringLiteral("reference_clipboard.png")));
    ASSERT_EQ(kept.size(), QSize(4, 4));
    EXPECT_EQ(kept.pixel(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(qAlpha(kept.pixel(0, 0)), 0);
    EXPECT_TRUE(panel->viewer()->hasPicture());
}

// The clock the viewer of the next test reads.
int64_t gReferenceNow = 0;
int64_t referenceNow() { return gReferenceNow; }

TEST_F(ReferenceDock, TheFirstLayoutsAfterTheStartFitThePictureAndLaterOnesKeepTheZoom)
{
    const QString path = picture("kept.png");
    {
        QSettings kept(settings, QSettings::IniFormat);
        kept.setValue(QStringLiteral("path"), path);
    }
    gReferenceNow = 100000;
    WidgetReference next(paint, settings);
    next.viewer()->setClock(&referenceNow);
    next.viewer()->areaColour = [] { return 0xFF203040u; };
    next.resize(200, 200);
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    ASSERT_TRUE(next.viewer()->hasPicture());
    const double first = next.viewer()->zoom();
    gReferenceNow += 4999; // the dock still finds its place
    next.resize(400, 400);
    QTest::qWait(1);
    const double refitted = next.viewer()->zoom();
    EXPECT_GT(refitted, first);
    gReferenceNow += 1; // later, the painter's zoom stays
    next.resize(200, 200);
    QTest::qWait(1);
    EXPECT_DOUBLE_EQ(next.viewer()->zoom(), refitted);
    // The eyedropper shows its own cursor, not the hand.
    next.action(5)->setChecked(true);
    QTest::mouseMove(next.viewer(), QPoint(50, 50));
    QTest::mouseClick(next.viewer(), Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(next.viewer()->cursor().shape(), Qt::BitmapCursor);
    // Without a picture the viewer is the canvas windows' area colour.
    next.viewer()->clearPicture();
    const QImage shown = next.viewer()->grab().toImage();
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), 0xFF203040u);
}

TEST_F(ReferenceDock, TheZoomStepsAreTheCanvasWindows)
{
    ASSERT_TRUE(panel->viewer()->openAndFit(picture("steps.png")));
    WidgetReferenceMain* view = panel->viewer();
    EXPECT_DOUBLE_EQ(view->zoom(), 64.0) << "a 4 x 4 picture fits at the largest zoom";
    std::vector<double> seen;
    for (int i = 0; i < 3; ++i) {
        panel->action(3)->trigger(); // zoom out
        seen.push_back(view->zoom());
    }
    EXPECT_EQ(seen, (std::vector<double>{48.0, 32.0, 24.0}));
}

TEST_F(ReferenceDock, AFailedOrRefusedWriteKeepsTheOldFileAndSaysSo)
{
    ASSERT_TRUE(panel->viewer()->openAndFit(picture("blue.png")));
    // A previous good file, with more in it than a full disk takes.
    const QByteArray old = "[General]\npath=/old.png\nother=" + QByteArray(6000, 'o') + "\n";
    const auto writeOld = [&] {
        QFile f(settings);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(old), old.size());
    };
    const auto readBack = [&] {
        QFile f(settings);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    writeOld();
    {
        CFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(panel->viewer()->saveSettings());
    }
    EXPECT_EQ(readBack(), old);
    ASSERT_TRUE(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_FALSE(panel->viewer()->saveSettings()) << "a file without write bits is refused, even for root";
    EXPECT_EQ(readBack(), old);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(settings).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    ASSERT_TRUE(QFile::setPermissions(settings, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // With room, the slots go in and the rest of the file stays.
    EXPECT_TRUE(panel->viewer()->saveSettings());
    EXPECT_TRUE(readBack().contains("other=ooo"));
    EXPECT_EQ(QSettings(settings, QSettings::IniFormat).value(QStringLiteral("path")).toString(),
              folder.filePath(QStringLiteral("blue.png")));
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
    // The warning names the file and why it is not shown.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0], QStringLiteral("Open failed\n\nscan.tif\n") + dialogTexts(2402));
    EXPECT_FALSE(dialogTexts(2402).isEmpty());
    EXPECT_FALSE(panel->viewer()->hasPicture());
    EXPECT_TRUE(panel->viewer()->picture().isNull());
    EXPECT_EQ(enabledActions(), std::vector<int>{0});
}

TEST_F(ReferenceDock, DroppedFilesOpenInTurnAndTheLastStays)
{
    const QString first = picture("one.png"), second = picture("two.png");
    QImage wide(6, 2, QImage::Format_ARGB32);
    wide.fill(qRgba(0, 255, 0, 255));
    const QString third = folder.filePath(QStringLiteral("three.JPG"));
    ASSERT_TRUE(wide.save(third, "JPG"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(second), QUrl::fromLocalFile(third)});
    WidgetReferenceMain* view = panel->viewer();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    EXPECT_EQ(view->path(), third);
    EXPECT_EQ(view->picture().size(), QSize(6, 2));
    EXPECT_EQ(QSettings(settings, QSettings::IniFormat).value(QStringLiteral("path")).toString(), third);
    // Fitted: the whole picture inside the view.
    const QRect shown = view->viewTransform().mapRect(QRectF(0, 0, 6, 2)).toAlignedRect();
    EXPECT_TRUE(view->rect().adjusted(-1, -1, 1, 1).contains(shown)) << shown.width() << "x" << shown.height();
}

TEST_F(ReferenceDock, TheViewPansZoomsTurnsAndMirrors)
{
    ASSERT_TRUE(panel->viewer()->openAndFit(picture("view.png")));
    WidgetReferenceMain* view = panel->viewer();
    const auto leftDrag = [view](QPoint from, QPoint to) {
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    };
    // A left drag pans; with the eyedropper on it does not.
    QPoint at = onScreen(1.5, 1.5);
    leftDrag(at, at + QPoint(0, 30));
    EXPECT_EQ(onScreen(1.5, 1.5), at + QPoint(0, 30));
    at = onScreen(1.5, 1.5);
    panel->action(5)->setChecked(true);
    leftDrag(at, at + QPoint(25, 0));
    EXPECT_EQ(onScreen(1.5, 1.5), at);
    panel->action(5)->setChecked(false);

    // The 4 x 4 picture fits at the largest zoom: start below it.
    view->zoomOut();
    const double fitted = view->zoom();
    panel->action(2)->trigger(); // zoom in
    EXPECT_GT(view->zoom(), fitted);
    panel->action(3)->trigger(); // zoom out
    EXPECT_DOUBLE_EQ(view->zoom(), fitted);
    panel->action(8)->trigger(); // rotate right
    EXPECT_DOUBLE_EQ(view->rotationDegrees(), 15.0);
    panel->action(7)->trigger(); // reset
    EXPECT_DOUBLE_EQ(view->rotationDegrees(), 0.0);

    // The flip mirrors left and right; a mirrored canvas followed by the
    // reference window turns it round.
    const auto leftOfRight = [this] { return onScreen(0.5, 2).x() < onScreen(3.5, 2).x(); };
    EXPECT_TRUE(leftOfRight());
    panel->action(9)->trigger();
    EXPECT_FALSE(leftOfRight());
    bool canvasMirrored = true;
    panel->canvasMirrored = [&canvasMirrored] { return canvasMirrored; };
    EXPECT_TRUE(leftOfRight()) << "flip and the mirrored canvas cancel out";
    panel->action(9)->trigger();
    EXPECT_FALSE(leftOfRight()) << "the mirrored canvas alone";
    canvasMirrored = false;
    EXPECT_TRUE(leftOfRight());
}

TEST_F(ReferenceDock, TheWheelZoomsInNotchesLikeTheCanvas)
{
    ASSERT_TRUE(panel->viewer()->openAndFit(picture("wheel.png")));
    WidgetReferenceMain* view = panel->viewer();
    bool inverted = false;
    view->wheelInverted = [&inverted] { return inverted; };
    const auto wheel = [view](int delta) {
        QWheelEvent event(QPointF(20, 20), view->mapToGlobal(QPoint(20, 20)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    view->zoomOut(); // below the largest zoom, where the picture fits
    const double fitted = view->zoom();
    wheel(60);
    EXPECT_DOUBLE_EQ(view->zoom(), fitted) << "half a notch does nothing yet";
    const QPointF under = view->viewTransform().inverted().map(QPointF(20, 20));
    wheel(60);
    EXPECT_LT(view->zoom(), fitted) << "upwards zooms out";
    const QPointF still = view->viewTransform().inverted().map(QPointF(20, 20));
    EXPECT_NEAR(still.x(), under.x(), 1e-9) << "the point under the pointer stays";
    EXPECT_NEAR(still.y(), under.y(), 1e-9);
    view->zoomIn();
    inverted = true;
    wheel(120);
    EXPECT_GT(view->zoom(), fitted) << "inverted, upwards zooms in";
}

// A PNG whose header promises more pixels than the viewer takes is refused
// from the header, before any pixel buffer exists; the longest side shown
// is that of the largest document.
TEST_F(ReferenceDock, PicturesBeyondTheSizeLimitAreRefusedFromTheirHeader)
{
    const auto be32 = [](uint32_t v) {
        QByteArray b;
        b += char(v >> 24), b += char(v >> 16), b += char(v >> 8), b += char(v);
        return b;
    };
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&png, &be32](const char* type, const QByteArray& body) {
        const QByteArray typed = QByteArray(type, 4) + body;
        png += be32(uint32_t(body.size())) + typed;
        png += be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
    };
    chunk("IHDR", be32(30000) + be32(30000) + QByteArray("\x08\x06\x00\x00\x00", 5)); // 8-bit RGBA
    chunk("IDAT", QByteArray(16, '\0'));
    chunk("IEND", QByteArray());
    const QString forged = folder.filePath(QStringLiteral("forged.png"));
    {
        QFile file(forged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
    }
    const auto line = [this](int width, const char* name) {
        QImage image(width, 1, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        const QString path = folder.filePath(QLatin1String(name));
        EXPECT_TRUE(image.save(path));
        return path;
    };
    struct TCase {
        QString path;
        bool shown;
    };
    const TCase cases[] = {{forged, false}, {line(20001, "long.png"), false}, {line(20000, "longest.png"), true}};
    for (const TCase& c : cases) {
        QStringList warnings;
        const auto previous = setMessageBoxHook(
            [&warnings](QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons) {
                warnings << text;
                return QMessageBox::Ok;
            });
        EXPECT_EQ(panel->viewer()->openAndFit(c.path), c.shown) << c.path.toStdString();
        setMessageBoxHook(previous);
        EXPECT_EQ(warnings.isEmpty(), c.shown) << c.path.toStdString();
        EXPECT_EQ(panel->viewer()->hasPicture(), c.shown) << c.path.toStdString();
    }
}

} // namespace
