#include "ui/panels/reference/widget_reference.h"
#include "ui/widgets/paint_memory_edge.h"

#include "_manga/manga_doc.h"
#include "brush/paint_state.h"
#include "canvas/command_frame.h"
#include "canvas/view_transform.h"
#include "core/ini_text.h"
#include "core/timer.h"
#include "core/ui_utils.h"
#include "formats/clipboard_image.h"
#include "formats/kvp/kvp_document.h"
#include "formats/kvp/kvp_options.h"
#include "ui/app/program_title.h"
#include "ui/panels/palette/panel_icons.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/message_box.h"
#include "ui/widgets/dropped_files.h"
#include "ui/widgets/dialog_glue.h"
#include "ui/widgets/icon_manager.h"
#include "web/web_service.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QCursor>
#include <QtGui/QIcon>
#include <QtGui/QImageReader>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vemo {

namespace {

// The canvas area's grey, under an empty viewer and around the picture,
// when nobody says what the canvas windows use.
constexpr uint32_t kAreaColour = 0xFF707070u;
// Resizes this soon after the settings were read still belong to the
// dock's first layout, which the restored picture is fitted to.
constexpr int64_t kRefitMs = 4999;
constexpr double kRotationStep = 15.0;
// A picture's room; on a screen under 900 pixels high (a laptop's 800) the
// smaller one, so that the reference dock, the navigator, the layers and a
// row of brush sizes still share its right column.
constexpr int kMinViewerHeight = 90;
constexpr int kMinViewerHeightLowScreen = 70;
constexpr int kLowScreenHeight = 900;
constexpr int kDialogTextFromFile = 2400;
constexpr int kDialogTextFromClipboard = 2401;
// Why a file did not open, under "Open failed".
constexpr int kDialogTextNotShownKind = 2402;
constexpr int kDialogTextUnreadable = 2403;
constexpr int kDialogTextTooLarge = 2404;

bool isImageSuffix(const QString& suffix)
{
    static const QStringList kSuffixes = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jpe"),
                                          QStringLiteral("png"), QStringLiteral("bmp"), QStringLiteral("gif")};
    return kSuffixes.contains(suffix);
}

// The largest picture shown: the documents' own side limit, and an area
// whose 32-bit pixels stay within 400 MB.
constexpr int kMaxPictureSide = 20000;
constexpr qint64 kMaxPicturePixels = 100000000;

// An image file as 32-bit pixels; null when it does not read or its header
// names a size beyond the limits, which is checked before any pixel buffer
// is made. reason: the text id of why it is null.
QImage readPicture(const QString& path, int& reason)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    reason = kDialogTextUnreadable;
    if (!size.isValid())
        return QImage();
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide ||
        qint64(size.width()) * size.height() > kMaxPicturePixels) {
        reason = kDialogTextTooLarge;
        return QImage();
    }
    QImage image;
    if (!reader.read(&image) || image.size() != size)
        return QImage();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A kvp document's layers as one picture; null when it does not open.
QImage flattenedKvp(const QString& path)
{
    TPartsBundle parts;
    CMangaDoc doc(&parts);
    TKvpLoadParam param;
    if (!openKvp(doc, path.toStdWString(), param, nullptr) || doc.width() <= 0 || doc.height() <= 0)
        return QImage();
    QImage image(doc.width(), doc.height(), QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < doc.height(); ++y) {
        const uint32_t* row = doc.mergedRowCached(y, false);
        auto* out = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < doc.width(); ++x)
            out[x] = row ? row[x] : 0u;
    }
    return image;
}

QString screenRect(const QWidget* w)
{
    const QPoint at = w->mapToGlobal(QPoint(0, 0));
    return QStringLiteral("%1x%2+%3+%4").arg(w->width()).arg(w->height()).arg(at.x()).arg(at.y());
}

QString slotKey(int slot)
{
    return slot == 0 ? QStringLiteral("path") : QStringLiteral("path%1").arg(slot + 1);
}

} // namespace

WidgetReferenceMain::WidgetReferenceMain(CPaintState& paint, QString settingsFile, QWidget* parent)
    : QWidget(parent), m_paint(paint), m_settingsFile(std::move(settingsFile))
{
    for (int i = 0; i < kSlots; ++i)
        m_paths << QString();
    setObjectName(QStringLiteral("ReferenceView"));
    setMouseTracking(true);
    setAcceptDrops(true);
    m_clock = &elapsedMs;
    // The eyedropper's tip is at the bottom left of its icon.
    const QPixmap dropper = QIcon(QStringLiteral(":/images/tool_eyedropper.svg")).pixmap(32, 32);
    m_eyedropperCursor = dropper.isNull() ? QCursor(Qt::CrossCursor) : QCursor(dropper, 4, 26);
    updateCursor();
}

bool WidgetReferenceMain::openFile(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        update();
        return false;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    QImage image;
    int reason = kDialogTextNotShownKind;
    {
        // A large picture or document takes a moment to read.
        CWaitCursorScope wait;
        if (isImageSuffix(suffix)) {
            image = readPicture(path, reason);
        } else if (suffix == QLatin1String("kvp")) {
            image = flattenedKvp(path);
            reason = kDialogTextUnreadable;
        }
    }
    m_paths[0] = path;
    if (image.isNull()) {
        // The file's name and why, so a PSD or a damaged file says so.
        showMessageBox(this, QMessageBox::Warning,
                       QStringLiteral("Open failed\n\n%1\n%2").arg(QFileInfo(path).fileName(), dialogTexts(reason)));
        clearPicture();
        return false;
    }
    m_picture = image;
    m_rotation = 0.0;
    fit();
    keepSettings();
    notify();
    if (startupTraceEnabled())
        startupTrace(QStringLiteral("reference shows %1 %2x%3")
                         .arg(QFileInfo(path).fileName())
                         .arg(image.width())
                         .arg(image.height()));
    return true;
}

bool WidgetReferenceMain::openAndFit(const QString& path)
{
    const bool opened = openFile(path);
    fit();
    return opened;
}

void WidgetReferenceMain::clearPicture()
{
    m_paths[0].clear();
    m_picture = QImage();
    keepSettings();
    update();
    notify();
}

void WidgetReferenceMain::zoomBy(int steps)
{
    // The canvas windows' own zoom steps, so a step here is a step there.
    CViewTransform t;
    t.setZoom(m_zoom);
    for (; steps > 0; --steps)
        t.stepZoomIn();
    for (; steps < 0; ++steps)
        t.stepZoomOut();
    m_zoom = t.zoom();
    update();
    notify();
}

void WidgetReferenceMain::zoomIn() { zoomBy(1); }
void WidgetReferenceMain::zoomOut() { zoomBy(-1); }

void WidgetReferenceMain::fit()
{
    if (m_picture.isNull() || width() <= 0 || height() <= 0) {
        m_zoom = 1.0;
    } else {
        // The bounding box of the turned picture fits the widget.
        const QRectF turned = QTransform().rotate(m_rotation).mapRect(QRectF(m_picture.rect()));
        CViewTransform t; // within the canvas windows' zoom range
        t.setZoom(std::min(width() / turned.width(), height() / turned.height()));
        m_zoom = t.zoom();
    }
    m_centre = QPointF(m_picture.width() / 2.0, m_picture.height() / 2.0);
    update();
    notify();
}

void WidgetReferenceMain::setRotation(double degrees)
{
    m_rotation = std::fmod(degrees, 360.0);
    if (m_rotation < 0)
        m_rotation += 360.0;
    if (std::abs(m_rotation) < 1e-9 || std::abs(m_rotation - 360.0) < 1e-9)
        m_rotation = 0.0;
    update();
    notify();
}

void WidgetReferenceMain::rotateLeft() { setRotation(m_rotation - kRotationStep); }
void WidgetReferenceMain::rotateRight() { setRotation(m_rotation + kRotationStep); }
void WidgetReferenceMain::resetRotation() { setRotation(0.0); }

bool WidgetReferenceMain::slotState(int action) const
{
    switch (action) {
    case 0: return true;
    case 7: return m_rotation != 0.0;
    case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 9: return hasPicture();
    default: return false;
    }
}

QTransform WidgetReferenceMain::viewTransform() const
{
    QTransform t;
    t.translate(width() / 2.0, height() / 2.0);
    if (mirrored && mirrored())
        t.scale(-1.0, 1.0);
    t.rotate(m_rotation);
    t.scale(m_zoom, m_zoom);
    t.translate(-m_centre.x(), -m_centre.y());
    return t;
}

bool WidgetReferenceMain::pickColor(const QPointF& at, uint32_t& colour) const
{
    if (m_picture.isNull())
        return false;
    const QPointF p = viewTransform().inverted().map(at);
    const int x = int(std::floor(p.x())), y = int(std::floor(p.y()));
    if (x < 0 || y < 0 || x >= m_picture.width() || y >= m_picture.height())
        return false;
    const QRgb c = m_picture.pixel(x, y);
    const int a = qAlpha(c);
    const auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
    colour = 0xFF000000u | uint32_t(over(qRed(c))) << 16 | uint32_t(over(qGreen(c))) << 8 | uint32_t(over(qBlue(c)));
    return true;
}

bool WidgetReferenceMain::saveSettings() const
{
    if (m_settingsFile.isEmpty())
        return true;
    if (std::all_of(m_paths.begin(), m_paths.end(), [](const QString& p) { return p.isEmpty(); }))
        return QFile::remove(m_settingsFile) || !QFileInfo::exists(m_settingsFile);
    QDir().mkpath(QFileInfo(m_settingsFile).absolutePath());
    // Whatever else the file holds stays; a file that is there but cannot
    // be read is not written over.
    QMap<QString, QVariant> values;
    if (!vemo::readIniFileValues(m_settingsFile, 1 << 20, vemo::kIniPlainText, values))
        return false;
    for (int i = 0; i < kSlots; ++i)
        if (!m_paths[i].isEmpty())
            values.insert(slotKey(i), m_paths[i]);
    return vemo::writeIniSettingsFile(m_settingsFile, values, vemo::kIniAsciiEscapes);
}

void WidgetReferenceMain::keepSettings() const
{
    if (!saveSettings())
        qWarning("Marrowlark: the reference panel's pictures could not be written to %s",
                 qPrintable(m_settingsFile));
}

void WidgetReferenceMain::loadSettings()
{
    m_loadStampMs = m_clock();
    if (m_settingsFile.isEmpty() || !QFileInfo(m_settingsFile).isFile())
        return;
    {
        // Plain text: no value of the file builds an object.
        vemo::CIniText settings;
        (void)settings.readFile(m_settingsFile, 1 << 20); // unreadable: no slots
        for (int i = 0; i < kSlots; ++i)
            if (settings.contains(slotKey(i)))
                m_paths[i] = settings.value(slotKey(i)).toString();
    }
    QFile::remove(m_settingsFile);
    if (!m_paths[0].isEmpty() && QFileInfo(m_paths[0]).isFile())
        (void)openFile(m_paths[0]);
    else
        m_paths[0].clear();
}

void WidgetReferenceMain::paintEvent(QPaintEvent*)
{
    // What a paint meets running out of memory ends here, not in Qt.
    vemo::paintAtMemoryEdge(this, [&] {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgba(areaColour ? areaColour() : kAreaColour));
        if (m_picture.isNull())
            return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, m_zoom < 1.0);
        painter.setTransform(viewTransform());
        painter.drawImage(QPointF(0, 0), m_picture);
    });
}

void WidgetReferenceMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_clock() - m_loadStampMs <= kRefitMs)
        fit();
    update();
}

void WidgetReferenceMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    loadSettings();
    fit();
}

void WidgetReferenceMain::mousePressEvent(QMouseEvent* event)
{
    const bool picking = eyedropper && eyedropper();
    if (picking && event->button() != Qt::RightButton)
        return;
    m_dragging = true;
    m_rightDrag = event->button() == Qt::RightButton;
    m_dragFrom = event->pos();
    updateCursor();
}

void WidgetReferenceMain::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || m_picture.isNull())
        return;
    // The picture point under the pointer stays under it.
    const QTransform back = viewTransform().inverted();
    m_centre += back.map(QPointF(m_dragFrom)) - back.map(QPointF(event->pos()));
    m_dragFrom = event->pos();
    update();
}

void WidgetReferenceMain::mouseReleaseEvent(QMouseEvent* event)
{
    const bool picking = eyedropper && eyedropper() && !m_rightDrag && event->button() == Qt::LeftButton;
    m_dragging = false;
    m_rightDrag = false;
    uint32_t colour = 0;
    if (picking && pickColor(event->localPos(), colour)) {
        m_paint.setForeColor(colour);
        if (colourPicked)
            colourPicked();
    }
    updateCursor();
    update();
}

void WidgetReferenceMain::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().isNull() && event->pixelDelta().isNull())
        return;
    // Steps of 120 as a wheel's notches; smaller deltas add up. Upwards
    // zooms out unless the direction is inverted, as on the canvas.
    const int delta = event->angleDelta().y();
    m_wheelRest -= wheelInverted && wheelInverted() ? -delta : delta;
    int steps = 0;
    while (m_wheelRest >= 120) {
        ++steps;
        m_wheelRest -= 120;
    }
    while (m_wheelRest <= -120) {
        --steps;
        m_wheelRest += 120;
    }
    if (!steps)
        return;
    // As on the canvas, the picture point under the pointer stays there.
    const QPointF at = event->position();
    const QPointF before = viewTransform().inverted().map(at);
    zoomBy(steps);
    m_centre += before - viewTransform().inverted().map(at);
    update();
}

void WidgetReferenceMain::dragEnterEvent(QDragEnterEvent* event) { event->acceptProposedAction(); }

void WidgetReferenceMain::dropEvent(QDropEvent* event)
{
    if (!event->mimeData() || !event->mimeData()->hasUrls())
        return;
    for (const QString& path : vemo::droppedLocalFiles(event->mimeData()))
        (void)openAndFit(path);
    event->acceptProposedAction();
}

void WidgetReferenceMain::updateCursor()
{
    if (!hasPicture()) {
        setCursor(Qt::ForbiddenCursor);
        return;
    }
    if (eyedropper && eyedropper() && !m_rightDrag)
        setCursor(m_eyedropperCursor);
    else
        setCursor(m_dragging || m_rightDrag ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

void WidgetReferenceMain::notify()
{
    updateCursor();
    if (changed)
        changed();
}

WidgetReference::WidgetReference(CPaintState& paint, const QString& settingsFile, QWidget* parent)
    : QWidget(parent), m_viewer(new WidgetReferenceMain(paint, settingsFile)), m_bar(new QToolBar),
      m_dataFolder(QFileInfo(settingsFile).absolutePath())
{
    setObjectName(QStringLiteral("ReferencePanel"));
    m_bar->setObjectName(QStringLiteral("ReferenceBar"));
    m_bar->setIconSize(QSize(scaleUi(20), scaleUi(20)));
    struct TRow {
        int slot; // as slotState numbers the actions; 10 random
        const char* themeIcon;
        TPanelIcon fallback;
    };
    // Add, random, remove; zoom in, zoom out, fit; the eyedropper; rotate
    // left, reset, rotate right; flip.
    const TRow rows[] = {
        {0, "document-open", TPanelIcon::Plus},       {kRandomAction, "media-playlist-shuffle", TPanelIcon::Dice},
        {1, "edit-delete", TPanelIcon::Cross},
        {-1, nullptr, TPanelIcon::Plus},              {2, "zoom-in", TPanelIcon::Plus},
        {3, "zoom-out", TPanelIcon::Minus},           {4, "zoom-fit-best", TPanelIcon::Square},
        {-1, nullptr, TPanelIcon::Plus},              {5, "color-picker", TPanelIcon::Ring},
        {-1, nullptr, TPanelIcon::Plus},              {6, "object-rotate-left", TPanelIcon::Left},
        {7, "view-refresh", TPanelIcon::Ring},        {8, "object-rotate-right", TPanelIcon::Right},
        {-1, nullptr, TPanelIcon::Plus},              {9, "object-flip-horizontal", TPanelIcon::Flip},
    };
    for (const TRow& r : rows) {
        if (r.slot < 0) {
            m_bar->addSeparator();
            continue;
        }
        QAction* a = m_bar->addAction(panelIcon(r.themeIcon, r.fallback), QString());
        a->setCheckable(r.slot == 5 || r.slot == 9);
        m_actions[r.slot] = a;
    }
    // The eyedropper's own drawn icon stands in where the theme has none;
    // the icon manager draws it for each window style.
    UIIconManager::instance().registerAction(m_actions[5], QStringLiteral(":/images/tool_eyedropper"),
                                             QStringLiteral("color-picker"));
    m_fromFile = new QAction(dialogTexts(kDialogTextFromFile), this);
    m_fromClipboard = new QAction(dialogTexts(kDialogTextFromClipboard), this);
    m_fromFile->setObjectName(QStringLiteral("action_ReferenceFromFile"));
    m_fromClipboard->setObjectName(QStringLiteral("action_ReferenceFromClipboard"));
    m_viewer->mirrored = [this] { return m_actions[9]->isChecked() != (canvasMirrored && canvasMirrored()); };
    m_viewer->eyedropper = [this] { return m_actions[5]->isChecked(); };
    m_viewer->changed = [this] { updatePanel(); };
    m_viewer->colourPicked = [this] {
        if (colourPicked)
            colourPicked();
    };

    m_actions[kRandomAction]->setObjectName(QStringLiteral("action_ReferenceRandom"));
    connect(m_actions[kRandomAction], &QAction::triggered, this, [this] { onAddRandom(); });
    connect(m_actions[0], &QAction::triggered, this, [this] {
        // A mask the program copied counts too: it pastes as a picture.
        m_fromClipboard->setEnabled(clipboardHasImage());
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("ReferenceAdd"));
        menu.addAction(m_fromFile);
        menu.addAction(m_fromClipboard);
        menu.exec(QCursor::pos());
    });
    const auto run = [this](int slot, void (WidgetReferenceMain::*step)()) {
        connect(m_actions[slot], &QAction::triggered, this, [this, step] {
            (m_viewer->*step)();
            updatePanel();
        });
    };
    run(1, &WidgetReferenceMain::clearPicture);
    run(2, &WidgetReferenceMain::zoomIn);
    run(3, &WidgetReferenceMain::zoomOut);
    run(4, &WidgetReferenceMain::fit);
    run(6, &WidgetReferenceMain::rotateLeft);
    run(7, &WidgetReferenceMain::resetRotation);
    run(8, &WidgetReferenceMain::rotateRight);
    connect(m_actions[5], &QAction::toggled, m_viewer, [this] { m_viewer->update(); });
    connect(m_actions[9], &QAction::toggled, m_viewer, [this] { m_viewer->update(); });
    connect(m_fromFile, &QAction::triggered, this, [this] {
        const QString filter = QStringLiteral(
            "All (*.png *.jpg *.jpeg *.bmp *.gif *.kvp);;PNG (*.png);;JPEG (*.jpg *.jpeg);;BMP (*.bmp);;"
            "GIF (*.gif);;KVP (*.kvp)");
        const QString path =
            QFileDialog::getOpenFileName(m_viewer, QString(), vemo::desktopFolder(), filter);
        if (!path.isEmpty())
            (void)m_viewer->openAndFit(path);
        updatePanel();
    });
    connect(m_fromClipboard, &QAction::triggered, this, [this] {
        (void)importClipboard(m_dataFolder);
        updatePanel();
    });

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_bar, 1);
    box->addWidget(m_viewer, 100);
    // Shown from the Window menu beside other docks, the dock would get
    // only the tool bar's height: the viewer keeps room for a picture.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const bool low = screen && screen->availableGeometry().height() < scaleUi(kLowScreenHeight);
    m_viewer->setMinimumHeight(scaleUi(low ? kMinViewerHeightLowScreen : kMinViewerHeight));
    updatePanel();
}

void WidgetReference::updatePanel()
{
    for (int i = 0; i < 10; ++i)
        if (m_actions[i])
            m_actions[i]->setEnabled(m_viewer->slotState(i));
}

QUrl WidgetReference::randomPictureAddress() const
{
    return QUrl(serviceBaseUrl(serviceSettings ? serviceSettings() : nullptr).toString()
                + QStringLiteral("ml_function/reference_image"));
}

void WidgetReference::onAddRandom()
{
    // The picture service's address only: no request goes out, nothing
    // changes in the viewer.
    m_randomAddress = randomPictureAddress();
    updatePanel();
}

bool WidgetReference::importClipboard(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("reference_clipboard.png"));
    {
        CWaitCursorScope wait;
        // Read as the canvas pastes it: a copied mask comes as white with
        // its coverage for alpha, not as the grey picture beside it.
        const QImage image = clipboardImageArgb();
        if (image.isNull())
            return false;
        if (!QDir().mkpath(folder) || !image.save(path, "PNG"))
            return false;
    }
    return m_viewer->openAndFit(path);
}

// The viewer and the tool bar's buttons where they are on the screen, for
// scenario tests; each resize writes them again, so the last lines hold.
void WidgetReference::traceLayout() const
{
    if (!startupTraceEnabled() || !isVisible())
        return;
    startupTrace(QStringLiteral("widget panel ReferenceView visible=1 ") + screenRect(m_viewer));
    for (int i = 0; i < 10; ++i)
        if (const QWidget* button = m_actions[i] ? m_bar->widgetForAction(m_actions[i]) : nullptr)
            startupTrace(QStringLiteral("widget reftool %1 visible=%2 %3")
                             .arg(i)
                             .arg(button->isVisible() ? 1 : 0)
                             .arg(screenRect(button)));
}

void WidgetReference::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    traceLayout();
}

void WidgetReference::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    traceLayout();
}

QSize WidgetReference::sizeHint() const { return QSize(scaleUi(260), scaleUi(80)); }

} // namespace vemo
