// Three requests of the web client that no command sends: a probe of
// whether the network reaches the maker's server and two other sites, a
// multipart test post and a direct image-sharing post to the maker's
// server. Their replies are only logged (LarkNet::finishReply, through the client's routing); neither
// pushes a pending entry. The settings are those of LarkNet::hooks().
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <functional>

namespace Http {

// GETs, in turn, the maker's server's root over plain http (no "/" at the
// end), then the addresses of Config.ini "web/probeSearchUrl" and
// "web/probeArticleUrl" (none by default: the program names no outside
// site of its own), and logs the time it took to start them followed by
// " ms [Http::Get]". Without a server set only the other two are asked.
void Get();

} // namespace Http

namespace LarkNet {

// The canvas as an opaque PNG; false when there is none.
using TCanvasPng = std::function<bool(QByteArray& png)>;

// Takes the canvas snapshot (and stops when there is none), then POSTs a
// multipart form of two text parts, "line" ("This Is Body") and "line2"
// ("This Is New Body"), to the server's "ml_post.php" and logs the address.
// The snapshot is not sent. Nothing is sent without a server set.
void postTest(const TCanvasPng& canvasPng);

// Who posts, as the image-sharing service is told.
struct TLarkGetClient {
    QString language; // the English name of the interface's language
    QString country;  // and of its country
    QString installationId;
};

// The image-sharing post without its page: the snapshot's Base64 with the
// client's language, country and id, service=LarkGET and app=Marrowlark,
// as a form to the server's "p/?" (no duration, product or colours). Each
// value is percent-encoded, so a "+" of the Base64 reaches the server as
// "+". Logs the address; false, nothing sent, without a server or a
// snapshot.
QByteArray larkGetDirectBody(const QByteArray& png, const TLarkGetClient& client);
bool postLarkGet(const TCanvasPng& canvasPng, const TLarkGetClient& client);

} // namespace LarkNet
