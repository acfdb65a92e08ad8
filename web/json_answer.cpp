/*
 * Checks an answer in two passes: a flat scan of the raw bytes bounds the nesting, and only then
 * may PicoJSON build its tree. parseJsonObject runs both and gives each kind of failure a reason
 * in its own words.
 */
#include "web/json_answer.h"

#include <algorithm>
#include <exception>
#include <string>

namespace vemo {

bool jsonDepthWithin(const QByteArray& bytes, int limit)
{
    int depth = 0;
    bool inString = false;
    for (int i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            // Skips the escaped byte, so that the quote in \" does not end the string; a lone
            // backslash at the end just ends the loop.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            // With a limit of 2, "[[1]]" reaches depth 2 and passes, while "[[[" fails at its
            // third byte.
            if (++depth > limit)
                return false;
        } else if (c == '}' || c == ']') {
            // A stray closer is the parser's to refuse.
            depth = std::max(0, depth - 1);
        }
    }
    return true;
}

bool parseJsonObject(const QByteArray& bytes, picojson::value& out, QString& error)
{
    if (!jsonDepthWithin(bytes, kMaxJsonDepth)) {
        error = QStringLiteral("the answer nests deeper than %1 levels").arg(kMaxJsonDepth);
        return false;
    }
    std::string why;
    const char* const end = bytes.constData() + bytes.size();
    const char* stop = end;
    try {
        stop = picojson::parse(out, bytes.constData(), end, &why);
    } catch (const std::exception&) {
        // A number beyond a double's range.
        why = "a number out of range";
    }
    // Not the parser's words: they quote the answer, which may hold a token.
    if (!why.empty()) {
        error = QStringLiteral("the answer is no JSON");
        return false;
    }
    if (!out.is<picojson::object>()) {
        error = QStringLiteral("the answer is no JSON object");
        return false;
    }
    // The parser stops after the first value, so "{} {}" parses well and is refused only here.
    if (!std::all_of(stop, end, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; })) {
        error = QStringLiteral("the answer goes on after its object");
        return false;
    }
    return true;
}

} // namespace vemo
