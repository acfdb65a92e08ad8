#include "web/diagnostic_requests.h"

#include "core/timer.h"
#include "core/wait_cursor.h"
#include "web/http_client.h"
#include "web/pixiv_sketch.h"
#include "web/web_service.h"

#include <QtCore/QSettings>
#include <QtCore/QStringList>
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
        root.setPort(root.port() == 443 ? -1 : root.port());
        urls << root.toString();
    }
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
    const vemo::TCursorHandle cursor = vemo::beginWaitCursor();
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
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
    const QString url = vemo::serviceBaseUrl(settings).toString() + QStringLiteral("ml_post.php");
    (void)httpClient().postMultipart(url, parts);
    log(url);
    vemo::restoreCursor(cursor);
}

} // namespace LarkNet
