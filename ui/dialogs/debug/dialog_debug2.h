// Help > Debug Dialog... (a row that is never shown): a small window of
// three buttons for looking at the current layer's buffers. The first opens
// the debug folder, where image dumps go while dumping is switched on; the
// other two are free for trials and do nothing.
#pragma once

#include <QtWidgets/QDialog>

#include <functional>

class QPushButton;

class DialogDebug2 : public QDialog {
    Q_OBJECT
public:
    // hasDocument tells whether a document window is current; folder is the
    // debug folder, made when first opened.
    DialogDebug2(std::function<bool()> hasDocument, QString folder, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QPushButton* button(int i) const { return i >= 0 && i < 3 ? m_buttons[i] : nullptr; }

public Q_SLOTS:
    // Without a document nothing; else the folder in the file browser.
    void onButton0(bool);
    void onButton1(bool) {}
    void onButton2(bool) {}

private:
    std::function<bool()> m_hasDocument;
    QString m_folder;
    QPushButton* m_buttons[3] = {};
};
