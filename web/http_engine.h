// The network manager of the program's own requests: GET and POST over
// HTTP/1.1 on a connection of their own (plain or TLS, verified as Qt
// verifies), whose answer's body goes to the reader as it arrives, however
// the server frames it and whatever its status.
//
// Qt's own engine reads the whole body of a 401 or 407 answer before the
// reader sees a byte of it (it waits for the end to ask for credentials), so
// a hostile server could fill the memory with one answer; no limit of the
// program can cut in there. Here an answer is never held beyond what the
// reader has not taken, and no more is read from the connection until the
// reader took it, so a busy interface thread holds the server back.
//
// No redirect is followed, no credentials or cookies are sent, and nothing
// is compressed; every other operation goes to Qt's engine. A manager may
// bound its replies itself (the page views' does): such a reply fails with
// the reason before the reader sees a head or a piece of body past a bound.
#pragma once

#include <QtNetwork/QNetworkAccessManager>

namespace vemo {

class BoundedNetworkManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    // Every reply started from now on fails once it took longer than this
    // in all; 0 for no limit.
    int replyTimeoutMs = 0;

    // Why reply, whose status and headers are set but not yet announced,
    // is refused; empty to take it.
    virtual QString headRefusal(const QNetworkReply* reply) const;
    // Why reply, of which received bytes of body came so far, stops before
    // the last piece is handed on; empty to go on.
    virtual QString bodyRefusal(const QNetworkReply* reply, qint64 received);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;
};

} // namespace vemo
