#include "web/pixiv_sketch.h"

#include "core/timer.h"
#include "web/http_client.h"
#include "web/web_service.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtNetwork/QHttpMultiPart>
#include <QtNetwork/QNetworkReply>

namespace LarkNet {

const char* const multipartBoundary = "xxx000xxx000aaa000aaa0123456789";

namespace {

QByteArray& token()
{
    static QByteArray value;
    return value;
}

// The member of an object, or an undefined value for anything else.
QJsonValue member(const QJsonValue& object, const char* name)
{
    return object.isObject() ? object.toObject().value(QLatin1String(name)) : QJsonValue(QJsonValue::Undefined);
}

QJsonValue parsed(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return document.object();
}

} // namespace

bool hasPixivSketchToken() { return !token().isEmpty(); }

void clearPixivSketchToken() { token().clear(); }

QNetworkReply* requestPixivSketchToken(const QSettings* settings)
{
    if (hasPixivSketchToken())
        return nullptr;
    const QUrl url = vemo::pixivSketchTokenUrl(settings);
    if (!url.isValid()) {
        log(QStringLiteral("Pixiv Sketch Token: no server is set"));
        return nullptr;
    }
    QNetworkReply* reply = httpClient().get(url.toString());
    if (reply) {
        pushPending(TOKEN, reply);
        log(QString::number(pendingReplies.size()) + QStringLiteral(" items pushed [token]"));
    }
    return reply;
}

void onPixivSketchToken(const QByteArray& body)
{
    const QJsonValue value = member(parsed(body), "token");
    if (!value.isString())
        return;
    const QByteArray text = value.toString().toUtf8();
    // A token travels in a header: a line break or other control byte in
    // it would start a header of the server's choosing.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return;
    if (!text.isEmpty())
        token() = text;
}

QHttpMultiPart* pixivSketchBody(const QByteArray& png)
{
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    parts->setBoundary(multipartBoundary);
    const QByteArray disposition = "form-data; name=\"medium\"; filename=\"IMG_0892.PNG\"";
    const QByteArray type = QByteArray("image/png; boundary=\"") + multipartBoundary + "\"";
    for (int i = 0; i < 2; ++i) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", disposition);
        part.setRawHeader("Content-Type", type);
        part.setBody(i == 0 ? QByteArray() : png);
        parts->append(part);
    }
    return parts;
}

QNetworkReply* postPixivSketch(const QByteArray& png, const QSettings* settings)
{
    if (!hasPixivSketchToken())
        return nullptr;
    const QUrl url = vemo::pixivSketchPostUrl(settings);
    QNetworkReply* reply =
        httpClient().postMultipartWithHeader(url.toString(), "X-Access-Token", token(), pixivSketchBody(png));
    log(url.toString(QUrl::RemoveUserInfo));
    if (reply) {
        lastPostTime = vemo::elapsedMs();
        pushPending(SKETCH_POST, reply);
        log(QString::number(pendingReplies.size()) + QStringLiteral(" items pushed [post]"));
    }
    return reply;
}

bool isPixivSketchPage(const QUrl& url, const QSettings* settings)
{
    return vemo::isSameOrigin(url, vemo::pixivSketchUrl(settings));
}

void onPixivSketchPosted(const QByteArray& body, const QSettings* settings)
{
    const QJsonValue value = member(member(parsed(body), "data"), "redirect_url");
    if (!value.isString() || value.toString().isEmpty())
        return;
    const QUrl url(value.toString(), QUrl::TolerantMode);
    if (!isPixivSketchPage(url, settings)) {
        log(QStringLiteral("Pixiv Sketch Post: the answer leads elsewhere; not opened"));
        return;
    }
    if (hooks().openPage)
        hooks().openPage(url);
}

} // namespace LarkNet
