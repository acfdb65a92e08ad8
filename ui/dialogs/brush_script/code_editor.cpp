/*
 * Draws a line-number gutter in the left viewport margin of a plain-text editor and highlights the
 * cursor's line. A change of the block count sets the margin anew, the editor's update requests
 * scroll or repaint the gutter, and a resize places it again. The gutter widget passes its paint
 * events back to the editor, because the block geometry needed for them is protected in
 * QPlainTextEdit.
 */
#include "ui/dialogs/brush_script/code_editor.h"

#include "core/ui_utils.h"

#include <QtGui/QPainter>
#include <QtGui/QTextBlock>

// The gutter: the editor paints it, the gutter only asks.
class LineNumberArea : public QWidget {
public:
    explicit LineNumberArea(CodeEditor* editor) : QWidget(editor), m_editor(editor) {}
    QSize sizeHint() const override { return QSize(m_editor->lineNumberAreaWidth(), 0); }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintLineNumbers(event); }

private:
    CodeEditor* m_editor;
};

CodeEditor::CodeEditor(QWidget* parent) : QPlainTextEdit(parent), m_lineNumbers(new LineNumberArea(this))
{
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CodeEditor::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeEditor::updateLineNumberArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeEditor::highlightCurrentLine);
    // The signals report later changes only, so the margin and the highlight are set once by hand.
    updateLineNumberAreaWidth(0);
    highlightCurrentLine();
}

QWidget* CodeEditor::lineNumberArea() const { return m_lineNumbers; }

int CodeEditor::lineNumberAreaWidth() const
{
    // With 120 blocks n goes 120, 12, 1 and digits ends at 3.
    int n = std::max(1, blockCount());
    int digits = 1;
    while (n > 9) {
        n /= 10;
        ++digits;
    }
    return digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) + 3;
}

void CodeEditor::updateLineNumberAreaWidth(int) { setViewportMargins(lineNumberAreaWidth(), 0, 0, 0); }

void CodeEditor::updateLineNumberArea(const QRect& rect, int dy)
{
    // A scroll moves the pixels already painted; otherwise only the changed strip is painted
    // again.
    if (dy != 0)
        m_lineNumbers->scroll(0, dy);
    else
        m_lineNumbers->update(0, rect.y(), m_lineNumbers->width(), rect.height());
    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth(0);
}

void CodeEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect contents = contentsRect();
    // The gutter lies over the strip that the viewport margin keeps free, so both take their width
    // from lineNumberAreaWidth.
    m_lineNumbers->setGeometry(QRect(contents.left(), contents.top(), lineNumberAreaWidth(), contents.height()));
}

void CodeEditor::paintLineNumbers(QPaintEvent* event)
{
    QPainter painter(m_lineNumbers);
    painter.fillRect(event->rect(), Qt::lightGray);
    QTextBlock block = firstVisibleBlock();
    int number = block.blockNumber();
    int top = int(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + int(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        // A hidden block gets no number drawn but is still counted, so the numbers after it stay
        // right.
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.setPen(Qt::black);
            painter.drawText(0, top, m_lineNumbers->width(), fontMetrics().height(), Qt::AlignRight,
                             QString::number(number + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + int(blockBoundingRect(block).height());
        ++number;
    }
}

void CodeEditor::highlightCurrentLine()
{
    QList<QTextEdit::ExtraSelection> selections;
    if (!isReadOnly()) {
        QTextEdit::ExtraSelection line;
        line.format.setBackground(vemo::isDarkTheme() ? QColor(80, 80, 80) : QColor(240, 240, 240));
        // The full-width property needs a cursor without a selection, hence the clearSelection on
        // the copy; the editor's own cursor keeps its selection.
        line.format.setProperty(QTextFormat::FullWidthSelection, true);
        line.cursor = textCursor();
        line.cursor.clearSelection();
        selections.append(line);
    }
    setExtraSelections(selections);
}
