// The brush-script editor's text editor: a plain-text editor with a gutter
// of line numbers on its left and the cursor's line highlighted. Colouring
// the script is the highlighter's (highlighter_bs.h).
#pragma once

#include <QtWidgets/QPlainTextEdit>

class LineNumberArea;

class CodeEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeEditor(QWidget* parent = nullptr);

    // Digits of the block count (at least one) times the width of "9",
    // plus 3 pixels.
    int lineNumberAreaWidth() const;
    // Paints the numbers of the visible blocks into the gutter.
    void paintLineNumbers(QPaintEvent* event);
    QWidget* lineNumberArea() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private Q_SLOTS:
    void updateLineNumberAreaWidth(int blockCount);
    void highlightCurrentLine();
    void updateLineNumberArea(const QRect& rect, int dy);

private:
    LineNumberArea* m_lineNumbers;
};
