// The background colour dialog: a colour picker with OK and Cancel. Bound to
// a document it previews each picked colour as the document's background on
// every mouse release; the opener puts the old colour back and records the
// accepted one.
#pragma once

#include "ui/widgets/color_picker_widget.h"

#include <QtWidgets/QDialog>

#include <functional>

namespace vemo {
class CMangaDoc;
}

// The colour picker control in its square-and-strip mode.
class WidgetColorBG : public vemo::ColorPickerWidget {
    Q_OBJECT
public:
    // doc may be null (nothing is previewed); onPreview runs after a
    // previewed change so the canvas can redraw.
    WidgetColorBG(vemo::CMangaDoc* doc, QWidget* parent);

    std::function<void()> onPreview;

public Q_SLOTS:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    vemo::CMangaDoc* m_doc;
};

class DialogBgColor : public QDialog {
    Q_OBJECT
public:
    DialogBgColor(vemo::CMangaDoc* doc, QWidget* parent);

    QSize sizeHint() const override;
    // The colour the picker shows when the dialog is shown.
    void setColor(quint32 color) { m_startColor = color; }
    quint32 color() const { return m_picker->color(); }
    WidgetColorBG* pickerWidget() const { return m_picker; }

public Q_SLOTS:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WidgetColorBG* m_picker = nullptr;
    quint32 m_startColor = 0xFFFFFFFFu;
};
