// Posting a picture to the outside sketch service: the access token the
// maker's server hands out, the upload (a multipart form with the token in
// a header) and its answer, the page opened in the browser.
//
// The token is a secret of the run: it is held in memory only, never
// written to the log, the trace, a message or a file, and it goes only to
// the service's own upload address.
#pragma once

#include <QtCore/QByteArray>

class QHttpMultiPart;
class QNetworkReply;
class QSettings;
class QUrl;

namespace LarkNet {

// The fixed boundary of every multipart request of the client.
extern const char* const multipartBoundary;

bool hasPixivSketchToken();
// For tests and for the end of a run.
void clearPixivSketchToken();

// Asks the maker's server for the token unless one is held (or no server
// is set); the reply is pushed as a token entry. Null when nothing was
// asked.
QNetworkReply* requestPixivSketchToken(const QSettings* settings);
// The token reply: a JSON object whose string member "token" becomes the
// token when it is not empty; anything else leaves the token as it was.
void onPixivSketchToken(const QByteArray& body);

// The upload's form: an empty part "medium" first, then the picture's.
QHttpMultiPart* pixivSketchBody(const QByteArray& png);
// Sends the picture with the token to the service's upload address and
// pushes the reply as a post entry; null, nothing sent, without a token.
QNetworkReply* postPixivSketch(const QByteArray& png, const QSettings* settings);
// The upload's answer: {"data": {"redirect_url": "..."}}; the page is
// opened only when it is on the service's own scheme, host and port.
void onPixivSketchPosted(const QByteArray& body, const QSettings* settings);
// Whether url is a page of the service the answer may lead to.
bool isPixivSketchPage(const QUrl& url, const QSettings* settings);

} // namespace LarkNet
