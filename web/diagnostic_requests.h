// Two diagnostic requests of the web client that no command sends: a probe
// of whether the network reaches the maker's server and two other sites,
// and a multipart test post to the maker's server. Their replies are only
// logged (LarkNet::finishReply, through the client's routing); neither
// pushes a pending entry. The settings are those of LarkNet::hooks().
#pragma once

#include <QtCore/QByteArray>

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

} // namespace LarkNet
