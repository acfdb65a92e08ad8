// The About box: the program's version in the title and the libraries it
// uses. It is also the door to the two diagnostic windows: the seventh press
// on the box itself opens the Debug Log, the seventh with Shift held the
// Benchmark Log, and either closes the box. Presses on the list and the
// button are theirs and do not count; each opening counts from zero.
#pragma once

#include <QtWidgets/QDialog>

class QListWidget;

class DialogAbout : public QDialog {
    Q_OBJECT
public:
    explicit DialogAbout(QWidget* parent = nullptr);
    QSize sizeHint() const override;

    QListWidget* libraryList() const { return m_libraries; }

public Q_SLOTS:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QListWidget* m_libraries;
    int m_presses = 0;
    int m_shiftPresses = 0;
};

namespace vemo {
// Help > About: the box over parent, modal, gone when it returns.
void runAboutBox(QWidget* parent);
} // namespace vemo
