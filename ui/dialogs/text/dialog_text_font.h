// The font picker of the text dialog: every face of the text face list,
// each drawn in its own font; hovering previews the dialog's first two
// lines in that face beside the pointer, a click selects the face in the
// dialog and closes the picker.
#pragma once

#include "controls/font_picker_view.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QWidget>

class QScrollBar;

class WidgetTextFont : public QWidget {
    Q_OBJECT
public:
    explicit WidgetTextFont(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    int rowAt(int y) const { return m_view.rowAt(y); }
    const vemo::CFontPickerView& view() const { return m_view; }
    QScrollBar* scrollBar() const { return m_scroll; }
    void render();

public Q_SLOTS:
    void onScroll(int value);
    void onReleased();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void layoutScrollBar();

    vemo::CFontPickerView m_view;
    QScrollBar* m_scroll = nullptr;
};

class DialogTextFont : public QDialog {
    Q_OBJECT
public:
    explicit DialogTextFont(QWidget* parent = nullptr);
    ~DialogTextFont() override;
    static DialogTextFont* instance();
    QSize sizeHint() const override { return QSize(450, 1); }
    // Selects the face row in the text dialog and closes; a row outside the
    // faces only closes.
    void chooseRow(int row);
    WidgetTextFont* list() const { return m_list; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    WidgetTextFont* m_list = nullptr;
};
