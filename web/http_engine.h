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
// is compressed; every other operation goes to Qt's engine.
#pragma once

#include <QtNetwork/QNetworkAccessManager>

namespace vemo {

class BoundedNetworkManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;
};

} // namespace vemo
