/*
 * Fetches an access token, uploads a picture with it and opens the page the upload's answer points
 * to. The token lives in one static value: onPixivSketchToken fills it, postPixivSketch needs it,
 * and clearPixivSketchToken empties it. Each request is pushed as a pending entry with its kind,
 * and the two handlers take the body of the matching answer. An answer that fails a check changes
 * nothing and opens nothing.
 */
#include "web/pixiv_sketch.h"

#include "core/timer.h"
#include "web/http_client.h"
#include "web/json_answer.h"
#include "web/web_service.h"

#include <QtCore/QUrl>
#include <QtNetwork/QHttpMultiPart>
#include <QtNetwork/QNetworkReply>

#include <string>

namespace LarkNet {

// The form and the content type of its parts both use this value, so they cannot drift apart.
const char* const multipartBoundary = "xxx000xxx000aaa000aaa0123456789";

namespace {

QByteArray& token()
{
    static QByteArray value;
    return value;
}

// The string member name of an object; false for anything else.
bool stringMember(const picojson::value& object, const char* name, std::string& out)
{
    // picojson's get is valid only for the type the value holds, so the type is tested first. On
    // false, out keeps what it had.
    if (!object.is<picojson::object>())
        return false;
    const picojson::object& members = object.get<picojson::object>();
    const auto it = members.find(name);
    if (it == members.end() || !it->second.is<std::string>())
        return false;
    out = it->second.get<std::string>();
    return true;
}

} // namespace

bool hasPixivSketchToken() { return !token().isEmpty(); }

void clearPixivSketchToken() { token().clear(); }

QNetworkReply* requestPixivSketchToken(const QSettings* settings)
{
    // Null has three causes here: a token is already held, no valid server address is set, or the
    // client gave no reply. Only a real reply is pushed.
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
    picojson::value answer;
    std::string text;
    QString error;
    if (!vemo::parseJsonObject(body, answer, error)) {
        log(QStringLiteral("Pixiv Sketch Token: refused: ") + error);
        return;
    }
    if (!stringMember(answer, "token", text))
        return;
    // A token travels in a header: a line break or other control byte in
    // it would start a header of the server's choosing.
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return;
    // An empty string is ignored, so it cannot wipe a token held from an earlier answer.
    if (!text.empty())
        token() = QByteArray::fromStdString(text);
}

// The form has no parent, so whoever receives it owns it.
QHttpMultiPart* pixivSketchBody(const QByteArray& png)
{
    auto* parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    parts->setBoundary(multipartBoundary);
    const QByteArray disposition = "form-data; name=\"medium\"; filename=\"IMG_0892.PNG\"";
    const QByteArray type = QByteArray("image/png; boundary=\"") + multipartBoundary + "\"";
    // Both parts carry the same headers, name and file name included; only the body differs, empty
    // in the first and the picture in the second.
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
    // User name and password are cut from the logged address; the token is in a header and so not
    // part of it.
    log(url.toString(QUrl::RemoveUserInfo));
    if (reply) {
        // The time is taken only when a request really went out, so a failed attempt does not
        // count as a post.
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
    picojson::value answer;
    std::string address;
    QString error;
    if (!vemo::parseJsonObject(body, answer, error)) {
        log(QStringLiteral("Pixiv Sketch Post: refused: ") + error);
        return;
    }
    // The key is counted before at(), which throws for a missing one. A data value that is not an
    // object is turned away by stringMember.
    if (!answer.get<picojson::object>().count("data") ||
        !stringMember(answer.get<picojson::object>().at("data"), "redirect_url", address) || address.empty())
        return;
    // The address ends at a first NUL, as the service's answer means it.
    QByteArray bytes = QByteArray::fromStdString(address);
    // A redirect_url of "abc", a NUL and "def" becomes "abc"; one that starts with a NUL becomes
    // empty and is dropped below.
    if (const int nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    if (bytes.isEmpty())
        return;
    const QUrl url(QString::fromUtf8(bytes), QUrl::TolerantMode);
    // Checked on the parsed address, the same object that is opened, so what was compared is what
    // the browser gets.
    if (!isPixivSketchPage(url, settings)) {
        log(QStringLiteral("Pixiv Sketch Post: the answer leads elsewhere; not opened"));
        return;
    }
    if (hooks().openPage)
        hooks().openPage(url);
}

} // namespace LarkNet
