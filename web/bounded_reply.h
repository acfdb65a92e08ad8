// The bounds every reply of the program's own requests is held to: no
// redirect followed, the body as the server sent it, read as it arrives and
// never more of it held than a limit, and an end after a time limit. A reply
// that passes a bound is aborted and says why.
//
// Qt buffers no more than kReplyReadBufferBytes of a bounded reply that the
// program has not read yet, and stops reading the connection meanwhile, so a
// busy interface thread holds the server back instead of piling its body up.
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QNetworkReply;
class QNetworkRequest;

namespace vemo {

constexpr qint64 kReplyReadBufferBytes = 64 * 1024;

// No redirect (a token in a header must not travel to another host), and
// no compression: Qt inflates a compressed body whole, before any limit of
// the program sees its size.
void prepareBoundedRequest(QNetworkRequest& request);

// Takes the body from reply as it arrives, at most limit bytes; a reply
// that announces or sends more, or has not finished after timeoutMs, is
// aborted with the reason.
void boundReply(QNetworkReply* reply, qint64 limit, int timeoutMs);

// The body of a bounded reply: what was taken and what is still buffered,
// never more than its limit. Any other reply's readable bytes.
QByteArray boundedBody(QNetworkReply* reply);

// Why a bound stopped the reply; empty when none did.
QString boundFailure(QNetworkReply* reply);

} // namespace vemo
