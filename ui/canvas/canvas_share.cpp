// The canvas window's share buttons: their menus, the eight share actions,
// and the busy indicator while a post is on its way.
#include "ui/canvas/widget_canvas.h"

#include "_manga/manga_doc.h"
#include "_manga/manga_layer.h"
#include "canvas/canvas_core.h"
#include "canvas/canvas_view.h"
#include "commands/document_export.h"
#include "commands/loading_pattern.h"
#include "core/timer.h"
#include "core/ui_language.h"
#include "core/ui_utils.h"
#include "core/wait_cursor.h"
#include "ui/app/program_title.h"
#include "ui/canvas/canvas_window_host.h"
#include "ui/canvas/curve_icons.h"
#include "ui/dialogs/share/share_posts.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/message_box.h"
#include "web/http_client.h"
#include "web/page_view.h"
#include "web/pixiv_sketch.h"
#include "web/web_service.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtGui/QPixmap>
#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QAction>
#include <QtWidgets/QMenu>


namespace {

// These values index m_actions, which createShareActions fills in the order of its rows table.
// Both lists must keep the same order: the fourth row, text 41, has to match kActWork (3), or the
// menus would show the wrong actions.
enum TShareAction : int {
    kActClear,
    kActLarkGetShare,
    kActLarkGetWeb,
    kActWork,
    kActBeginLapse,
    kActEndLapse,
    kActPixivShare,
    kActPixivWeb,
};

// The window whose post is on its way shows the pulse; one timer for the
// program, running only while something is pending.
QPointer<WidgetCanvas>& pulsingWindow()
{
    // The QPointer turns null when its window is destroyed, so a later tick finds nothing to
    // repaint.
    static QPointer<WidgetCanvas> window;
    return window;
}

QTimer& pulseTimer()
{
    // Built on first use, so the application object, its parent, has to exist by then.
    static QTimer* timer = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setInterval(50);
        QObject::connect(t, &QTimer::timeout, [t] {
            if (WidgetCanvas* w = pulsingWindow())
                w->drawPulseIndicator();
            // Tested after the repaint, not before: the tick that finds the list empty still
            // repaints once, and as paintPulseIndicator draws nothing by then, the last frame is
            // not left standing.
            if (LarkNet::pendingReplies.empty())
                t->stop();
        });
        return t;
    }();
    return *timer;
}

constexpr int kPulseSide = 32;

} // namespace

// Creates the actions first, whatever the view holds, then wires the first two view panels as the
// buttons that open the menus. Without a view or with fewer than two panels it returns early: the
// actions exist, but m_shareActionsReady is not set.
void WidgetCanvas::createShareActions()
{
    struct Row {
        int text;
        const char* icon;
        const char* name;
        void (WidgetCanvas::*slot)(bool);
    };
    static const Row rows[8] = {
        {30, nullptr, "action_LarkClear", &WidgetCanvas::onActLarkClear},
        {31, ":/images/share_lark.svg", "action_LarkGetShare", &WidgetCanvas::onActLarkGetShare},
        {32, ":/images/share_lark.svg", "action_LarkGetWeb", &WidgetCanvas::onActLarkGetWeb},
        {41, nullptr, "action_LarkWork", &WidgetCanvas::onActLarkWork},
        {42, nullptr, "action_LarkBeginLapse", &WidgetCanvas::onActLarkBeginLapse},
        {43, nullptr, "action_LarkEndLapse", &WidgetCanvas::onActLarkEndLapse},
        {34, ":/images/share_sketch.svg", "action_LarkPixivShare", &WidgetCanvas::onActLarkPixivShare},
        {35, ":/images/share_sketch.svg", "action_LarkPixivWeb", &WidgetCanvas::onActLarkPixivWeb},
    };
    for (size_t i = 0; i < 8; ++i) {
        auto* action = new QAction(vemo::dialogTexts(rows[i].text), this);
        if (rows[i].icon)
            action->setIcon(QIcon(QString::fromLatin1(rows[i].icon)));
        action->setObjectName(QLatin1String(rows[i].name));
        connect(action, &QAction::triggered, this, rows[i].slot);
        m_actions[i] = action;
    }
    if (!m_core->view())
        return;
    const auto& panels = m_core->view()->panels();
    if (panels.size() < 2)
        return;
    (void)pictureOnWhite(":/images/share_lark.svg", m_shareIconSize.width(), panels[0]->image);
    (void)pictureOnWhite(":/images/share_sketch.svg", m_pixivIconSize.width(), panels[1]->image);
    // The press that hit the button finishes first; the menu then runs.
    panels[0]->action = [this](vemo::TViewPanel&) {
        // With this as context, the queued call is dropped if the window is destroyed first.
        QTimer::singleShot(0, this, [this] { showLarkMenu(); });
    };
    panels[1]->action = [this](vemo::TViewPanel&) {
        QTimer::singleShot(0, this, [this] { showPixivMenu(); });
    };
    m_shareActionsReady = true;
}

// Sets the enabled states anew on each opening: Clear needs a raster layer with content, and just
// one of the two lapse actions is enabled at a time. The menu lives on the stack until exec
// returns; the actions belong to the window and outlive it.
void WidgetCanvas::showLarkMenu()
{
    const vemo::CMangaDoc* doc = document();
    const vemo::CMangaLayer* layer = doc ? doc->currentLayer() : nullptr;
    m_actions[kActClear]->setEnabled(layer && layer->isRaster() && layer->hasContent());
    const bool recording = isRecordingTimeLapse();
    m_actions[kActBeginLapse]->setEnabled(!recording);
    m_actions[kActEndLapse]->setEnabled(recording);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("LarkShareMenu"));
    menu.addAction(m_actions[kActClear]);
    menu.addSeparator();
    menu.addAction(m_actions[kActLarkGetShare]);
    menu.addAction(m_actions[kActLarkGetWeb]);
    menu.addSeparator();
    menu.addAction(m_actions[kActWork]);
    menu.addSeparator();
    menu.addAction(m_actions[kActBeginLapse]);
    menu.addAction(m_actions[kActEndLapse]);
    menu.exec(mapToGlobal(QPoint(int(m_outlineX), int(m_outlineY))));
}

namespace {

// Gathers what sharing needs of a window as values and callbacks, so pictures are encoded only
// when a callback runs. With no host, settings is null and endFloating stays unset; test both
// before use.
vemo::TShareSource shareSourceOf(WidgetCanvas& canvas)
{
    vemo::TShareSource source;
    CanvasWindowHost* host = canvas.host();
    QWidget* main = canvas.window();
    source.mainWindow = main;
    source.settings = host ? host->settings() : nullptr;
    if (host)
        source.endFloating = [host] { host->endFloating(true); };
    QPointer<WidgetCanvas> window(&canvas);
    // Holds the window weakly, as the callback may run after it is gone; it then returns false, as
    // it does with no document.
    source.canvasPng = [window](bool transparent, int limitWidth, int limitHeight, QByteArray& png) {
        vemo::CMangaDoc* doc = window ? window->document() : nullptr;
        if (!doc)
            return false;
        vemo::TExportOptions options;
        options.format = transparent ? vemo::kExportPngTransparent : vemo::kExportPng24;
        // Limits of 800 and 600 turn the limit on and export the whole picture; 0 and 0 turn it
        // off and crop to the selection; 800 and 0 do neither.
        options.limit = limitWidth > 0 && limitHeight > 0;
        options.limitWidth = limitWidth;
        options.limitHeight = limitHeight;
        // The test post and the direct post send the selected part; the
        // limited upload always the whole picture.
        options.cropToSelection = limitWidth == 0 && limitHeight == 0;
        const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
        const int result = vemo::encodeFlatImage(*doc, options, png);
        // Restored before the message box, so the box does not come up under a wait cursor.
        // Running out of memory is the one failure reported here; others just return false.
        vemo::restoreCursor(cursor);
        if (result == vemo::kExportNoMemory)
            (void)vemo::execMessageBox(window->window(), QMessageBox::Warning, vemo::dialogTexts(16));
        return result == vemo::kExportWritten;
    };
    source.workspacePng = [main](QByteArray& png) {
        const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
        const QPixmap picture = main->grab(QRect(QPoint(0, 0), main->size()));
        QBuffer buffer(&png);
        const bool ok = buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG");
        vemo::restoreCursor(cursor);
        return ok && !png.isEmpty();
    };
    if (const vemo::CMangaDoc* doc = canvas.document()) {
        source.width = doc->width();
        source.height = doc->height();
    }
    return source;
}

// The window's pulse follows the pending requests.
void followPending(WidgetCanvas& canvas)
{
    // The window that asked last takes the pulse. The hook captures nothing, so it stays valid
    // after this window goes, and it only starts the timer, which stops itself.
    pulsingWindow() = &canvas;
    LarkNet::hooks().pendingChanged = [] {
        if (!LarkNet::pendingReplies.empty())
            pulseTimer().start();
    };
    // Covers requests already pending when the hook is set, as in showPixivMenu, where the token
    // is requested first.
    if (!LarkNet::pendingReplies.empty())
        pulseTimer().start();
}

} // namespace

void WidgetCanvas::showPixivMenu()
{
    // Asked every time the menu opens; the answer may come while it is open.
    const vemo::TShareSource source = shareSourceOf(*this);
    (void)vemo::requestPixivSketchToken(source);
    followPending(*this);
    m_actions[kActPixivShare]->setEnabled(true);
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PixivShareMenu"));
    menu.addAction(m_actions[kActPixivShare]);
    menu.addAction(m_actions[kActPixivWeb]);
    menu.exec(mapToGlobal(QPoint(int(m_outlineX), int(m_outlineY))));
}

QRect WidgetCanvas::pulseRect() const
{
    // Grows a square at (8, 8) by 1.3 about its centre. If scaleUi gives 32, big is int(41.6) =
    // 41, the shift is (41 - 32) / 2 = 4, and the result starts at (4, 4).
    const int side = vemo::scaleUi(kPulseSide);
    const int big = int(side * 1.3);
    return QRect(8 - (big - side) / 2, 8 - (big - side) / 2, big, big);
}

void WidgetCanvas::drawPulseIndicator() { repaint(pulseRect()); }

// The frame is picked by the time since the last post, not by counting ticks, so late ticks skip
// ahead instead of slowing the animation.
void WidgetCanvas::paintPulseIndicator(QPainter& painter)
{
    if (LarkNet::pendingReplies.empty() || pulsingWindow() != this)
        return;
    const QRect r = pulseRect();
    const QImage frame = vemo::loadingPatternImage(r.width(), vemo::elapsedMs() - LarkNet::lastPostTime);
    if (!frame.isNull())
        painter.drawImage(r.topLeft(), frame);
}

// Returns false both when the user cancels and when saving fails. The grab comes after the path
// has been chosen and covers the whole top-level window; the image format follows from the file
// name's suffix.
bool WidgetCanvas::saveWorkspaceImage()
{
    const QString chosen = askSavePathWithDate(QStringLiteral("PNG (*.png)"));
    if (chosen.isEmpty())
        return false;
    const QString path = QDir::toNativeSeparators(chosen);
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    QWidget* main = window();
    const bool ok = main->grab(QRect(QPoint(0, 0), main->size())).save(path);
    vemo::restoreCursor(cursor);
    return ok;
}

// ---- The actions

void WidgetCanvas::onActLarkClear(bool)
{
    // The main window's own Layer > Clear, found by its command name.
    if (auto* clear = window()->findChild<QAction*>(QStringLiteral("action_LayerClear")))
        clear->trigger();
}

void WidgetCanvas::onActLarkGetShare(bool)
{
    vemo::TShareSource source = shareSourceOf(*this);
    // Done before shareOnLarkGet receives the source, so a picture encoded there is taken after
    // the floating state has ended.
    if (source.endFloating)
        source.endFloating();
    vemo::TLarkGetPost post;
    const QLocale locale = vemo::UiLanguage::instance()->locale();
    post.language = QLocale::languageToString(locale.language());
    post.country = QLocale::countryToString(locale.country());
    post.installationId = source.settings ? source.settings->value(QStringLiteral("uuid")).toString() : QString();
    post.darkStyle = vemo::isDarkTheme();
    vemo::shareOnLarkGet(source, post);
}

void WidgetCanvas::onActLarkGetWeb(bool)
{
    (void)vemo::openLinkOutside(vemo::larkGetSiteUrl(settings(), vemo::UiLanguage::instance()->isJapanese()));
}

void WidgetCanvas::onActLarkWork(bool) { (void)saveWorkspaceImage(); }
void WidgetCanvas::onActLarkBeginLapse(bool) { (void)beginTimeLapse(); }
void WidgetCanvas::onActLarkEndLapse(bool) { (void)endTimeLapse(); }

void WidgetCanvas::onActLarkPixivShare(bool)
{
    const vemo::TShareSource source = shareSourceOf(*this);
    // Comes before the post, so the hook is in place when the request joins the pending list.
    followPending(*this);
    (void)vemo::postToPixivSketch(source);
}

void WidgetCanvas::onActLarkPixivWeb(bool) { (void)vemo::openLinkOutside(vemo::pixivSketchUrl(settings())); }
