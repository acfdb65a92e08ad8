// The size list's editor: the list as plain text, one size per line, with a
// button that puts the default sizes back. The list changes only on OK.
#pragma once

#include <QtWidgets/QDialog>

#include <vector>

class QTextEdit;

class DialogBrushSize : public QDialog {
    Q_OBJECT
public:
    // anchor: the window the dialog is centred over on its first showing.
    DialogBrushSize(std::vector<double> sizes, QWidget* anchor);

    // The text read back as a size list.
    std::vector<double> sizes() const;
    QTextEdit* textEdit() const { return m_text; }

    QSize sizeHint() const override;

public Q_SLOTS:
    void onButtonInit(bool);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::vector<double> m_shown;
    QWidget* m_anchor;
    QTextEdit* m_text;
};
