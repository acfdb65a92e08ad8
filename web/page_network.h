// The network access of the embedded pages: the program's own HTTP engine
// (web/http_engine.h) with the bounds of its HTTP client, so that a page,
// or a script on it, cannot fill the memory or hold the view for ever. Each
// answer is held to a size, the page's answers together to another, and
// every answer to a time; the body comes as sent (identity asked, nothing
// inflated); a redirect to another scheme, host or port fails the load;
// only web addresses and the pages shipped with the program are fetched.
#pragma once

#include "web/http_engine.h"

namespace vemo {

struct TPageLimits {
    // No page of the services comes near these.
    qint64 answerBytes = 4 * 1024 * 1024;
    // All the answers of one view, over its life (a dialog's visit).
    qint64 viewBytes = 32 * 1024 * 1024;
    int answerTimeoutMs = 60 * 1000;
};

// The limits of the views made from now on; tests lower them.
TPageLimits& pageLimits();

class PageNetworkManager : public BoundedNetworkManager {
public:
    explicit PageNetworkManager(const TPageLimits& limits, QObject* parent = nullptr);

    QString headRefusal(const QNetworkReply* reply) const override;
    QString bodyRefusal(const QNetworkReply* reply, qint64 received) override;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* outgoingData) override;

private:
    const TPageLimits m_limits;
    qint64 m_viewBytes = 0;
};

} // namespace vemo
