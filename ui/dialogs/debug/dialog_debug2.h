// Help > Debug Dialog... (a row that is never shown): a small window of
// three buttons for looking at the current layer's buffers. The first hands
// the current layer's pixels and effect copy, the document's two liquify
// grids and the layer's dirty cells to the image dumps, then opens the debug
// folder, where the dumps go while dumping is switched on; the other two are
// free for trials and do nothing.
#pragma once

#include <QtWidgets/QDialog>

#include <functional>

class QPushButton;

namespace vemo {
class CMangaDoc;
}

class DialogDebug2 : public QDialog {
    Q_OBJECT
public:
    // hasDocument tells whether a document window is current; folder is the
    // debug folder, made when first opened.
    DialogDebug2(std::function<bool()> hasDocument, QString folder, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QPushButton* button(int i) const { return i >= 0 && i < 3 ? m_buttons[i] : nullptr; }
    // The document whose current layer is dumped (the command that opens
    // the window hands the current canvas's); without one nothing is dumped.
    void setDocumentSource(std::function<vemo::CMangaDoc*()> source) { m_document = std::move(source); }
    // Where the folder is opened; without one, the system's file browser.
    void setFolderOpener(std::function<void(const QString&)> open) { m_openFolder = std::move(open); }

public Q_SLOTS:
    // Without a document nothing; else the dumps, then the folder in the
    // file browser.
    void onButton0(bool);
    void onButton1(bool) {}
    void onButton2(bool) {}

private:
    std::function<bool()> m_hasDocument;
    std::function<vemo::CMangaDoc*()> m_document;
    std::function<void(const QString&)> m_openFolder;
    QString m_folder;
    QPushButton* m_buttons[3] = {};
};
