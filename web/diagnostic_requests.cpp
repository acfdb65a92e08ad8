/*
 * Sends requests for trying out the connection to the service. Get probes the service's root and
 * two optional addresses from the settings, postTest sends a small fixed form, and postLarkGet
 * sends a canvas picture with details of the client. The server comes from the settings in
 * LarkNet::hooks(), and the requests go out through httpClient(). The answers are not examined
 * here. The two posting functions end early when no server is set or the canvas callback is unset
 * or returns false.
 */
#include "web/diagnostic_requests.h"

#include "core/timer.h"
#include "core/wait_cursor.h"
#include "web/http_client.h"
#include "web/pixiv_sketch.h"
#include "web/web_service.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtNetwork/QHttpMultiPart>

namespace Http {

void Get()
{
    const int64_t start = vemo::elapsedMs();
    const QSettings* settings = LarkNet::hooks().settings;
    QStringList urls;
    if (vemo::hasServiceBaseUrl(settings)) {
        QUrl root = vemo::serviceBaseUrl(settings);
        root.setScheme(QStringLiteral("http"));
        // The root as the server names itself, without its path.
        root.setPath(QString());
        // A spelled-out 443 belongs to https and would stay in force under the http scheme; -1
        // removes it, so the default http port applies. Another port, such as 8443, is kept.
        root.setPort(root.port() == 443 ? -1 : root.port());
        urls << root.toString();
    }
    // The probe addresses are optional: a missing key reads as an empty string and is skipped.
    if (settings)
        for (const char* key : {"web/probeSearchUrl", "web/probeArticleUrl"}) {
            const QString url = settings->value(QLatin1String(key)).toString();
            if (!url.isEmpty())
                urls << url;
        }
    for (const QString& url : urls)
        (void)httpClient().get(url);
    LarkNet::log(QString::number(vemo::elapsedMs() - start) + QStringLiteral(" ms [Http::Get]"));
}

} // namespace Http

namespace LarkNet {

void postTest(const TCanvasPng& canvasPng)
{
    const QSettings* settings = hooks().settings;
    if (!vemo::hasServiceBaseUrl(settings)) {
        log(QStringLiteral("LarkNet::postTest: no server is set"));
        return;
    }
    QByteArray png;
    if (!canvasPng || !canvasPng(png))
        return;
    // Taken after the last early return, so no path leaves the wait cursor on.
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    // Set explicitly because the parts' Content-Type below quotes the same boundary.
    parts->setBoundary(multipartBoundary);
    const QByteArray type = QByteArray("text/plain; boundary=\"") + multipartBoundary + "\"";
    const struct {
        const char* name;
        const char* body;
    } fields[] = {{"line", "This Is Body"}, {"line2", "This Is New Body"}};
    for (const auto& field : fields) {
        QHttpPart part;
        part.setRawHeader("Content-Type", type);
        part.setRawHeader("Content-Disposition", QByteArray("form-data; name=\"") + field.name + "\"");
        part.setBody(field.body);
        parts->append(part);
    }
    // Joined as plain text, so the base address has to end in a slash.
    const QString url = vemo::serviceBaseUrl(settings).toString() + QStringLiteral("ml_post.php");
    (void)httpClient().postMultipart(url, parts);
    log(url);
    vemo::restoreCursor(cursor);
}

QByteArray larkGetDirectBody(const QByteArray& png, const TLarkGetClient& client)
{
    QByteArrayList items;
    // Base64 makes four characters of three bytes, so a picture of 3000 bytes gives 4000 before
    // any escaping.
    items << vemo::formItem("base64", QString::fromLatin1(png.toBase64()))
          << vemo::formItem("language", client.language) << vemo::formItem("country", client.country)
          << vemo::formItem("uuid", client.installationId) << vemo::formItem("service", QStringLiteral("LarkGET"))
          << vemo::formItem("app", QStringLiteral("Marrowlark"));
    // The join supplies the separators between the name and value pairs.
    return items.join('&');
}

bool postLarkGet(const TCanvasPng& canvasPng, const TLarkGetClient& client)
{
    const QUrl url = vemo::larkGetPostUrl(hooks().settings);
    if (!url.isValid()) {
        log(QStringLiteral("LarkNet::postLarkGet: no server is set"));
        return false;
    }
    QByteArray png;
    // The callback is tested before it is called, and an empty picture counts as a failure even
    // when the callback returns true.
    if (!canvasPng || !canvasPng(png) || png.isEmpty())
        return false;
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    QNetworkReply* reply = httpClient().postForm(url.toString(), larkGetDirectBody(png, client));
    // A user name or password in the address stays out of the log.
    log(url.toString(QUrl::RemoveUserInfo));
    vemo::restoreCursor(cursor);
    // True means that a reply object exists, not that the server has accepted the picture.
    return reply != nullptr;
}

} // namespace LarkNet
