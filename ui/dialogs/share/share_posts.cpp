/*
 * Sends pictures to two web services, each after a settings dialog. prepareWebClient has to run
 * before a request, because it fills the shared hooks and the timeout from the source. The sketch
 * post gets its PNG from the source's callbacks and returns the pending reply to the caller. The
 * other path asks for expiry and transparency first, then opens DialogPostLark, which posts as
 * soon as it is shown and displays the server's answer as a page. Replaceable runner functions
 * stand in for exec() on these dialogs when set.
 */
#include "ui/dialogs/share/share_posts.h"

#include "core/wait_cursor.h"
#include "core/ui_utils.h"
#include "ui/dialogs/logs/debug_log.h"
#include "ui/dialogs/share/dialog_post_pixiv_param.h"
#include "ui/texts/dialog_texts.h"
#include "ui/texts/general_texts.h"
#include "ui/texts/message_box.h"
#include "web/bounded_reply.h"
#include "web/http_client.h"
#include "web/page_view.h"
#include "web/pixiv_sketch.h"
#include "web/web_service.h"

#include <QtCore/QByteArrayList>
#include <QtNetwork/QNetworkReply>
#include <QtCore/QSettings>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <new>

namespace vemo {

namespace {

// The runner sits in a function-local static, created at first use. An empty one means that the
// dialog runs through exec().
TPixivDialogRunner& pixivRunner()
{
    static TPixivDialogRunner runner;
    return runner;
}

TLarkDialogRunner& larkRunner()
{
    static TLarkDialogRunner runner;
    return runner;
}

// Both image-sharing dialogs go through here, so a runner that has been set is called for the
// settings and again for the posting dialog.
int runLark(QDialog& dialog) { return larkRunner() ? larkRunner()(dialog) : dialog.exec(); }

} // namespace

// May be called before each request; every call replaces the hooks set earlier.
void prepareWebClient(const TShareSource& source)
{
    LarkNet::THooks& h = LarkNet::hooks();
    h.settings = source.settings;
    h.log = [](const QString& line) { debugLog(line); };
    QWidget* parent = source.mainWindow;
    // The lambda keeps the plain window pointer beyond this call, so the main window must outlive
    // the use of the hook or the hook must be set anew.
    h.postFailed = [parent](const QString& reason) {
        showMessageBox(parent, QMessageBox::Warning, generalTexts(135) + QStringLiteral("\n\n") + reason);
    };
    h.openPage = [](const QUrl& url) { (void)openLinkOutside(url); };
    // Read from the settings on each call, so a changed timeout applies from the next request on.
    httpClient().timeoutMs = webTimeoutMs(source.settings);
    (void)Http::Init(source.mainWindow, source.endFloating);
}

QNetworkReply* requestPixivSketchToken(const TShareSource& source)
{
    prepareWebClient(source);
    return LarkNet::requestPixivSketchToken(source.settings);
}

// Hands back the previous runner so that the caller can restore it later.
TPixivDialogRunner setPixivDialogRunner(TPixivDialogRunner runner)
{
    TPixivDialogRunner before = std::move(pixivRunner());
    pixivRunner() = std::move(runner);
    return before;
}

// Returns null when the dialog is cancelled, the token is missing or no picture could be made;
// otherwise the result of the post call.
QNetworkReply* postToPixivSketch(const TShareSource& source)
{
    prepareWebClient(source);
    DialogPostPixivParam dialog(source.settings);
    const int answer = pixivRunner() ? pixivRunner()(dialog) : dialog.exec();
    // The token may have come while the dialog was open.
    if (answer != QDialog::Accepted || !LarkNet::hasPixivSketchToken()) {
        // The message is tied to the missing token alone: cancelling with a token present ends
        // silently.
        if (!LarkNet::hasPixivSketchToken())
            (void)execMessageBox(source.mainWindow, QMessageBox::Information,
                                 dialogTexts(38).arg(serviceHostName(source.settings)));
        return nullptr;
    }
    int width = 0;
    int height = 0;
    // limitSize runs first and stores the sizes it accepts; the range test follows. With 0 and 600
    // typed, limited is false and both sizes go on as -1, the same as with the limit switched off.
    const bool limited = dialog.limitSize(width, height) && width > 0 && height > 0;
    QByteArray png;
    // A callback that is not set counts as a failure, just like one that returns false.
    if (dialog.imageType() != 0) {
        if (!source.workspacePng || !source.workspacePng(png))
            return nullptr;
    } else if (!source.canvasPng || !source.canvasPng(dialog.isTransparent(), limited ? width : -1,
                                                      limited ? height : -1, png)) {
        return nullptr;
    }
    const TCursorHandle cursor = beginWaitCursor();
    QNetworkReply* reply = LarkNet::postPixivSketch(png, source.settings);
    restoreCursor(cursor);
    return reply;
}

bool canCreatePostImage(QWidget* dialog, int width, int height)
{
    if (width < 1 || height < 1)
        return false;
    // A trial allocation that is released on return. The nothrow form yields null instead of an
    // exception, which leads to the message below. The casts come before the multiplication
    // because 20000 by 20000 times 16 is 6,400,000,000, more than an int holds.
    std::unique_ptr<char[]> probe(new (std::nothrow) char[size_t(width) * size_t(height) * 16]);
    if (probe)
        return true;
    (void)execMessageBox(dialog, QMessageBox::Warning, dialogTexts(16));
    return false;
}

// Joins the items with & into one form body. The PNG travels inside it as base64 text, about a
// third longer than the binary data.
QByteArray larkGetPostBody(const TLarkGetPost& post)
{
    const auto item = &formItem;
    QByteArrayList items;
    items << item("base64", QString::fromLatin1(post.png.toBase64()))
          << item("s", QString::number(post.seconds)) << item("language", post.language)
          << item("country", post.country) << item("uuid", post.installationId)
          << item("service", QStringLiteral("LarkGET")) << item("app", QStringLiteral("Marrowlark"))
          << item("product_kind", QStringLiteral("ml"))
          << item("ui_color", post.darkStyle ? QStringLiteral("dark") : QStringLiteral("light"));
    return items.join('&');
}

TLarkDialogRunner setLarkDialogRunner(TLarkDialogRunner runner)
{
    TLarkDialogRunner before = std::move(larkRunner());
    larkRunner() = std::move(runner);
    return before;
}

// The expiry and the transparency must be set on the second dialog before it runs, because its
// showEvent starts the post at once. Cancelling the settings, or failing the image check, ends the
// command before anything is sent.
void shareOnLarkGet(const TShareSource& source, const TLarkGetPost& post)
{
    DialogPostLarkParam settings;
    if (runLark(settings) != QDialog::Accepted)
        return;
    DialogPostLark dialog(source, post);
    dialog.duration = settings.expirySeconds();
    dialog.transparent = settings.isOptionChecked();
    if (canCreatePostImage(&dialog, source.width, source.height))
        (void)runLark(dialog);
}

} // namespace vemo

// ---- The image-sharing dialogs

DialogPostLarkParam::DialogPostLarkParam(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(vemo::dialogTexts(10));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(vemo::dialogTexts(11)), 1);
    m_duration = new QComboBox;
    m_duration->setObjectName(QStringLiteral("larkDurationBox"));
    // The four texts are added in the order that expirySeconds expects: row 0 is its default case,
    // rows 1 to 3 its numbered ones.
    for (int id = 12; id <= 15; ++id)
        m_duration->addItem(vemo::dialogTexts(id));
    row->addWidget(m_duration, 2);
    layout->addLayout(row);
    m_transparent = new QCheckBox(vemo::dialogTexts(17));
    m_transparent->setObjectName(QStringLiteral("larkTransparentBox"));
    layout->addWidget(m_transparent);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// In seconds: 180 is 3 minutes, 10800 is 3 hours, 259200 is 3 days and 2851200 is 33 days. The
// default case serves the first row and also an index of -1.
int DialogPostLarkParam::expirySeconds() const
{
    switch (m_duration->currentIndex()) {
    case 1:
        return 10800;
    case 2:
        return 259200;
    case 3:
        return 2851200;
    default:
        return 180;
    }
}

bool DialogPostLarkParam::isOptionChecked() const { return m_transparent->isChecked(); }

QSize DialogPostLarkParam::sizeHint() const { return QSize(1, 1); }

// Builds a blank page view and the waiting state, but sends nothing yet. The title and the wait
// cursor stay until onPostDone.
DialogPostLark::DialogPostLark(const vemo::TShareSource& source, const vemo::TLarkGetPost& post, QWidget* parent)
    : QDialog(parent), m_source(source), m_post(post)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = vemo::createPageView(QUrl());
    layout->addWidget(m_view->widget());
    setWindowTitle(vemo::dialogTexts(20));
    setCursor(Qt::WaitCursor);
    m_view->setLinkHandler([this](const QUrl& url) { onLink(url); });
    m_view->setLoadFinishedHandler([this](bool ok) { onPostDone(ok); });
}

DialogPostLark::~DialogPostLark()
{
    // Closed before the answer came: the post is abandoned with the dialog.
    if (m_reply) {
        // Disconnecting has to come first: abort() emits finished, which would otherwise call
        // onPostAnswer on a dialog that is being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    delete m_view;
}

QSize DialogPostLark::sizeHint() const { return QSize(vemo::scaleUi(490), vemo::scaleUi(510)); }

// Each show event starts a post, so duration and transparent have to be set before the dialog
// appears.
void DialogPostLark::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    (void)postCanvas(duration);
}

bool DialogPostLark::postCanvas(int seconds)
{
    // Without a view the server's answer could not be seen: nothing is
    // sent, and the view tells why.
    if (!m_view->showsPages()) {
        onPostDone(false);
        return false;
    }
    const QUrl url = vemo::larkGetPostUrl(m_source.settings);
    if (!url.isValid()) {
        debugLog(QStringLiteral("LarkGET: no server is set"));
        onPostDone(false);
        return false;
    }
    // A copy takes the seconds and the picture, so m_post keeps the values given to the
    // constructor.
    vemo::TLarkGetPost post = m_post;
    post.seconds = seconds;
    // The picture is encoded in memory: no file of it is left anywhere.
    if (!m_source.canvasPng || !m_source.canvasPng(transparent, 0, 0, post.png))
        return false;
    // The program's own client: bounded, and it follows no redirect, so the
    // picture and the installation id go to the server set and nowhere else.
    vemo::prepareWebClient(m_source);
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    QNetworkReply* reply = httpClient().postForm(url.toString(), vemo::larkGetPostBody(post));
    vemo::restoreCursor(cursor);
    if (!reply) {
        onPostDone(false);
        return false;
    }
    // Kept so that the destructor can abort a post that is still running; onPostAnswer clears it.
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onPostAnswer(reply); });
    return true;
}

void DialogPostLark::onPostAnswer(QNetworkReply* reply)
{
    // Cleared before anything else, so the destructor leaves a finished reply alone.
    m_reply = nullptr;
    const QString failure = replyFailure(reply);
    if (!failure.isEmpty()) {
        debugLog(QStringLiteral("LarkGET: ") + failure);
        vemo::showMessageBox(this, QMessageBox::Warning, vemo::dialogTexts(22) + QStringLiteral("\n\n") + failure);
        onPostDone(false);
        return;
    }
    // The server's answer becomes the page; its links still go outside.
    const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // An answer without a content type is shown as HTML. The reply's address goes along with the
    // content as its origin.
    m_view->setContent(vemo::boundedBody(reply), type.isEmpty() ? QStringLiteral("text/html") : type, reply->url());
}

void DialogPostLark::onLink(const QUrl& url) { (void)vemo::openLinkOutside(url); }

// The flag is ignored: success and failure both end the waiting state in the same way, and the
// failing paths report their reason before calling this.
void DialogPostLark::onPostDone(bool)
{
    setWindowTitle(vemo::dialogTexts(21));
    setCursor(Qt::ArrowCursor);
}
