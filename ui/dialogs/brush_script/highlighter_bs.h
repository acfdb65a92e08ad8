// The brush-script editor's colours, one text line at a time: the script
// interface's words, the Lua keywords, the Lua library functions, double-
// quoted strings and "--" comments, each in a format of its own. Later
// classes win where they overlap (comment over string over library word
// over keyword over interface word); no state runs from line to line, so a
// long comment or a long string colours only its first line.
#pragma once

#include <QtCore/QRegularExpression>
#include <QtCore/QVector>
#include <QtGui/QSyntaxHighlighter>
#include <QtGui/QTextCharFormat>

enum TBsTokenClass : int {
    kBsTokenApi,
    kBsTokenKeyword,
    kBsTokenLibrary,
    kBsTokenString,
    kBsTokenComment,
    kBsTokenClassCount
};

class HighlighterBS : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // The colours follow the theme in force now; they never change later.
    explicit HighlighterBS(QTextDocument* document);

    const QTextCharFormat& format(TBsTokenClass token) const { return m_formats[token]; }

protected:
    void highlightBlock(const QString& text) override;

private:
    struct HighlightingRule {
        QRegularExpression pattern;
        TBsTokenClass token;
    };
    void addWordRules(TBsTokenClass token, const char* const* words, int count);

    QVector<HighlightingRule> m_rules;
    QTextCharFormat m_formats[kBsTokenClassCount];
};
