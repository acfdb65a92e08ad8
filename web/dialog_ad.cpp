#include "web/dialog_ad.h"

#include "core/ui_utils.h"
#include "web/page_view.h"
#include "web/web_service.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QCryptographicHash>
#include <QtCore/QEvent>
#include <QtCore/QSettings>
#include <QtCore/QSysInfo>
#include <QtCore/QUuid>
#include <QtCore/QVersionNumber>
#include <QtNetwork/QNetworkRequest>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace vemo {

QByteArray builtInAnnouncementKey() { return QByteArrayLiteral(MARROWLARK_ANNOUNCEMENT_KEY); }

QByteArray announcementKey(const QSettings* settings)
{
    const QString builtIn = QString::fromLatin1(builtInAnnouncementKey());
    return (settings ? settings->value(QStringLiteral("web/announcementKey"), builtIn).toString() : builtIn)
        .toLatin1();
}

QByteArray announcementBody(const TAnnouncementClient& client, const QByteArray& key, const QString& random)
{
    const QByteArray nonce =
        (random.isEmpty() ? QUuid::createUuid().toString(QUuid::WithBraces) : random).toLatin1();
    const QByteArray hash = QCryptographicHash::hash(nonce + key, QCryptographicHash::Md5).toHex();
    const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(MARROWLARK_VERSION));
    const auto item = &formItem;
    QByteArrayList items;
    items << item("language", client.language) << item("country", client.country)
          << item("revision", QString::number(version.majorVersion() * 100 + version.minorVersion()))
          << item("version", QStringLiteral(MARROWLARK_VERSION)) << item("os", QStringLiteral("linux"))
          << item("osver", QSysInfo::productVersion()) << item("uuid", client.installationId)
          << item("random", QString::fromLatin1(nonce)) << item("h", QString::fromLatin1(hash));
    return items.join('&');
}

} // namespace vemo

DialogAd::DialogAd(QWidget* parent) : QDialog(parent) {}

DialogAd::~DialogAd() { delete m_view; }

bool DialogAd::setup(const QSettings* settings, const vemo::TAnnouncementClient& client)
{
    const QUrl url = vemo::announcementUrl(settings);
    const QByteArray key = vemo::announcementKey(settings);
    if (!url.isValid() || key.isEmpty())
        return false;
    m_base = vemo::serviceBaseUrl(settings);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setContentsMargins(0, 0, 0, 0);
    setWindowTitle(QStringLiteral("Marrowlark"));
    m_layout = new QVBoxLayout;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = vemo::createPageView(QUrl());
    // The page is shown at every start: a script of it that never ends
    // would keep the program from starting at all.
    m_view->setScriptsAllowed(false);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    m_view->post(request, vemo::announcementBody(client, key));
    m_view->hideScrollBars();
    m_layout->addWidget(m_view->widget());
    auto* row = new QHBoxLayout;
    m_label = new QLabel;
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(QStringLiteral("Ads by ") + m_base.toString());
    m_label->setMargin(3);
    m_label->setCursor(Qt::PointingHandCursor);
    m_label->installEventFilter(this);
    row->addWidget(m_label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    row->addWidget(buttons);
    m_layout->addLayout(row);
    setLayout(m_layout);
    m_view->setLinkHandler([this](const QUrl& url) { onLink(url); });
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    return true;
}

bool DialogAd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_label && event->type() == QEvent::MouseButtonPress)
        (void)vemo::openLinkOutside(m_base);
    return QDialog::eventFilter(watched, event);
}

QSize DialogAd::sizeHint() const { return QSize(vemo::scaleUi(490), vemo::scaleUi(510)); }

void DialogAd::onLink(const QUrl& url) { (void)vemo::openLinkOutside(url); }

namespace vemo {

void runAnnouncementDialog(const QSettings* settings, const TAnnouncementClient& client)
{
    auto* dialog = new DialogAd;
    if (dialog->setup(settings, client))
        dialog->exec();
    delete dialog;
}

} // namespace vemo
