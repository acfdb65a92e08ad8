/*
 * Colours a script by running a fixed list of regular expressions over each text line. The
 * constructor picks one format per token class from the theme and appends the rules;
 * highlightBlock applies them in that order, and each match overwrites the formats set before it.
 * The order of the appends is therefore the priority of the classes.
 */
#include "ui/dialogs/brush_script/highlighter_bs.h"

#include "core/ui_utils.h"

#include <iterator>

namespace {

// The names a script calls or defines for the host to find (main, last,
// default_size, param1 ...), in the order the interface lists them.
const char* const kApiWords[] = {
    "main", "last", "bs_setmode", "bs_setguide", "bs_setinterval", "bs_preview", "bs_lang", "bs_width",
    "bs_width_max", "bs_width_min", "bs_distance", "bs_atan", "bs_rotate", "bs_ms", "bs_count", "bs_base",
    "bs_srand", "bs_rand", "bs_grand", "bs_canvas_width", "bs_canvas_height", "bs_canvas_dpi",
    "bs_canvas_angle", "bs_fore", "bs_bg", "bs_forebg", "bs_opaque", "bs_opacity", "bs_dir", "bs_normal",
    "bs_pixel_get", "bs_pixel_get_alpha", "bs_pixel_get_layer", "bs_pixel_set", "bs_polygon",
    "bs_polygon_move", "bs_polygon_move_center", "bs_polygon_rotate", "bs_polygon_mul", "bs_polygon_clear",
    "bs_polygon_region", "bs_bezier_begin", "bs_bezier_c", "bs_bezier_v", "bs_bezier_y", "bs_bezier_l",
    "bs_bezier_m", "bs_bezier_move", "bs_bezier_move_center", "bs_bezier_rotate", "bs_bezier_mul",
    "bs_bezier_clear", "bs_bezier_region", "bs_fill", "bs_rect", "bs_ellipse", "default_name",
    "default_size", "use_base", "bs_reset", "bs_debug_log", "bs_left", "bs_top", "bs_stroke_length",
    "bs_img32_resize", "bs_img32_width", "bs_img32_height", "bs_img32_copy", "bs_img32_crop",
    "bs_img32_clear", "bs_img32_fill_copy", "bs_img32_fill_normal", "bs_img32_fill_rect_copy",
    "bs_img32_fill_rect_normal", "bs_img32_pixel_set_copy", "bs_img32_pixel_set_normal", "bs_img32_blt_copy",
    "bs_img32_blt_normal", "param1", "param2", "param3", "param4", "param5", "param6", "param7", "param8",
    "param9", "param10", "bs_param1", "bs_param2", "bs_param3", "bs_param4", "bs_param5", "bs_param6",
    "bs_param7", "bs_param8", "bs_param9", "bs_param10",
};

// Matched whole and in exact case: "end" is coloured, while "End", "endif" and "my_end" are not,
// since the underscore counts as part of a word.
const char* const kLuaKeywords[] = {
    "and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if", "in", "local", "nil",
    "not", "or", "repeat", "return", "then", "true", "until", "while",
};

// The library's dot stands unescaped, as any one character: math_abs is
// coloured too.
const char* const kLibraryWords[] = {
    "math.abs", "math.acos", "math.asin", "math.atan", "math.atan2", "math.ceil", "math.cos", "math.cosh",
    "math.deg", "math.exp", "math.floor", "math.fmod", "math.frexp", "math.huge", "math.ldexp", "math.log",
    "math.log10", "math.max", "math.min", "math.modf", "math.pi", "math.pow", "math.rad", "math.random",
    "math.randomseed", "math.sin", "math.sinh", "math.sqrt", "math.tan", "math.tanh", "string.byte",
    "string.char", "string.dump", "string.find", "string.format", "string.gmatch", "string.gsub",
    "string.len", "string.lower", "string.match", "string.rep", "string.reverse", "string.sub",
    "string.upper", "table.concat", "table.insert", "table.maxn", "table.remove", "table.sort",
    "coroutine.create", "coroutine.resume", "coroutine.running", "coroutine.status", "coroutine.wrap",
    "coroutine.yield",
};

// Sets the text colour and, if asked, the weight, but no background, so the highlight of the
// cursor's line shows through.
QTextCharFormat coloured(const QColor& colour, bool bold)
{
    QTextCharFormat format;
    format.setForeground(QBrush(colour));
    if (bold)
        format.setFontWeight(75);
    return format;
}

} // namespace

HighlighterBS::HighlighterBS(QTextDocument* document) : QSyntaxHighlighter(document)
{
    // Read once, for all formats. In the dark theme the interface words and the library functions
    // share cyan; in the light one they are dark blue and dark cyan.
    const bool dark = vemo::isDarkTheme();
    m_formats[kBsTokenApi] = coloured(dark ? Qt::cyan : Qt::darkBlue, true);
    m_formats[kBsTokenKeyword] = coloured(dark ? Qt::magenta : Qt::darkMagenta, true);
    m_formats[kBsTokenLibrary] = coloured(dark ? Qt::cyan : Qt::darkCyan, true);
    m_formats[kBsTokenString] = coloured(dark ? Qt::green : Qt::darkGreen, false);
    m_formats[kBsTokenComment] = coloured(Qt::gray, false);
    // Moving one of these appends changes which colour wins where two classes match the same text.
    addWordRules(kBsTokenApi, kApiWords, int(std::size(kApiWords)));
    addWordRules(kBsTokenKeyword, kLuaKeywords, int(std::size(kLuaKeywords)));
    addWordRules(kBsTokenLibrary, kLibraryWords, int(std::size(kLibraryWords)));
    // Greedy on purpose: from the line's first double quote to its last.
    m_rules.append({QRegularExpression(QStringLiteral("\".*\"")), kBsTokenString});
    // Runs to the end of the line and knows nothing of quotes. In x = "a--b" .. c the string rule
    // first colours characters 4 to 9, then this rule recolours everything from character 6 on.
    m_rules.append({QRegularExpression(QStringLiteral("--[^\n]*")), kBsTokenComment});
}

// One expression per class: the words as alternatives, each whole.
void HighlighterBS::addWordRules(TBsTokenClass token, const char* const* words, int count)
{
    QStringList alternatives;
    for (int i = 0; i < count; ++i)
        alternatives << QString::fromLatin1(words[i]);
    // The group makes both word boundaries hold for every alternative; without it they would bind
    // only to the first and the last word. They also make the order of the list harmless: for
    // "bs_width_max" the alternative "bs_width" matches first, but the underscore after it is no
    // boundary, so the search goes on to the longer word. In the same way "param10" is not taken
    // for "param1".
    m_rules.append({QRegularExpression(QStringLiteral("\\b(?:") + alternatives.join(QLatin1Char('|')) +
                                       QStringLiteral(")\\b")),
                    token});
}

void HighlighterBS::highlightBlock(const QString& text)
{
    for (const HighlightingRule& rule : m_rules) {
        QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            // Replaces the whole format and does not blend. In "-- end" the keyword rule makes 3
            // characters from position 3 bold, then the comment rule sets all 6 from position 0 to
            // plain grey.
            setFormat(match.capturedStart(), match.capturedLength(), m_formats[rule.token]);
        }
    }
}
