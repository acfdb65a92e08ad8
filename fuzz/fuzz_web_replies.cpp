// Fuzz target: arbitrary bytes as the JSON answers of the web services: the
// maker's server's token answer and the sketch service's answer to an
// upload. A token is kept exactly when the answer is an object whose member
// "token" is a non-empty string without a control character (it travels in
// a header); an upload's answer opens no page but one of the service's own
// https address. Answers nested more than 64 deep are refused whole: the
// parser recurses once per level.
#include "ui/app/ini_settings.h"
#include "web/http_client.h"
#include "web/pixiv_sketch.h"

#include "fuzz_app.h"
#include "fuzz_input_file.h"

#include <picojson.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

const QUrl kService(QStringLiteral("https://sketch.example.test/"));

QSettings& settings()
{
    static QSettings* const s = [] {
        // Like the program's own settings: written, if ever, through the
        // replacing file.
        auto* made = new CIniSettings(vemo::fuzz::fuzzFolder().filePath(QStringLiteral("Config.ini")));
        made->setValue(QStringLiteral("web/pixivSketchUrl"), kService.toString());
        return made;
    }();
    return *s;
}

// Whether some object or array lies inside 64 others, counted on a stack
// of the brackets seen (strings skipped).
bool nestsTooDeep(const QByteArray& body)
{
    std::string open;
    for (int i = 0; i < body.size(); ++i) {
        if (body[i] == '"') {
            for (++i; i < body.size() && body[i] != '"'; ++i)
                i += body[i] == '\\' ? 1 : 0;
        } else if (body[i] == '{' || body[i] == '[') {
            open.push_back(body[i]);
            if (open.size() > 64)
                return true;
        } else if ((body[i] == '}' || body[i] == ']') && !open.empty()) {
            open.pop_back();
        }
    }
    return false;
}

// The rule for a token, stated apart from the client's own code.
bool isToken(const QByteArray& body)
{
    if (nestsTooDeep(body))
        return false;
    picojson::value answer;
    std::string error;
    const char* const end = body.constData() + body.size();
    const char* stop = end;
    try {
        stop = picojson::parse(answer, body.constData(), end, &error);
    } catch (const std::exception&) {
        return false;
    }
    if (!error.empty() || !answer.is<picojson::object>())
        return false;
    for (; stop != end; ++stop)
        if (*stop != ' ' && *stop != '\t' && *stop != '\r' && *stop != '\n')
            return false;
    const picojson::value& token = answer.get("token");
    if (!token.is<std::string>() || token.get<std::string>().empty())
        return false;
    for (const unsigned char c : token.get<std::string>())
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vemo::fuzz::ensureApplication();
    const QByteArray body(reinterpret_cast<const char*>(data), int(size));
    LarkNet::clearPixivSketchToken();
    LarkNet::onPixivSketchToken(body);
    if (LarkNet::hasPixivSketchToken() != isToken(body))
        std::abort();
    LarkNet::clearPixivSketchToken();

    QList<QUrl> opened;
    LarkNet::hooks().openPage = [&opened](const QUrl& url) { opened << url; };
    LarkNet::onPixivSketchPosted(body, &settings());
    LarkNet::hooks().openPage = nullptr;
    if (opened.size() > 1)
        std::abort();
    for (const QUrl& url : opened)
        if (url.scheme() != QLatin1String("https") || url.host() != kService.host() ||
            url.port(443) != 443 || !url.userInfo().isEmpty())
            std::abort();
    return 0;
}
